#pragma once

// What the test maker finds in a description and in its fitting to the key, as findings of the
// reports (Check.h): the maker's finding is the value they carry, and their words are made in
// Messages.cpp.

#include <vector>

#include "Check.h"
#include "Description.h"

namespace make {

// A finding of a description's line (or of the whole description) for the reports.
check::Finding Found(const Finding& finding);
std::vector<check::Finding> Found(const std::vector<Finding>& findings);

}  // namespace make
