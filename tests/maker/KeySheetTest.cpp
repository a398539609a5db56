// Where the key sheet goes: beside the test's folder, whatever form the folder is named in.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KeySheet.h"

namespace {

namespace fs = std::filesystem;

TEST(KeySheet, GoesBesideTheFolderNeverInsideIt) {
    const fs::path here = fs::current_path();
    struct Case {
        const char* Name;
        fs::path Folder;
        fs::path Sheet;
    };
    const Case cases[] = {
        {"a bare name", u8"физика", u8"физика-ключ.txt"},
        {"a path", fs::path(u8"тесты") / u8"физика", fs::path(u8"тесты") / u8"физика-ключ.txt"},
        {"a trailing separator", fs::path(u8"тесты") / u8"физика" / "",
         fs::path(u8"тесты") / u8"физика-ключ.txt"},
        {"dots in the path", fs::path(u8"тесты") / "." / u8"физика",
         fs::path(u8"тесты") / u8"физика-ключ.txt"},
        {"the current folder", ".",
         here.parent_path() / (here.filename().u8string() + u8"-ключ.txt")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make::KeySheetPath(c.Folder), c.Sheet) << c.Name;
    }
}

// On Linux as the text is; on Windows behind a byte order mark, with CR LF, for Notepad.
TEST(KeySheet, BytesAreATextFileOfTheSystem) {
#ifdef _WIN32
    EXPECT_EQ(make::KeySheetBytes("а\nб\n"),
              "\xEF\xBB\xBF"
              "а\r\nб\r\n");
#else
    EXPECT_EQ(make::KeySheetBytes("а\nб\n"), "а\nб\n");
#endif
}

}  // namespace
