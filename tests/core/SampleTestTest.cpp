/*
 * Checks the sample test's data files twice: first as raw bytes, against the line counts that the
 * tables call for, then through LoadQuizContent, where each task must have a question, its items
 * and options that differ from one another. The loader looks in the working directory, so the
 * second test moves there and back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "QuizContent.h"
#include "QuizTables.h"
#include "TempDir.h"

using namespace quiz;
namespace fs = std::filesystem;

namespace {

const fs::path SampleDir = MATCHTEST_SAMPLE_DIR;

// The shipped files hold exactly the lines the program reads, each ending in CR LF, in
// Windows-1251 text (no byte that the code page leaves unassigned, no control bytes).
TEST(SampleTestTest, FilesHaveTheShapeOfTheTables) {
    const std::pair<fs::path, int> files[] = {{QuestionsFileName, TaskCount},
                                              {ItemsFileName, TaskCount * PositionCount},
                                              {VariantsFileName, VariantCount}};
    for (const auto& [name, lines] : files) {
        SCOPED_TRACE(name.string());
        const std::string bytes = ReadBytes(SampleDir / name);
        ASSERT_FALSE(bytes.empty());
        int count = 0;
        std::size_t start = 0;
        // `start` stays one past the last LF found, so after the loop it equals the file's size
        // only if the file ends in a line break.
        for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
            ++count;
            EXPECT_TRUE(lf > start && bytes[lf - 1] == '\r') << "line " << count;
            // The distance includes the CR, so a bare CR LF gives 1 and counts as empty.
            EXPECT_GT(lf - start, 1u) << "line " << count << " is empty";
        }
        EXPECT_EQ(count, lines);
        EXPECT_EQ(start, bytes.size()) << "text after the last line break";
        for (unsigned char b : bytes) {
            EXPECT_TRUE(b >= 0x20 || b == '\r' || b == '\n') << "control byte " << int(b);
            EXPECT_NE(b, 0x98) << "unassigned in Windows-1251";
        }
    }
}

TEST(SampleTestTest, LoadsWithDistinctOptionsInEveryTask) {
    const fs::path previous = fs::current_path();
    fs::current_path(SampleDir);
    QuizContent content;
    // EXPECT rather than ASSERT: the test goes on after a failed load and still restores the
    // directory.
    EXPECT_NO_THROW(LoadQuizContent(content));
    fs::current_path(previous);

    for (int t = 1; t <= TaskCount; ++t) {
        SCOPED_TRACE("task " + std::to_string(t));
        EXPECT_FALSE(content.Questions[t].empty());
        for (int p = 1; p <= PositionCount; ++p) EXPECT_FALSE(content.ItemTable[t][p].empty());
        const OptionRange range = OptionRangeOf(t);
        // The set drops repeats, so two equal options make it smaller than OptionCounts[t].
        std::set<Text> options;
        for (int n = range.First; n <= range.Last; ++n) options.insert(content.Variants[n]);
        EXPECT_EQ(static_cast<int>(options.size()), OptionCounts[t]) << "options repeat";
    }
}

}  // namespace
