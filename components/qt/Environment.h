#pragma once

// The process's environment as the toolkit is started in it.

namespace forms::qt {

// Keeps the toolkit from writing anywhere on the program's behalf; call before the
// QApplication is made. Without a session bus (DBUS_SESSION_BUS_ADDRESS unset) libdbus would
// start one with dbus-launch, which writes under the home folder and outlives the program: the
// address is set to one that fails at once. A session's own bus, and the accessibility bus it
// offers, are used as before (without a session bus Qt 6.4 reaches no accessibility bus in any
// case). Without XDG_RUNTIME_DIR Qt makes a runtime folder in the temporary folder (it looks
// there for a sandbox's marker at start-up): the variable is set to the user's own runtime
// folder, or else the home folder, when it is a folder of the user's alone as Qt requires.
// Variables already set are left as they are.
void PrepareEnvironment();

}  // namespace forms::qt
