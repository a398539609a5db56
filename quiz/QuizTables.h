#pragma once

#include "OneBased.h"

namespace quiz {

inline constexpr int TaskCount = 15;
inline constexpr int PositionCount = 5;  // the items А, Б, В, Г, Д
inline constexpr int MaxOptionCount = 4;

// How many options task t (1..15) offers.
inline constexpr OneBased<int, TaskCount> OptionCounts{
    {2, 2, 2, 3, 2, 2, 2, 2, 2, 3, 4, 2, 3, 2, 3}};

// AnswerKey[t][p]: the right option of item p (1..5) of task t (1..15), numbered from 1 within
// the task's own options.
using TaskAnswers = OneBased<int, PositionCount>;
inline constexpr OneBased<TaskAnswers, TaskCount> AnswerKey{{{
    {{1, 1, 2, 2, 1}},  //  1
    {{2, 1, 2, 1, 2}},  //  2
    {{1, 2, 2, 1, 1}},  //  3
    {{1, 3, 3, 1, 3}},  //  4
    {{1, 2, 2, 1, 2}},  //  5
    {{2, 1, 2, 1, 1}},  //  6
    {{1, 2, 1, 1, 2}},  //  7
    {{2, 1, 2, 1, 2}},  //  8
    {{2, 2, 1, 1, 2}},  //  9
    {{2, 1, 3, 1, 2}},  // 10
    {{4, 3, 2, 2, 1}},  // 11
    {{2, 2, 1, 1, 1}},  // 12
    {{1, 2, 3, 1, 3}},  // 13
    {{2, 1, 2, 2, 1}},  // 14
    {{1, 2, 2, 3, 3}},  // 15
}}};

// The entries of the option list (all tasks' options back to back, task 1's first) that
// belong to one task, both ends included.
struct OptionRange {
    int First;
    int Last;
    bool operator==(const OptionRange&) const = default;
};

// Task t's range, for t in 1..15: the options of the tasks before it come first.
constexpr OptionRange OptionRangeOf(int task) {
    int first = 1;
    for (int t = 1; t < task; ++t) first += OptionCounts[t];
    return {first, first + OptionCounts[task] - 1};
}

// The length of the option list: every task's options once.
inline constexpr int VariantCount = OptionRangeOf(TaskCount).Last;

namespace detail {
constexpr bool KeyFitsOptionCounts() {
    for (int t = 1; t <= TaskCount; ++t) {
        if (OptionCounts[t] < 1 || OptionCounts[t] > MaxOptionCount) return false;
        for (int p = 1; p <= PositionCount; ++p) {
            if (AnswerKey[t][p] < 1 || AnswerKey[t][p] > OptionCounts[t]) return false;
        }
    }
    return true;
}
}  // namespace detail

static_assert(VariantCount == 36, "the options file holds 36 lines");
static_assert(detail::KeyFitsOptionCounts(),
              "every key entry must name one of its task's options, so 0 never matches");

}  // namespace quiz
