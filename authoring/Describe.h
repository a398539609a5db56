#pragma once

// An existing test told as a description: made again, it gives the same entries.

#include <array>
#include <string>
#include <vector>

#include "Check.h"

namespace make {

struct Described {
    std::string Text;                    // the description, UTF-8, lines ending in LF
    std::vector<check::Finding> Faults;  // why the test can't be told so; then Text is empty
};

// The description of the test whose three files were read as the program reads them (all
// three opened and read). Tasks in the order of the places, items by position, each option
// once: as the answer of its items, or as a wrong option. Texts that a description can't
// carry (an empty one, blanks at an end, " = " in an item, two equal options or items of one
// task, an item without its letter) are faults, each with its file and line.
Described Describe(const std::array<check::DataFile, 3>& files);

}  // namespace make
