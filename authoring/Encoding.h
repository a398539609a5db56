#pragma once

// What encoding a data file is in, told from its bytes and, for the single-byte Cyrillic code
// pages, from how Russian its letters read in each; and the file converted to Windows-1251.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// The encodings the checker tells apart.
enum class Encoding {
    Windows1251,  // what the program reads; text of ASCII alone counts as this
    Utf8,
    Utf16Le,  // UTF-16, always with a byte order mark: without one it is not recognised
    Utf16Be,
    Cp866,  // DOS
    Koi8R,
    Iso8859_5,
    MacCyrillic,
};

// The encoding's usual name: "Windows-1251", "CP866 (DOS)", "KOI8-R"...
const char* NameOf(Encoding encoding);

// The four single-byte Cyrillic code pages the program does not read, in the order they are
// tried.
inline constexpr Encoding OtherCodePages[] = {Encoding::Cp866, Encoding::Koi8R, Encoding::Iso8859_5,
                                              Encoding::MacCyrillic};

// The characters of `bytes` in a single-byte code page (Windows-1251 or one of
// OtherCodePages); every byte gives one character. Bytes the code page leaves unassigned
// become the C1 control of the same value.
std::u32string DecodeSingleByte(Encoding encoding, std::string_view bytes);

// Which single-byte Cyrillic code page bytes read best in.
struct CodePageGuess {
    Encoding Best = Encoding::Windows1251;
    // How much more Russian the bytes read in Best than in Windows-1251, in nats (0 when Best
    // is Windows-1251), and than in the runner-up among the others.
    double OverWindows1251 = 0;
    double OverRunnerUp = 0;
};

// The bytes of one text in several pieces (a file's lines); only the first ScoredBytes bytes
// beyond ASCII are scored, which is plenty to tell.
CodePageGuess GuessCodePage(const std::vector<std::string_view>& pieces);
inline constexpr std::size_t ScoredBytes = std::size_t{1} << 20;

// The least advantage over Windows-1251 that names another code page: above what correct
// Windows-1251 texts of any length reach, measured on real Russian texts (docs/BENCHMARKS.md).
inline constexpr double CodePageMargin = 12.0;

// What a data file's bytes are.
struct FileEncoding {
    Encoding In = Encoding::Windows1251;
    bool Bom = false;  // begins with a byte order mark (EF BB BF, or FF FE / FE FF for UTF-16)
    // UTF-8 whose characters are all of Latin-1 or Windows-1252, and whose bytes in that code
    // page read as Russian text in Via: text that went through a Western code page on its way
    // into UTF-8 («Ïðèâåò» for «Привет» from Windows-1251, «ÐŸÑ€Ð¸Ð²ÐµÑ‚» from UTF-8). With
    // ViaCp1251, the code page it went through is Windows-1251 («ЏаЁўҐв» for «Привет» from
    // CP866, «РџСЂРёРІРµС‚» from UTF-8).
    std::optional<Encoding> Via;
    bool ViaCp1251 = false;
    CodePageGuess Guess;  // for a single-byte file (or the bytes under Via)

    // Whether the program reads the file right as it is (ignoring line ends).
    bool Readable() const { return In == Encoding::Windows1251 && !Bom && !Via; }
};

// The character of a byte in a single-byte code page (Windows-1251 or one of OtherCodePages).
char32_t SingleByteChar(Encoding encoding, unsigned char byte);

// The byte of a Western code page (Latin-1, and Windows-1252 in 0x80–0x9F) that stands for
// `code`, or -1 when none does.
int WesternByte(char32_t code);

// The byte that a character of text under FileEncoding::Via stands for, or -1.
int ThroughByte(const FileEncoding& encoding, char32_t code);

// UTF-8 read a byte at a time, with the rules of DecodeUtf8.
class Utf8Reader {
  public:
    // Takes the next byte: 1 when it completes a character (then in Code()), 0 when more are
    // needed, -1 when the bytes are not UTF-8.
    int Take(unsigned char byte) {
        if (need_ == 0) {
            if (byte < 0x80) return code_ = byte, 1;
            if (byte >= 0xC2 && byte <= 0xDF) {
                need_ = 1, code_ = byte & 0x1Fu, least_ = 0x80;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                need_ = 2, code_ = byte & 0x0Fu, least_ = 0x800;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                need_ = 3, code_ = byte & 0x07u, least_ = 0x10000;
            } else {
                return -1;
            }
            return 0;
        }
        if ((byte & 0xC0) != 0x80) return -1;
        code_ = (code_ << 6) | (byte & 0x3Fu);
        if (--need_ > 0) return 0;
        if (code_ < least_ || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) return -1;
        return 1;
    }
    char32_t Code() const { return code_; }
    // Whether the last character is complete.
    bool Idle() const { return need_ == 0; }

  private:
    char32_t code_ = 0, least_ = 0;
    int need_ = 0;
};

// Calls `each` with every character of a whole file in `encoding` (its byte order mark, if any,
// not included), without making the text: false when the bytes are not valid in the encoding
// (then `each` has seen the characters before the fault).
template <class Each>
bool ForEachChar(const FileEncoding& encoding, std::string_view bytes, Each&& each);

// Tells what `pieces` (a file's bytes, its lines or all of it) are: a byte order mark, valid
// UTF-8 beyond ASCII, or the single-byte code page that reads most Russian, when it reads so
// by at least CodePageMargin more than Windows-1251.
FileEncoding TellEncoding(const std::vector<std::string_view>& pieces);

// The characters of a whole file in `encoding` (its byte order mark, if any, not included):
// nothing when the bytes are not valid in it.
std::optional<std::u32string> Decode(const FileEncoding& encoding, std::string_view bytes);

// `text` in Windows-1251, or the first character that it lacks.
struct Cp1251Text {
    std::string Bytes;
    std::optional<char32_t> Missing;  // the first character Windows-1251 has not
    std::size_t MissingAt = 0;        // its place in the text
};
Cp1251Text ToCp1251(std::u32string_view text);

// Runs of "?" where an editor without Cyrillic put one for each Russian letter: lines with no
// Cyrillic letter and at least one word of two or more "?" alone ("?????? ???."). A run
// right after a Latin letter or digit ("Why??") is punctuation, not a lost word. The same for
// U+FFFD, the replacement character that a UTF-8 editor puts for bytes it can't read, in
// UTF-8 text.
bool LostLetters(std::u32string_view line);
// The same for a line of a file in `encoding`, read without making its text.
bool LostLetters(const FileEncoding& encoding, std::string_view line);

template <class Each>
bool ForEachChar(const FileEncoding& encoding, std::string_view bytes, Each&& each) {
    if (encoding.In == Encoding::Utf16Le || encoding.In == Encoding::Utf16Be) {
        if (encoding.Bom) bytes.remove_prefix(bytes.size() < 2 ? bytes.size() : 2);
        if (bytes.size() % 2 != 0) return false;
        const bool big = encoding.In == Encoding::Utf16Be;
        const auto unit = [&](std::size_t at) {
            const auto a = static_cast<unsigned char>(bytes[at]);
            const auto b = static_cast<unsigned char>(bytes[at + 1]);
            return static_cast<char32_t>(big ? (a << 8) | b : (b << 8) | a);
        };
        for (std::size_t at = 0; at < bytes.size(); at += 2) {
            const char32_t u = unit(at);
            if (u >= 0xD800 && u <= 0xDBFF && at + 3 < bytes.size()) {
                const char32_t low = unit(at + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    each(static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                    at += 2;
                    continue;
                }
            }
            if (u >= 0xD800 && u <= 0xDFFF) return false;
            each(u);
        }
        return true;
    }
    if (encoding.Bom && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (encoding.In != Encoding::Utf8) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            each(byte < 0x80 ? char32_t{byte} : SingleByteChar(encoding.In, byte));
        }
        return true;
    }
    Utf8Reader outer, inner;
    for (const char c : bytes) {
        const int got = outer.Take(static_cast<unsigned char>(c));
        if (got < 0) return false;
        if (got == 0) continue;
        if (!encoding.Via) {
            each(outer.Code());
            continue;
        }
        // The character stands for a byte of the text below.
        const int byte = ThroughByte(encoding, outer.Code());
        if (byte < 0) return false;
        if (*encoding.Via != Encoding::Utf8) {
            each(byte < 0x80 ? char32_t(byte)
                             : SingleByteChar(*encoding.Via, static_cast<unsigned char>(byte)));
            continue;
        }
        const int below = inner.Take(static_cast<unsigned char>(byte));
        if (below < 0) return false;
        if (below == 1) each(inner.Code());
    }
    return outer.Idle() && inner.Idle();
}

}  // namespace check
