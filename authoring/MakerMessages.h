#pragma once

// The words of what the test maker finds in a description and in its fitting to the key: the
// findings are data (Description.h), and this is the one place that turns them into text.

#include <string>
#include <vector>

#include "Check.h"
#include "Description.h"

namespace make {

// A finding as the reports show it: where, what, what to do, and the lines under it.
check::Finding Worded(const Finding& finding);
std::vector<check::Finding> Worded(const std::vector<Finding>& findings);

// Why a description's file was not read, as a clause: "такого файла нет".
std::string Worded(const DescriptionFile& file);

}  // namespace make
