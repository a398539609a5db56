#pragma once

#include <string_view>
#include <vector>

#include "OneBased.h"
#include "QuizContent.h"
#include "QuizTables.h"

namespace quiz {

// One run's way through the test. It goes forward only, one task at a time.
struct QuizState {
    // 0 until the content is loaded; 1..15 while that task is on screen; 16 once the
    // fifteenth task is answered (the test is finished).
    int CurrentTask = 0;
    // The current task's entries in QuizContent::Variants, both included.
    int FirstOption = 1;
    int LastOption = 0;
    // Answers[t][p]: the chosen option of item p of task t, numbered from 1 within the task's
    // options; 0 when nothing was chosen.
    OneBased<TaskAnswers, TaskCount> Answers{};
};

inline constexpr int FinishedTask = TaskCount + 1;

inline bool IsOnTask(const QuizState& state) {
    return state.CurrentTask >= 1 && state.CurrentTask <= TaskCount;
}
inline bool IsFinished(const QuizState& state) { return state.CurrentTask == FinishedTask; }

// For each position 1..5, the 0-based place of the chosen entry in that position's list, or
// -1 when none is chosen.
using Selections = OneBased<int, PositionCount>;

// What the window shows for the current task: views of the content's own texts, valid while
// that content lives and is not changed (a loaded content never is).
struct TaskView {
    std::string_view Question;
    OneBased<std::string_view, PositionCount> Items;
    std::vector<std::string_view> Options;  // offered for every item, in this order
};

// The start of a run, in two halves around the load: before it, FirstOption := 1; after a
// successful load, CurrentTask := 1 and LastOption := OptionCounts[1].
void StartQuizBeforeLoad(QuizState& state);
void StartQuizAfterLoad(QuizState& state);

// Stores the current task's answers: a selection 0..3 is recorded as option 1..4; any other
// selection leaves the answer as it was (0). Does nothing unless a task is on screen.
void RecordSelections(QuizState& state, const Selections& selections);

// Moves on to the next task and its options; after task 15 the test is finished. Does
// nothing unless a task is on screen. Returns whether the test is finished.
bool AdvanceTask(QuizState& state);

// The current task's texts and options, as views of `content`. Empty unless a task is on
// screen.
TaskView ShowTask(const QuizState& state, const QuizContent& content);

}  // namespace quiz
