// The one wording of a file error for both tools: Russian for every reason the system gives,
// the system's number kept where no words are known.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "Tool.h"

namespace {

bool HasLatinLetters(const std::string& text) {
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

TEST(FileError, TheReasonsTeachersMeetAreSaidInRussian) {
    struct Case {
        std::errc error;
        const char* said;
    };
    const Case cases[] = {
        {std::errc::no_space_on_device, "на диске нет места"},
        {std::errc::io_error, "ошибка ввода-вывода"},
        {std::errc::file_exists, "файл с таким именем уже есть"},
        {std::errc::no_such_file_or_directory, "такого файла или папки нет"},
        {std::errc::bad_file_descriptor, "файл закрыт раньше, чем запись кончилась"},
        {std::errc::permission_denied, "нет права на запись"},
        {std::errc::not_a_directory, "часть пути — не папка"},
    };
    for (const Case& c : cases) {
        const std::string said = tool::FileError(std::make_error_code(c.error));
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    }
}

// No reason the system may give comes out in the system's English.
TEST(FileError, NoReasonIsSaidInTheSystemsEnglish) {
    for (int code = 1; code < 140; ++code) {
        const std::string said = tool::FileError(std::error_code(code, std::generic_category()));
        EXPECT_FALSE(HasLatinLetters(said)) << code << ": " << said;
    }
    EXPECT_EQ(tool::FileError(std::error_code(9999, std::generic_category())),
              "ошибка системы с кодом 9999");
}

}  // namespace
