#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace forms {

// Text that the components show: Unicode, held as UTF-16, the form both toolkits take. It is
// never interpreted as markup.
//
// A String is one immutable buffer, shared by its copies: copying a text of megabytes costs
// nothing, and a control that keeps a String keeps that one buffer. Nothing in it changes once
// it is made, and nothing is made later and kept with it: UTF-8 is made on each request.
//
// Threads: a String may be read, copied and destroyed in any number of threads at once, also
// while its copies are used in others (the buffer's sharing is counted atomically, as a
// std::shared_ptr's is); one String variable that is assigned to while another thread uses it
// needs a lock, as any variable does. The components themselves, and the toolkits behind them,
// are for the thread that runs the event loop only.
//
// A plain literal converts implicitly (the sources are UTF-8). Bytes read from the data files
// do not: they are in Windows-1251 and must go through FromAnsi, so a file text can't reach
// the screen undecoded by accident.
class String {
  public:
    String() = default;
    String(const char* utf8) : String(FromUtf8(utf8)) {}  // NOLINT(google-explicit-constructor)

    // A malformed UTF-8 byte (a stray continuation, a cut or overlong sequence, an encoded
    // surrogate) becomes U+FFFD, one for each byte.
    static String FromUtf8(std::string_view utf8);
    // Taken as it is, unpaired surrogates too.
    static String FromUtf16(std::u16string_view utf16);
    // Decodes Windows-1251 bytes by the table of Cp1251.h: every byte is one UTF-16 unit
    // (0x98, unassigned in the code page, becomes U+0098), in one buffer of exactly that
    // size, and decoding needs nothing but that room.
    static String FromAnsi(std::string_view cp1251);

    // The text, read in place: valid as long as this String or a copy of it lives. A NUL
    // follows the last unit (Utf16().data()[Length()] is 0, also for the empty text), for
    // the APIs that want one.
    std::u16string_view Utf16() const { return {units_ ? units_.get() : u"", length_}; }
    // In UTF-16 units.
    std::size_t Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }

    // The text as UTF-8, made anew by each call; an unpaired surrogate becomes U+FFFD.
    std::string Utf8() const;

    // Equal text, unit for unit (copies of one text at once).
    bool operator==(const String& other) const {
        return units_ == other.units_ || Utf16() == other.Utf16();
    }

  private:
    std::shared_ptr<const char16_t[]> units_;  // length_ + 1 units; null for the empty text
    std::size_t length_ = 0;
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
