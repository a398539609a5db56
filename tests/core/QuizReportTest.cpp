/*
 * Checks the final message built from a finished quiz: its exact text, the mistake count and the
 * stored error lines. Each test starts from a state whose answers equal the key, or from one with
 * no answers, and BuildReport compares it with the key.
 */
#include <gtest/gtest.h>

#include "QuizReport.h"

using namespace quiz;

namespace {

QuizState AllRight() {
    QuizState state;
    state.CurrentTask = FinishedTask;
    state.Answers = AnswerKey;
    return state;
}

// A wrong answer for item p of task t: any other option of the task.
int WrongAnswer(int t, int p) { return AnswerKey[t][p] == 1 ? 2 : 1; }

TEST(QuizReportTest, AllRightSaysNoMistakes) {
    QuizReport report;
    EXPECT_EQ(BuildReport(report, AllRight()), "Ошибок нет");
    EXPECT_EQ(report.ErrorCount, 0);
}

TEST(QuizReportTest, MistakesAreListedByteForByte) {
    struct Case {
        const char* name;
        // Two cases give their pairs out of order, to show that the report sorts by task and not
        // by when a mistake was made.
        std::vector<std::pair<int, int>> wrong;  // {task, position}
        std::string message;
    };
    const Case cases[] = {
        {"one", {{7, 4}}, "Ошибок 1\nОшибки:\nЗадание 7позиция 4"},
        {"two, listed in order",
         {{11, 5}, {3, 2}},
         "Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5"},
        {"first and last",
         {{15, 5}, {1, 1}},
         "Ошибок 2\nОшибки:\nЗадание 1позиция 1\nЗадание 15позиция 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuizState state = AllRight();
        for (auto [t, p] : c.wrong) state.Answers[t][p] = WrongAnswer(t, p);
        QuizReport report;
        EXPECT_EQ(BuildReport(report, state), c.message);
        EXPECT_EQ(report.ErrorCount, static_cast<int>(c.wrong.size()));
    }
}

TEST(QuizReportTest, NothingChosenIsSeventyFiveMistakes) {
    QuizState state;
    state.CurrentTask = FinishedTask;
    // Each error line brings its own line break in front, so the message ends without one.
    std::string expected = "Ошибок 75\nОшибки:";
    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) {
            expected += "\nЗадание " + std::to_string(t) + "позиция " + std::to_string(p);
        }
    }
    QuizReport report;
    const std::string message = BuildReport(report, state);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(report.ErrorCount, 75);
    // Error lines count from 1, so the last of 75 is at index 75.
    EXPECT_EQ(report.ErrorLines[75], "Задание 15позиция 5");
    EXPECT_EQ(message.find('\r'), std::string::npos);
    EXPECT_NE(message.back(), '\n');
}

TEST(QuizReportTest, ABuiltAgainReportIsTheSame) {
    QuizState state = AllRight();
    // Gives one mistake only as long as the key holds something other than 1 here.
    state.Answers[4][2] = 1;
    QuizReport report;
    const std::string first = BuildReport(report, state);
    ClearReportText(report);
    EXPECT_EQ(BuildReport(report, state), first);
    EXPECT_EQ(BuildReport(report, state), first) << "even without clearing the text first";
    EXPECT_EQ(report.ErrorCount, 1);
    // One past the last line filled; a rebuild that carried on from the old value would end
    // higher.
    EXPECT_EQ(report.NextErrorLine, 2);
}

}  // namespace
