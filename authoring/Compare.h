#pragma once

// A test compared with the description it was made from: every line of the three data files
// that is not what the maker would write from the description now.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"

namespace check {

// The differences between the test whose files were read (all three opened and read) and the
// description in `bytes` (its file's name `name`, for the report; `description` its path,
// for the command that makes the test again), each a finding on a line of a data file: a line
// of the description the file lacks, a line the description does not have, or a line that
// reads otherwise. A line lost in the middle is told as that one line, not as every line
// after it. The description's own faults, when it has any, in place of the differences; and
// when there are differences, a note with the command that makes the test again (in a window,
// what to drop on the maker instead).
std::vector<Finding> CompareWithDescription(const std::filesystem::path& folder,
                                            const std::array<DataFile, 3>& files,
                                            const std::filesystem::path& description,
                                            std::string_view bytes,
                                            Reader reader = Reader::Console);

}  // namespace check
