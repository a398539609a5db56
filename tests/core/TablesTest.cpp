#include <gtest/gtest.h>

#include "QuizTables.h"

using namespace quiz;

// Each task's stretch of the option list, written out by hand: it must agree with the
// ranges derived from OptionCounts.
TEST(TablesTest, OptionRangesOfEveryTask) {
    const OptionRange expected[TaskCount] = {{1, 2},   {3, 4},   {5, 6},   {7, 9},   {10, 11},
                                             {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 22},
                                             {23, 26}, {27, 28}, {29, 31}, {32, 33}, {34, 36}};
    for (int t = 1; t <= TaskCount; ++t) {
        SCOPED_TRACE("task " + std::to_string(t));
        EXPECT_EQ(OptionRangeOf(t).First, expected[t - 1].First);
        EXPECT_EQ(OptionRangeOf(t).Last, expected[t - 1].Last);
    }
    EXPECT_EQ(VariantCount, 36);
}

TEST(TablesTest, TaskElevenAloneHasFourOptionsAndTheOnlyFourInTheKey) {
    for (int t = 1; t <= TaskCount; ++t) {
        SCOPED_TRACE("task " + std::to_string(t));
        EXPECT_EQ(OptionCounts[t] == 4, t == 11);
        bool hasFour = false;
        for (int p = 1; p <= PositionCount; ++p) hasFour = hasFour || AnswerKey[t][p] == 4;
        EXPECT_EQ(hasFour, t == 11);
    }
    EXPECT_EQ(AnswerKey[11][1], 4);
}

TEST(TablesTest, KeyRowsReadTaskByTask) {
    // Spot checks of the key against its table, one per corner and an inner row.
    EXPECT_EQ(AnswerKey[1][1], 1);
    EXPECT_EQ(AnswerKey[1][3], 2);
    EXPECT_EQ(AnswerKey[4][2], 3);
    EXPECT_EQ(AnswerKey[10][3], 3);
    EXPECT_EQ(AnswerKey[15][4], 3);
    EXPECT_EQ(AnswerKey[15][5], 3);
}
