#pragma once

// The end of the program when the toolkit loses its display.

namespace forms::qt {

// Qt's platform plugin ends the process with exit(1), from inside the event loop, when its
// connection to the display breaks (the X server ended, or a window manager killed the
// connection). Its exit handlers have then already freed part of the toolkit while its event
// loop is still on the stack, so neither the forms nor the QApplication can be destroyed without
// a crash. Once this is called (after the QApplication exists), such an end replaces Qt's
// message with the one line "<program>: the connection to the display was lost" on stderr and
// ends the process with status 1 at once, before any static object is destroyed. The forms hold
// nothing that the system does not release with the process. Calling it again does nothing.
void EndQuietlyOnDisplayLoss();

}  // namespace forms::qt
