/*
 * Checks the quiz's progress from not loaded (task 0) through tasks 1 to 15 to finished, without
 * any window or file. StartQuizBeforeLoad and then StartQuizAfterLoad put a state on task 1; after
 * that, RecordSelections stores the answers of the current task and AdvanceTask moves on. The
 * state also carries the stretch of the shared option list that belongs to the current task, and
 * ShowTask uses it to pick the texts to show.
 */
#include <gtest/gtest.h>

#include <string>

#include "QuizState.h"

using namespace quiz;

namespace {

// `prefix` followed by the number. Appended, not "q" + std::to_string(n): GCC 12 at -O2 warns
// falsely (-Wrestrict) on a literal plus a temporary string.
std::string Numbered(std::string prefix, int n) {
    prefix += std::to_string(n);
    return prefix;
}

QuizContent NumberedContent() {
    QuizContent content;
    for (int t = 1; t <= TaskCount; ++t) {
        content.Questions[t] = Numbered("q", t);
        for (int p = 1; p <= PositionCount; ++p) {
            // Gives texts such as "i11.3" for task 11, position 3, so a mix-up of the two indexes
            // shows in the text.
            content.ItemTable[t][p] = Numbered(Numbered("i", t) + ".", p);
        }
    }
    for (int n = 1; n <= VariantCount; ++n) content.Variants[n] = Numbered("v", n);
    return content;
}

// A state on task 1 with no answers; the two calls must come in this order, as the second opens
// task 1's option stretch.
QuizState Started() {
    QuizState state;
    StartQuizBeforeLoad(state);
    StartQuizAfterLoad(state);
    return state;
}

// -1 in a position means that no option is selected there.
const Selections NothingChosen{{-1, -1, -1, -1, -1}};

// The view shows the content's own texts: a text of hundreds of megabytes is not copied to be
// shown.
TEST(QuizStateTest, ShowTaskShowsTheContentsTextsWithoutCopies) {
    QuizContent content = NumberedContent();
    content.Questions[1] = std::string(100000, 'q');
    QuizState state = Started();
    const TaskView view = ShowTask(state, content);
    // Compares addresses, not characters: a copy would hold equal text at another address. It also
    // means that the content must outlive the view and stay unchanged while the view is in use.
    EXPECT_EQ(view.Question.data(), content.Questions[1].data());
    for (int p = 1; p <= PositionCount; ++p) {
        EXPECT_EQ(view.Items[p].data(), content.ItemTable[1][p].data()) << "position " << p;
    }
    ASSERT_EQ(view.Options.size(), 2u);
    EXPECT_EQ(view.Options[0].data(), content.Variants[1].data());
    EXPECT_EQ(view.Options[1].data(), content.Variants[2].data());
}

TEST(QuizStateTest, StartsNotLoadedAndThenOnTaskOne) {
    QuizState state;
    EXPECT_EQ(state.CurrentTask, 0);
    StartQuizBeforeLoad(state);
    EXPECT_EQ(state.FirstOption, 1);
    // A last option below the first is an empty stretch, so no options belong to the state until
    // the load is done.
    EXPECT_EQ(state.LastOption, 0);
    StartQuizAfterLoad(state);
    EXPECT_EQ(state.CurrentTask, 1);
    EXPECT_EQ(state.LastOption, 2);
    for (const auto& task : state.Answers) {
        for (int answer : task) EXPECT_EQ(answer, 0);
    }
}

TEST(QuizStateTest, TheOptionStretchMovesWithTheTask) {
    // {task now on screen, FirstOption, LastOption}, after each press.
    const int expected[][3] = {{2, 3, 4},    {3, 5, 6},    {4, 7, 9},    {5, 10, 11},  {6, 12, 13},
                               {7, 14, 15},  {8, 16, 17},  {9, 18, 19},  {10, 20, 22}, {11, 23, 26},
                               {12, 27, 28}, {13, 29, 31}, {14, 32, 33}, {15, 34, 36}};
    QuizState state = Started();
    // Each stretch begins right after the one before it: task 3 ends at 6, so task 4 with its
    // three options takes 7 to 9. The final stretch ends at 36, the last option there is.
    for (const auto& [task, first, last] : expected) {
        SCOPED_TRACE("moving to task " + std::to_string(task));
        EXPECT_FALSE(AdvanceTask(state));
        EXPECT_EQ(state.CurrentTask, task);
        EXPECT_EQ(state.FirstOption, first);
        EXPECT_EQ(state.LastOption, last);
        EXPECT_EQ(state.LastOption - state.FirstOption + 1, OptionCounts[task]);
    }
    // True tells the caller that the quiz is over; the moves between tasks above return false.
    EXPECT_TRUE(AdvanceTask(state));
    EXPECT_EQ(state.CurrentTask, FinishedTask);
}

TEST(QuizStateTest, ShowTaskGivesTheCurrentTasksTextsAndOptions) {
    const QuizContent content = NumberedContent();
    QuizState state = Started();
    TaskView view = ShowTask(state, content);
    EXPECT_EQ(view.Question, "q1");
    EXPECT_EQ(view.Items[1], "i1.1");
    EXPECT_EQ(view.Items[5], "i1.5");
    EXPECT_EQ(view.Options, (std::vector<std::string_view>{"v1", "v2"}));

    while (state.CurrentTask < 11) AdvanceTask(state);
    view = ShowTask(state, content);
    EXPECT_EQ(view.Question, "q11");
    EXPECT_EQ(view.Items[3], "i11.3");
    EXPECT_EQ(view.Options, (std::vector<std::string_view>{"v23", "v24", "v25", "v26"}));

    while (state.CurrentTask < 15) AdvanceTask(state);
    EXPECT_EQ(ShowTask(state, content).Options,
              (std::vector<std::string_view>{"v34", "v35", "v36"}));
}

TEST(QuizStateTest, SelectionsAreRecordedAsOptionNumbers) {
    QuizState state = Started();
    while (state.CurrentTask < 11) AdvanceTask(state);
    // Selections count from 0 within the task's own options, answers from 1, with 0 for none: 3
    // becomes 4 and -1 becomes 0. Task 11 has four options, so 3 is its highest valid selection.
    RecordSelections(state, Selections{{3, 0, -1, 2, 1}});
    EXPECT_EQ(state.Answers[11], (TaskAnswers{{4, 1, 0, 3, 2}}));
}

TEST(QuizStateTest, OutOfRangeSelectionsRecordNothing) {
    QuizState state = Started();
    // Task 1 has two options, so only 0 and 1 are valid here. The smallest int is included because
    // a range check that does arithmetic on it first could overflow.
    RecordSelections(state, Selections{{-1, 4, -2, 1000, std::numeric_limits<int>::min()}});
    EXPECT_EQ(state.Answers[1], (TaskAnswers{{0, 0, 0, 0, 0}}));
}

TEST(QuizStateTest, NotLoadedAndFinishedRecordAndMoveNothing) {
    QuizState notLoaded;
    // Selections of 0 would be valid on a running task, so what keeps the answers empty here is
    // the state, not the range check.
    RecordSelections(notLoaded, Selections{{0, 0, 0, 0, 0}});
    EXPECT_FALSE(AdvanceTask(notLoaded));
    EXPECT_EQ(notLoaded.CurrentTask, 0);
    // The temporary content lives until the end of this statement, long enough for the view that
    // borrows its texts.
    EXPECT_TRUE(ShowTask(notLoaded, NumberedContent()).Options.empty());
    EXPECT_TRUE(notLoaded.Answers == QuizState{}.Answers);

    QuizState state = Started();
    for (int t = 1; t <= TaskCount; ++t) {
        RecordSelections(state, NothingChosen);
        AdvanceTask(state);
    }
    // A snapshot to compare with, since one more record and one more advance must change nothing.
    const QuizState finished = state;
    RecordSelections(state, Selections{{0, 1, 0, 1, 0}});
    // Still true on a repeated call, unlike the not loaded state, which also stays put but returns
    // false.
    EXPECT_TRUE(AdvanceTask(state));
    EXPECT_EQ(state.CurrentTask, FinishedTask);
    EXPECT_EQ(state.FirstOption, finished.FirstOption);
    EXPECT_EQ(state.LastOption, finished.LastOption);
    EXPECT_TRUE(state.Answers == finished.Answers);
    EXPECT_TRUE(ShowTask(state, NumberedContent()).Question.empty());
}

}  // namespace
