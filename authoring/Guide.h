#pragma once

// Where the teacher's guide is on this machine, for the tools' messages to name it.

#include <string>

namespace check {

// The guide's path as the teacher can open it (UTF-8): beside the installed programs
// (share/doc/matchtest/TEACHERS.md under the prefix; TEACHERS.txt beside the .exe on
// Windows), else in the source tree the tools were built from, else its name in the sources,
// "docs/TEACHERS.md".
const std::string& GuidePath();

}  // namespace check
