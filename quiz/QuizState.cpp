/*
 * Moves a run through the tasks by sliding the inclusive range FirstOption..LastOption along the
 * joined option list. Selections must be recorded before AdvanceTask, which changes the task they
 * are stored under.
 */
#include "QuizState.h"

namespace quiz {

void StartQuizBeforeLoad(QuizState& state) { state.FirstOption = 1; }

void StartQuizAfterLoad(QuizState& state) {
    state.CurrentTask = 1;
    state.LastOption = OptionCounts[1];
}

void RecordSelections(QuizState& state, const Selections& selections) {
    if (!IsOnTask(state)) return;
    for (int p = 1; p <= PositionCount; ++p) {
        const int selection = selections[p];
        if (selection >= 0 && selection < MaxOptionCount) {
            state.Answers[state.CurrentTask][p] = selection + 1;
        }
    }
}

bool AdvanceTask(QuizState& state) {
    if (IsOnTask(state)) {
        const int left = state.CurrentTask++;
        // Leaving task 3 at 5..6, the start grows by task 3's 2 options and the end by task 4's 3,
        // giving 7..9.
        state.FirstOption += OptionCounts[left];
        // After task 15 the index would be 16, outside OptionCounts, so LastOption stays at 36.
        if (state.CurrentTask <= TaskCount) state.LastOption += OptionCounts[state.CurrentTask];
    }
    return IsFinished(state);
}

TaskView ShowTask(const QuizState& state, const QuizContent& content) {
    TaskView view;
    if (!IsOnTask(state)) return view;
    const int t = state.CurrentTask;
    view.Question = content.Questions[t];
    for (int p = 1; p <= PositionCount; ++p) view.Items[p] = content.ItemTable[t][p];
    for (int n = state.FirstOption; n <= state.LastOption; ++n) {
        view.Options.push_back(content.Variants[n]);
    }
    return view;
}

}  // namespace quiz
