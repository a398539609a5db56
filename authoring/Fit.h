#pragma once

// Fitting a description to the built-in key: which task goes to which of the fifteen places,
// which item to which position and which answer to which option.

#include <array>
#include <string>
#include <vector>

#include "Check.h"
#include "Description.h"
#include "QuizTables.h"

namespace make {

// A task's kind: for each of its options, for how many of its five items it is right, the
// largest first; an option that is right for no item counts 0. A task fits only a place of
// its own kind.
using Kind = std::vector<int>;

// The kind of place t (1..15), from OptionCounts and AnswerKey.
Kind KindOfPlace(int t);
// The kind of a described task: its answers by how many items they are right for, and its
// wrong options.
Kind KindOf(const Task& task);

// One option of a place: a task's answer (the first item line that gives it) or one of its
// wrong options.
struct Option {
    quiz::Text Text;
    int Line = 0;
    bool Wrong = false;
};

// What stands at one place of the test.
struct Placement {
    int Task = -1;                                 // index into Description::Tasks
    std::array<int, quiz::PositionCount> Items{};  // Items[p - 1]: the item at position p
    std::vector<Option> Options;                   // Options[k - 1]: option k of the place
    int ItemsMoved = 0;  // items that stand at another position than in the description
};

struct Fitting {
    std::array<Placement, quiz::TaskCount> Places;  // Places[t - 1]
    // When the tasks do not fit the places, or a task's options look alike.
    std::vector<Finding> Faults;
};

// Fits a description without faults (fifteen tasks of five items): each task goes to a place
// of its kind, the tasks of one kind in the description's order; at its place, its items go
// where the key expects their answers, the items of one answer in the description's order,
// and its wrong options to the key's options that are right for no item. Of the ways to do
// that, the one that moves the fewest items from their position in the description, then the
// fewest options from the description's order (answers in the order they first appear, then
// the wrong options).
Fitting Fit(const Description& description);

}  // namespace make
