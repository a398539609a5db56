/*
 * Checks how the three data files become a QuizContent, and what is left in it when that fails.
 * The fixture tests write numbered lines into a temporary working directory, load them through
 * LoadErrorCode or LoadQuizContent, and look for each number at its expected index. The last two
 * tests skip the file system and hand ReadQuizContent byte sources, one of which fails on demand,
 * to show exactly how far reading goes. Questions are read first, then items, then options, and
 * the checks on partly filled content rest on that order.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "InOutError.h"
#include "QuizContent.h"
#include "TempDir.h"

using namespace quiz;
namespace fs = std::filesystem;

namespace {

// The content is kept from one load to the next within a test, so a test that compares loads has
// to reset it itself.
class LoadQuizContentTest : public testing::Test {
  protected:
    // The counts are those of a complete quiz: 15 questions, 15 * 5 = 75 items and 36 options.
    void WriteAll(const std::string& lineEnd = "\r\n") {
        dir.Write(QuestionsFileName, NumberedLines("q", 15, lineEnd));
        dir.Write(ItemsFileName, NumberedLines("i", 75, lineEnd));
        dir.Write(VariantsFileName, NumberedLines("v", 36, lineEnd));
    }

    // Loads and returns the error code, or 0 when the load succeeded.
    int LoadCode() { return LoadErrorCode(content, message); }

    bool AllEmpty() const { return content == QuizContent{}; }

    TempWorkDir dir;
    QuizContent content;
    std::string message;
};

TEST_F(LoadQuizContentTest, EveryEntryHoldsItsLine) {
    WriteAll();
    ASSERT_EQ(LoadCode(), 0) << message;
    EXPECT_EQ(content.Questions[1], "q1");
    EXPECT_EQ(content.Questions[15], "q15");
    EXPECT_EQ(content.ItemTable[1][1], "i1");
    EXPECT_EQ(content.ItemTable[2][1], "i6");
    EXPECT_EQ(content.ItemTable[3][2], "i12");
    EXPECT_EQ(content.ItemTable[15][5], "i75");
    EXPECT_EQ(content.Variants[1], "v1");
    EXPECT_EQ(content.Variants[36], "v36");
}

TEST_F(LoadQuizContentTest, LfAndCrLfFilesGiveTheSameEntries) {
    WriteAll("\n");
    ASSERT_EQ(LoadCode(), 0);
    QuizContent fromLf = content;
    // Without this reset, entries left from the LF load could make the comparison pass even if the
    // second load filled nothing.
    content = {};
    WriteAll("\r\n");
    ASSERT_EQ(LoadCode(), 0);
    EXPECT_TRUE(content == fromLf);
}

TEST_F(LoadQuizContentTest, ExtraLinesAreNeverReadAndMissingOnesAreEmpty) {
    WriteAll();
    dir.Write(VariantsFileName, NumberedLines("v", 40));
    // Ten items fill tasks 1 and 2 exactly, the tenth being task 2, position 5; from task 3 on the
    // entries must be empty.
    dir.Write(ItemsFileName, NumberedLines("i", 10));
    ASSERT_EQ(LoadCode(), 0) << "too few lines are no error";
    EXPECT_EQ(content.Variants[36], "v36");
    EXPECT_EQ(content.ItemTable[2][5], "i10");
    for (int t = 3; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) EXPECT_EQ(content.ItemTable[t][p], "") << t;
    }
}

TEST_F(LoadQuizContentTest, TaskTextsAreReadyBeforeItemsAndOptionsAreRead) {
    WriteAll();
    // The checks inside the callback prove nothing if it is never called, so the call itself is
    // checked too.
    bool called = false;
    LoadQuizContent(content, [&](const QuizContent& partial) {
        called = true;
        EXPECT_EQ(partial.Questions[1], "q1");
        EXPECT_EQ(partial.Questions[15], "q15");
        EXPECT_EQ(partial.ItemTable[1][1], "");
        EXPECT_EQ(partial.Variants[1], "");
    });
    EXPECT_TRUE(called);
}

TEST_F(LoadQuizContentTest, TheWorkingDirectorysFilesAreUsed) {
    WriteAll();
    const fs::path elsewhere = dir.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    // The temporary stream closes at the end of this statement, so the decoy is completely written
    // before the load.
    std::ofstream(elsewhere / QuestionsFileName, std::ios::binary) << "other\r\n";
    ASSERT_EQ(LoadCode(), 0);
    EXPECT_EQ(content.Questions[1], "q1");
}

// Every file that can't be opened stops the load before anything is read.
struct OpenFailure {
    const char* name;
    fs::path file;
    // Gets the full path of a file that WriteAll has just written, so a case that puts something
    // else there must remove the file first.
    std::function<void(const fs::path&)> breakIt;
    int code;
    const char* message;
};

TEST_F(LoadQuizContentTest, AFileThatCantBeOpenedLeavesEveryListEmpty) {
    const OpenFailure cases[] = {
        {"missing questions", QuestionsFileName, [](const fs::path& p) { fs::remove(p); }, 2,
         "File not found"},
        {"missing items", ItemsFileName, [](const fs::path& p) { fs::remove(p); }, 2,
         "File not found"},
        {"missing options", VariantsFileName, [](const fs::path& p) { fs::remove(p); }, 2,
         "File not found"},
#ifndef _WIN32
        {"dangling link", ItemsFileName,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink("nowhere.txt", p);
         },
         2, "File not found"},
#endif
        {"directory", ItemsFileName,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         5, "File access denied"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left a folder or a link under a data file's name, which would
        // get in the way of writing the good files again.
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry);
        WriteAll();
        c.breakIt(dir.Path() / c.file);
        // Makes the emptiness check below speak of this load alone, not of an earlier case.
        content = {};
        EXPECT_EQ(LoadCode(), c.code);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(AllEmpty()) << "not even the task texts are read";
    }
}

#ifndef _WIN32
// The system call limits differ on Windows; the mapping of EMFILE is tested everywhere.
TEST_F(LoadQuizContentTest, TooManyOpenFilesAndTheOpenedOnesAreClosedAgain) {
    // A failed load first, while descriptors are free: UBSan's type check opens a pipe the
    // first time it meets a type, and with none free it would report a bogus "invalid vptr".
    EXPECT_EQ(LoadCode(), 2);
    // Written only now, because the load above needs the files to be missing to fail with code 2.
    WriteAll();
    // Leave room for exactly one more file: the first data file opens, the second can't.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // The limit is one more than the highest descriptor allowed. If the lowest free one is 5, a
    // limit of 6 leaves just number 5 to open.
    tight.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    const int code = LoadCode();
    const int reopened = ::open("/dev/null", O_RDONLY);  // only if the first file was closed
    // The limit goes back before any check runs, so that a failing check can't end the test with
    // the process still short of descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);
    if (reopened >= 0) ::close(reopened);

    EXPECT_EQ(code, 4);
    EXPECT_EQ(message, "Too many open files");
    EXPECT_GE(reopened, 0) << "the file opened before the failure was left open";
}

#endif

// A source that serves the given text and fails if asked for anything beyond it.
struct TextThenTrap {
    // The lambda keeps the address of this object in order to set its flag, so the object must
    // stay where it was built. The view it returns points into the lambda's own copy of the text.
    explicit TextThenTrap(std::string text)
        : source([this, text = std::move(text), served = false]() mutable -> std::string_view {
              if (!served) {
                  served = true;
                  return text;
              }
              trapped = true;
              throw EInOutError(ReadFaultCode);
          }) {}
    bool trapped = false;
    ByteSource source;
};

TEST(ReadQuizContentTest, NothingAfterTheLastNeededLineIsTouched) {
    const std::string questionsBytes = NumberedLines("q", 15);
    const std::string itemsBytes = NumberedLines("i", 75);
    ByteSource questions(questionsBytes);
    ByteSource items(itemsBytes);
    TextThenTrap variants(NumberedLines("v", 36));
    QuizContent content;
    ReadQuizContent(questions, items, variants.source, content);
    // The text holds exactly 36 lines, so even one request for more bytes after the last option
    // would set the flag and throw.
    EXPECT_FALSE(variants.trapped);
    EXPECT_EQ(content.Variants[36], "v36");
}

TEST(ReadQuizContentTest, AReadErrorKeepsWhatWasReadBefore) {
    const std::string questionsBytes = NumberedLines("q", 15);
    const std::string variantsBytes = NumberedLines("v", 36);
    ByteSource questions(questionsBytes);
    // Seven lines fill task 1 and the first two positions of task 2, so the failure falls on task
    // 2, position 3.
    TextThenTrap items(NumberedLines("i", 7));  // fails on the 8th item
    ByteSource variants(variantsBytes);
    QuizContent content;
    EXPECT_THROW(ReadQuizContent(questions, items.source, variants, content), EInOutError);
    EXPECT_EQ(content.Questions[15], "q15");
    EXPECT_EQ(content.ItemTable[2][2], "i7");
    EXPECT_EQ(content.ItemTable[2][3], "");
    EXPECT_EQ(content.Variants[1], "") << "the options are not read after the failure";
}

}  // namespace
