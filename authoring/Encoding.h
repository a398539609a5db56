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

// How Russian a text reads: the log-likelihood, in nats, of its Cyrillic words and of the
// characters beyond ASCII, under a model of Russian text (letter frequencies, the case
// pattern of words, the few letters that stand alone as words, and how rare the other
// characters are). ASCII characters other than letters only separate words, so two decodings
// of the same bytes compare by what differs between them. Higher is more Russian; 0 for text
// without Cyrillic letters and characters beyond ASCII.
double RussianScore(std::u32string_view text);

// Which single-byte Cyrillic code page bytes read best in.
struct CodePageGuess {
    Encoding Best = Encoding::Windows1251;
    // How much more Russian the bytes read in Best than in Windows-1251, in nats (0 when Best
    // is Windows-1251), and than in the runner-up among the others.
    double OverWindows1251 = 0;
    double OverRunnerUp = 0;
};

// The bytes of one text in several pieces (a file's lines); only the first ScoredBytes bytes
// of beyond-ASCII text are scored, which is plenty to tell.
CodePageGuess GuessCodePage(const std::vector<std::string_view>& pieces);
inline constexpr std::size_t ScoredBytes = std::size_t{1} << 20;

// The least advantage over Windows-1251 that names another code page. Measured on real
// Russian texts: see the tests.
inline constexpr double CodePageMargin = 12.0;

// What a data file's bytes are.
struct FileEncoding {
    Encoding In = Encoding::Windows1251;
    bool Bom = false;  // begins with a byte order mark (EF BB BF, or FF FE / FE FF for UTF-16)
    // UTF-8 whose characters are all of Latin-1 or Windows-1252, and whose bytes in that code
    // page read as Russian text in Via: text that went through a Western code page on its way
    // into UTF-8 («Ïðèâåò» for «Привет» from Windows-1251, «ÐŸÑ€Ð¸Ð²ÐµÑ‚» from UTF-8).
    std::optional<Encoding> Via;
    CodePageGuess Guess;  // for a single-byte file (or the bytes under Via)

    // Whether the program reads the file right as it is (ignoring line ends).
    bool Readable() const { return In == Encoding::Windows1251 && !Bom && !Via; }
};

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

// The characters that were once bytes of a Western code page (Latin-1, and Windows-1252 in
// 0x80–0x9F): those bytes, or nothing when a character is not one of them.
std::optional<std::string> WesternBytes(std::u32string_view text);

// Runs of "?" where an editor without Cyrillic put one for each Russian letter: lines with no
// Cyrillic letter and at least one word of two or more "?" alone ("?????? ???."). A run
// right after a Latin letter or digit ("Why??") is punctuation, not a lost word. The same for
// U+FFFD, the replacement character that a UTF-8 editor puts for bytes it can't read, in
// UTF-8 text.
bool LostLetters(std::u32string_view line);

}  // namespace check
