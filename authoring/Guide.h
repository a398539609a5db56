#pragma once

// Where the teacher's guide is on this machine, for the tools' messages to name it.

#include <string>

namespace check {

// The guide's path as the teacher can open it (UTF-8): beside the installed programs
// (share/doc/matchtest/TEACHERS.md under the prefix; TEACHERS.txt beside the .exe on
// Windows), else in the source tree the tools were built from, else its name in the sources,
// "docs/TEACHERS.md".
const std::string& GuidePath();

// The checker as a command the teacher can type in a terminal: "matchtest-check", which is on
// the PATH once installed; on Windows, where it stays in the folder it was unpacked to and a
// new command prompt starts elsewhere, the full path of matchtest-check.exe beside this
// program, quoted.
const std::string& CheckerCommand();

}  // namespace check
