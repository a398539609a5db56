// Prints the program's own tables (quiz/QuizTables.h) as JSON, for the Python case runners:
// they take the option counts and the key from here, never from a copy of their own.
//
//     {"OptionCounts": [2, 2, ...], "AnswerKey": [[1, 1, 2, 2, 1], ...]}

#include <cstdio>

#include "QuizTables.h"

int main() {
    std::printf("{\"OptionCounts\": [");
    for (int t = 1; t <= quiz::TaskCount; ++t)
        std::printf("%s%d", t > 1 ? ", " : "", quiz::OptionCounts[t]);
    std::printf("], \"AnswerKey\": [");
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        std::printf("%s[", t > 1 ? ", " : "");
        for (int p = 1; p <= quiz::PositionCount; ++p)
            std::printf("%s%d", p > 1 ? ", " : "", quiz::AnswerKey[t][p]);
        std::printf("]");
    }
    std::printf("]}\n");
    return 0;
}
