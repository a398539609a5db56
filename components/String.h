#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace forms {

// Text that the components show: Unicode. It is never interpreted as markup.
//
// A plain literal converts implicitly (the sources are UTF-8). Bytes read from the data files
// do not: they are in Windows-1251 and must go through FromAnsi, so a file text can't reach
// the screen undecoded by accident.
//
// A text is held in the form it was made in: UTF-8 (FromUtf8, a literal), or the toolkit's own
// form (FromAnsi, and the texts the backends read from their controls). The other form is made
// when it is first needed and then kept with the text, so a long file text goes to the screen
// without ever being made UTF-8.
class String {
  public:
    String() = default;
    String(const char* utf8) : String(FromUtf8(utf8)) {}  // NOLINT(google-explicit-constructor)

    static String FromUtf8(std::string utf8);

    // Decodes Windows-1251 bytes straight to the toolkit's form, by the table of Cp1251.h:
    // every byte maps to one character (0x98, unassigned in the code page, becomes U+0098),
    // and decoding needs nothing but the room for its result.
    static String FromAnsi(std::string_view cp1251);

    // The text as UTF-8, made on the first call when the text was made in the toolkit's form
    // (invalid UTF-16 becomes U+FFFD) and kept from then on.
    const std::string& Utf8() const;
    // Whether the UTF-8 is made: from the start, or since Utf8() was first asked.
    bool HoldsUtf8() const;
    bool IsEmpty() const { return rep_ == nullptr; }

    // Equal text, whatever form each holds; neither form is made for the comparison.
    bool operator==(const String& other) const;

    // For the backends: the text in the toolkit's own form, converted once by the backend and
    // kept here, shared by every copy of this String (a copy is not a new text: all copies
    // share one immutable text, so a long text passed around costs nothing). Empty until the
    // backend stores one, and always for the empty text; the backend stores UTF-16 in a form
    // of its own (backend::Utf16Of reads it).
    const std::shared_ptr<const void>& NativeCopy() const;
    void KeepNativeCopy(std::shared_ptr<const void> copy) const;
    // A text made in the toolkit's form: `copy` becomes its native copy, and its UTF-8 is made
    // only if asked for. `copy` holds text (the empty text is String()).
    static String FromNativeCopy(std::shared_ptr<const void> copy);

  private:
    struct Rep {
        mutable std::string utf8;  // empty until made, when the text was made natively
        mutable std::shared_ptr<const void> native;
    };
    std::shared_ptr<const Rep> rep_;  // null for the empty text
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
