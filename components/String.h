#pragma once

#include <memory>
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
    String(const char* utf8) : String(FromUtf8(utf8)) {}  // NOLINT(google-explicit-constructor)

    static String FromUtf8(std::string utf8);

    // Decodes Windows-1251 bytes. Every byte maps to one character (0x98, unassigned in the
    // code page, becomes U+0098); the result is never shorter than the input.
    static String FromAnsi(std::string_view cp1251);

    const std::string& Utf8() const;
    bool IsEmpty() const { return Utf8().empty(); }

    bool operator==(const String& other) const {
        return rep_ == other.rep_ || Utf8() == other.Utf8();
    }

    // For the backends: the text in the toolkit's own form, converted once by the backend and
    // kept here, shared by every copy of this String (a copy is not a new text: all copies
    // share one immutable buffer, so a long text passed around costs nothing). Empty until the
    // backend stores one, and always for the empty text; what it stores is the backend's
    // business.
    const std::shared_ptr<const void>& NativeCopy() const;
    void KeepNativeCopy(std::shared_ptr<const void> copy) const;

  private:
    struct Rep {
        std::string utf8;
        mutable std::shared_ptr<const void> native;
    };
    std::shared_ptr<const Rep> rep_;  // null for the empty text
};

// Makes FromAnsi's decoder ready, so that decoding later needs no resource of the system
// (no file handle, no memory of its own beyond the text). TApplication::Initialize calls it;
// calling it again does nothing.
void PrepareDecoder();

// The message of an error as the error box shows it: a full stop is appended unless the
// message is empty or its last character's code is that of "." or lower ("File not found"
// gives "File not found.", "Stop!" stays as it is).
String WithFullStop(const String& message);

// The application's title for an executable at `path`: its file name without the folder, up
// to the first ".", with every letter after the first in lower case ("/opt/x/QuizRun.exe"
// gives "Quizrun"). Both "/" and "\" separate folders.
String TitleFromExecutable(const String& path);

}  // namespace forms
