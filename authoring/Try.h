#pragma once

// Trying a test as a pupil gets it: the pupils' program started in the test's folder.

#include <filesystem>
#include <string>

namespace make {

// What came of starting the program.
struct Tried {
    bool Started = false;
    std::string Said;  // for the report: what was started, or why nothing was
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
