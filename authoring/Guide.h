#pragma once

// Where the teacher's guide is on this machine, for the tools' messages to name it.

#include <filesystem>
#include <string>
#include <string_view>

namespace check {

// The guide's path as the teacher can open it (UTF-8): beside the installed programs
// (share/doc/matchtest/TEACHERS.md under the prefix; TEACHERS.txt beside the .exe on
// Windows), else in the source tree the tools were built from, else its name in the sources,
// "docs/TEACHERS.md".
const std::string& GuidePath();

// The folder of this program's own executable; empty when the system does not say.
std::filesystem::path ProgramFolder();

// Another program of this project ("matchtest", "matchtest-check") where this one can start
// it: beside this program ("matchtest.exe" on Windows, looked for there alone); on Linux also
// where a source build puts it, in the build's folder for it (app/, checker/ or maker/ beside
// this program's folder), and then on the PATH. Empty when it is in none of them.
std::filesystem::path FindProgram(std::string_view name);

// Whether `name` is a program found on the PATH (never on Windows, where the tools are not put
// on it).
bool OnPath(std::string_view name);

// A teacher's tool, "matchtest-check" or "matchtest-make", as a command the teacher can type
// in a terminal: its name when it is on the PATH (once installed); else, as in a source build,
// the path FindProgram finds it by, quoted. On Windows, where the tools stay in the folder
// they were unpacked to and a new command prompt starts elsewhere, always the full path of the
// .exe beside this program, quoted.
std::string ToolCommand(std::string_view tool);

// ToolCommand("matchtest-check"), made once.
const std::string& CheckerCommand();

}  // namespace check
