#pragma once

#include <string>
#include <string_view>

namespace forms {

// Text that the components show: Unicode, held as UTF-8. It is never interpreted as markup.
//
// A plain literal converts implicitly (the sources are UTF-8). Bytes read from the data files
// do not: they are in Windows-1251 and must go through FromAnsi, so a file text can't reach
// the screen undecoded by accident.
class String {
  public:
    String() = default;
    String(const char* utf8) : utf8_(utf8) {}  // NOLINT(google-explicit-constructor)

    static String FromUtf8(std::string utf8);

    // Decodes Windows-1251 bytes. Every byte maps to one character (0x98, unassigned in the
    // code page, becomes U+0098); the result is never shorter than the input.
    static String FromAnsi(std::string_view cp1251);

    const std::string& Utf8() const { return utf8_; }
    bool IsEmpty() const { return utf8_.empty(); }

    bool operator==(const String&) const = default;

  private:
    std::string utf8_;
};

// The message of an error as the error box shows it: a full stop is appended unless the
// message is empty or its last character's code is that of "." or lower ("File not found"
// gives "File not found.", "Stop!" stays as it is).
String WithFullStop(const String& message);

// The application's title for an executable at `path`: its file name without the folder, up
// to the first ".", with every letter after the first in lower case ("/opt/x/QuizRun.exe"
// gives "Quizrun"). Both "/" and "\" separate folders.
String TitleFromExecutable(const String& path);

}  // namespace forms
