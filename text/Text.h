#pragma once

// The text helpers that the component layer and the teachers' tools share, on the standard
// library alone: UTF-8 code points, Windows-1251 text shown, the items' letters, case folding
// (names compared as an author would confuse them), and Russian number words. The code pages
// themselves are Cp1251.h and Utf8.h beside this.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The code points of valid UTF-8 text, or nothing when `bytes` is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view codes);

// The letter of item position p (1 to 5): "А" to "Д", in UTF-8, and as a code point.
std::string_view ItemLetter(int p);
char32_t ItemLetterCode(int p);

// The prefix that an item's line at position p begins with, in Windows-1251: "А) " for p = 1.
std::string ItemPrefix(int p);

// An item's text without its prefix, when it has it.
std::string_view ItemBody(std::string_view cp1251, int p);

// Windows-1251 text as code points and back: every byte stands for one character (0x98, which
// the code page leaves unassigned, for U+0098). EncodeCp1251 gives false when a character has
// no byte, and leaves those characters out of `bytes`.
std::u32string DecodeCp1251(std::string_view bytes);
bool EncodeCp1251(std::u32string_view codes, std::string& bytes);

// A capital letter in lower case: Latin A–Z and À–Þ (but the sign ×), Cyrillic А–Я, Ѐ–Џ (Ё
// among them) and Ґ; any other character as it is. Every character that is lowered, and its
// lower case, is below U+10000: a UTF-16 unit may be lowered alone.
char32_t Lower(char32_t code);

// UTF-8 text with its first letter in lower case (Russian or Latin), for a sentence that goes
// on after a comma.
std::string LowerFirst(std::string_view utf8);

// True for the letters of the Russian alphabet (А to я, Ё and ё).
bool IsRussianLetter(char32_t code);

// The Windows-1251 text `cp1251` as UTF-8 for the terminal, as the window would show it: each
// control character as a visible mark (␀, ␉ and so on).
std::string Printable(std::string_view cp1251);

// Printable of at most the first `width` characters of `cp1251`, with "…" at the end when the
// text is longer: as Shorten(Printable(cp1251), width), in time and memory of `width`.
std::string Excerpt(std::string_view cp1251, std::size_t width);

// A file name folded so that names an author takes for the same compare equal: lower case,
// Latin letters that look like Cyrillic ones as those ("o" as "о"), "ё" as "е".
std::u32string FoldName(std::u32string_view name);

// The number of single-character edits between two strings.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b);

// The Russian noun form for a count: Plural(1, "строка", "строки", "строк") is "строка",
// Plural(3, ...) "строки", Plural(11, ...) "строк".
const char* Plural(long long count, const char* one, const char* few, const char* many);

// The number of characters (code points) of UTF-8 text.
std::size_t Width(std::string_view utf8);

// UTF-8 text cut to at most `width` characters, with "…" at the end when it was cut.
std::string Shorten(std::string_view utf8, std::size_t width);

}  // namespace text
