#pragma once

// What encoding a data file is in, told from its bytes and, for the single-byte Cyrillic code
// pages, from how Russian its letters read in each; and the file converted to Windows-1251.

#include <array>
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

// The code page's name as a teacher gives it to choose a reading (--fix=CP866): "1251",
// "CP866", "KOI8-R", "ISO-8859-5", "MAC"; empty for the encodings that are not single-byte.
const char* ChoiceNameOf(Encoding encoding);
// The single-byte code page a teacher names so, in any case; also "CP1251", "WINDOWS-1251",
// "DOS", "KOI8R", "ISO8859-5" and "MAC-CYRILLIC".
std::optional<Encoding> CodePageNamed(std::string_view name);

// The four single-byte Cyrillic code pages the program does not read, in the order they are
// tried.
inline constexpr Encoding OtherCodePages[] = {Encoding::Cp866, Encoding::Koi8R, Encoding::Iso8859_5,
                                              Encoding::MacCyrillic};

// The characters of `bytes` in a single-byte code page (Windows-1251 or one of
// OtherCodePages); every byte gives one character. Bytes the code page leaves unassigned
// become the C1 control of the same value.
std::u32string DecodeSingleByte(Encoding encoding, std::string_view bytes);

// How the bytes of a text read in each single-byte Cyrillic code page.
struct CodePageGuess {
    Encoding Best = Encoding::Windows1251;  // the one they read most Russian in
    // The best of the others whose reading has other characters than Best's: what Best is held
    // against.
    Encoding Rival = Encoding::Windows1251;
    // One whose reading is the very same text as Best's (CP866 and Mac Cyrillic put А–Я at the
    // same bytes): the bytes are in either, and they convert alike.
    std::optional<Encoding> Alike;
    // How much more Russian the bytes read in Best than in Windows-1251 and than in Rival, in
    // nats (0 when Best is Windows-1251).
    double OverWindows1251 = 0;
    double OverRival = 0;
    // Letters that read differently in Best and in Rival (a letter in one reading, another
    // letter or a sign in the other): what the margin over Rival is made of.
    std::size_t Telling = 0;
    std::size_t TellingWindows1251 = 0;  // the same for Best and Windows-1251
    // How Russian the bytes read in Windows-1251 and in each of OtherCodePages, in that order.
    std::array<double, 5> Scores{};
    std::array<bool, 128> Present{};  // which bytes beyond ASCII the text has, from 0x80
    double ScoreIn(Encoding encoding) const;
};

// The bytes of one text in several pieces (a file's lines); only the first ScoredBytes bytes
// beyond ASCII are scored, which is plenty to tell.
CodePageGuess GuessCodePage(const std::vector<std::string_view>& pieces);
inline constexpr std::size_t ScoredBytes = std::size_t{1} << 20;

// The evidence that names another code page than Windows-1251 grows with the text: Best must
// read at least CodePageMargin nats more Russian than Rival and than Windows-1251, and
// TellingMargin more for each letter that reads differently, over at least LeastTelling such
// letters. A few letters that read differently (Ё in capitals in CP866 against Mac Cyrillic,
// «я» in small letters in Mac Cyrillic against Windows-1251) never decide alone, however odd
// one reading of them is; nor does a small advantage spread over many letters (abbreviations,
// whose letters make no words in any code page). The figures are measured on real texts
// (docs/BENCHMARKS.md).
inline constexpr double CodePageMargin = 12.0;
inline constexpr double TellingMargin = 0.5;
inline constexpr std::size_t LeastTelling = 4;
// Short of that, bytes that are surely not Windows-1251 (the same margins held against it), or
// read at least DoubtMargin more Russian in Best than in Windows-1251 and DoubtPerLetter more
// for each letter that reads differently in the two, leave two readings open, Best and Rival:
// which one is the teacher's to say. A few odd letters in a text that otherwise reads alike do
// («ливреЯ» for «ливрея»); a short text of letters that all read otherwise, no better in one
// than in the other, does not («Яга»).
inline constexpr double DoubtMargin = 5.0;
inline constexpr double DoubtPerLetter = 4.5;

// What the guess says: Best named, two readings left open, or Windows-1251.
enum class Verdict { Windows1251, Named, Open };
Verdict VerdictOf(const CodePageGuess& guess);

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
    // A single-byte file whose letters leave two code pages open (Verdict::Open): In is the
    // one it reads better in, Or the other (which may be Windows-1251). Which one it is in is
    // not told: it is converted only as the teacher chooses.
    std::optional<Encoding> Or;
    // In was told from how Russian the letters read (a single-byte file beyond ASCII).
    bool Guessed = false;

    // Whether the program reads the file right as it is (ignoring line ends).
    bool Readable() const { return In == Encoding::Windows1251 && !Bom && !Via && !Or; }
};

// The character of a byte in a single-byte code page (Windows-1251 or one of OtherCodePages).
char32_t SingleByteChar(Encoding encoding, unsigned char byte);

// Where `bytes` first read differently in two single-byte code pages: the byte's place, or
// npos when they read alike.
std::size_t FirstDifference(Encoding a, Encoding b, std::string_view bytes);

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
// UTF-8 beyond ASCII, or the single-byte code page that reads most Russian, when the evidence
// names it (VerdictOf); two of them when it leaves them open.
FileEncoding TellEncoding(const std::vector<std::string_view>& pieces);

// The code page that the other files of a test are told to be in, when they are so told and
// agree (none may be in two minds): what a file of the same test is likely in too.
std::optional<Encoding> SiblingCodePage(const std::vector<FileEncoding>& others);
// Leaves `file`'s two readings open, `sibling` and Windows-1251, when its own letters tell
// nothing (one-letter options, a few abbreviations): it was guessed Windows-1251, but reads
// less than DoubtMargin more Russian in it than in `sibling`, and some of its letters read
// otherwise in `sibling`.
void WithSibling(FileEncoding& file, Encoding sibling);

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

// «?» where an editor that could not save them put one for «, », —, – or №, in a line with
// Cyrillic letters: what a real question mark never looks like. A «?» glued to the beginning
// of a word or number («?да?» for «да», «?5» for №5) or to a sign («?/usr?», «?-?»); one
// between spaces after a word, before anything but a capital («глагол ? часть речи» for a
// dash); one at a line's beginning before a small letter or a number («? да», «? 5»). A
// question mark after a word («Кто это?», «Что? Где?»), before a capital («Что ? Где»), alone
// at a line's end, or in a pattern or a control sequence («(?P<имя>)», «ESC [ ? 6 c») is not.
bool LostMarks(std::u32string_view line);
// The same for a line of a single-byte file (or UTF-8) in `encoding`.
bool LostMarks(const FileEncoding& encoding, std::string_view line);

// A line whose bytes read differently in two code pages, for the teacher to compare: each
// reading from a little before the first letter that differs, at most `width` characters.
struct TwoReadings {
    int Line = 0;  // 1 for the first piece
    std::u32string First, Second;
};
// The first `most` pieces (a file's lines) that read differently in `first` and `second`, and
// how many do in all.
std::vector<TwoReadings> ReadDifferently(Encoding first, Encoding second,
                                         const std::vector<std::string_view>& pieces,
                                         std::size_t most, std::size_t width, std::size_t& all);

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
