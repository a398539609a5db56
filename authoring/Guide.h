#pragma once

// Where the teacher's guide is on this machine, for the tools' messages to name it.

#include <string>
#include <string_view>

namespace check {

// The guide's path as the teacher can open it (UTF-8): beside the installed programs
// (share/doc/matchtest/TEACHERS.md under the prefix; TEACHERS.txt beside the .exe on
// Windows), else in the source tree the tools were built from, else its name in the sources,
// "docs/TEACHERS.md".
const std::string& GuidePath();

// A teacher's tool, "matchtest-check" or "matchtest-make", as a command the teacher can type
// in a terminal: its name, which is on the PATH once installed; on Windows, where the tools
// stay in the folder they were unpacked to and a new command prompt starts elsewhere, the full
// path of the .exe beside this program, quoted.
std::string ToolCommand(std::string_view tool);

// ToolCommand("matchtest-check"), made once.
const std::string& CheckerCommand();

}  // namespace check
