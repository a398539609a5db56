#pragma once

// The words of the findings (Check.h): the one place where what a finding says, and the
// values it carries, become what the reports show.

#include <string>
#include <vector>

#include "Check.h"
#include "Description.h"

namespace check {

// A finding in words: what, the lines shown under it, what to do, and the commands that do
// it, each shown on a line of its own.
struct Words {
    std::string What;
    std::vector<std::string> Details;  // lines shown under What
    std::string ToDo;
    // Commands that do what ToDo says, each shown on a line of its own with nothing after it,
    // so that it can be copied whole.
    std::vector<std::string> Commands;
};

// The words of `finding`'s message, made from its values.
Words Worded(const Finding& finding);

// How the report heads a finding of `level`: "Ошибка", "К сведению".
std::string SeverityWord(Severity level);

}  // namespace check

namespace make {

// A finding of the maker's in words: where its line is told by the report, what, what to do,
// and the lines under it.
check::Words Worded(const Finding& finding);

// Why a description's file was not read, as a clause: "такого файла нет".
std::string Worded(const DescriptionFile& file);

}  // namespace make
