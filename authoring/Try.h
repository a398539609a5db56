#pragma once

// Trying a test as a pupil gets it: the pupils' program started in the test's folder.

#include <filesystem>
#include <string>

namespace make {

// What came of starting the program.
enum class TryResult {
    Started,
    NoFolder,    // the folder is missing, or not a folder
    NoTest,      // a data file is missing from it (Missing)
    NoProgram,   // the pupils' program is nowhere it is looked for
    NoDisplay,   // Linux: neither DISPLAY nor WAYLAND_DISPLAY is set
    NotStarted,  // the system refused to start it (Error)
};

struct Tried {
    TryResult Result = TryResult::NotStarted;
    std::filesystem::path Program;  // the program found (Started, NotStarted)
    std::filesystem::path Missing;  // the data file's name (NoTest)
    int Error = 0;                  // errno, or on Windows GetLastError() (NotStarted)
};

// Remembers the environment as the tool was started, before the toolkit's start changes it
// (on Linux it measures on an offscreen platform, which the pupils' window must not inherit).
// Called once, first thing in the tool's body.
void KeepStartingEnvironment();

// Starts the pupils' program (check::FindProgram("matchtest")) in `folder`, which must hold the
// three data files, and does not wait for it: it runs on when the tool has ended. On Linux it
// gets the environment the tool was started with, no terminal, and a session of its own; it
// needs a display (DISPLAY or WAYLAND_DISPLAY), and without one nothing is started.
Tried TryTest(const std::filesystem::path& folder);

}  // namespace make
