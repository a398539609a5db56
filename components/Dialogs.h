#pragma once

#include <vector>

#include "String.h"

namespace forms {

// A modal box without an icon, centred on the screen, captioned with the application's title.
// The text is broken at its line feeds and wrapped at half the screen's width; a text taller
// than the screen scrolls inside the box. Its one "OK" button is both default and cancel, so
// Enter and Esc close it too. Returns when the box is closed.
void ShowMessage(const String& text);

// A modal box for a long text such as a report, captioned with the application's title and
// centred on the screen. The text is shown as written, line feeds breaking its lines, in a
// fixed-pitch font so that its columns line up; it is read-only, and the user can select it
// (with the mouse or the keyboard) and copy it. The box is as wide as the longest line needs
// and as tall as the text, up to three quarters of the screen's work area and its height less
// the box's frame and button; a longer line wraps, and a taller text scrolls inside it. Its
// one "OK" button has the focus and is both default and cancel, so Enter and Esc close it too.
// Returns when the box is closed.
void ShowText(const String& text);

// The same box with the caller's buttons in place of "OK", in a row under the text in the
// order given (LayOutButtons), the text at least as wide as the row, so that the user chooses
// what happens next. Returns the index of the button pressed. `defaultButton` (an index into
// `buttons`) has the focus when the box opens and is pressed by Enter while the focus is on
// the text; Enter on another button, or Space, presses that one. Esc and the frame's close
// give the last button, which is therefore the one that changes nothing («Отмена»,
// «Закрыть»). Tab moves from the text to each button in turn and back to the text. With one
// button "OK" this is ShowText(text), and so is an empty `buttons`; a `defaultButton` out of
// range is taken as 0.
int ShowText(const String& text, const std::vector<String>& buttons, int defaultButton);

}  // namespace forms
