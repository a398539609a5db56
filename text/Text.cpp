/*
 * Converts text between UTF-8, code points and Windows-1251 bytes, and builds display, comparison
 * and wording helpers on top. Code points are the middle form: Printable decodes Windows-1251
 * bytes to them one at a time, swaps control codes for visible marks and writes the result as
 * UTF-8. Excerpt runs Printable and then Shorten, while FoldName relies on Lower. No state is kept
 * between calls, so they can come in any order.
 */
#include "Text.h"

#include <algorithm>
#include <vector>

#include "Cp1251.h"
#include "Utf8.h"

namespace text {

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string codes;
    codes.reserve(bytes.size());
    // Next moves `at` past what it read, so the loop has no step of its own.
    for (std::size_t at = 0; at < bytes.size();) {
        const char32_t code = utf8::Next(bytes, at);
        if (code == utf8::kInvalid) return std::nullopt;
        codes += code;
    }
    return codes;
}

std::string EncodeUtf8(std::u32string_view codes) {
    std::string out;
    for (const char32_t code : codes) utf8::Append(out, code);
    return out;
}

namespace {
constexpr std::string_view ItemLetters[] = {"А", "Б", "В", "Г", "Д"};
constexpr char32_t ItemLetterCodes[] = {U'А', U'Б', U'В', U'Г', U'Д'};
}  // namespace

std::string_view ItemLetter(int p) { return ItemLetters[p - 1]; }
char32_t ItemLetterCode(int p) { return ItemLetterCodes[p - 1]; }

std::string ItemPrefix(int p) {
    // А to Д have the bytes 0xC0 to 0xC4, so Encode cannot give -1 here: p = 2 makes 0xC1, ")" and
    // a space.
    return std::string(1, static_cast<char>(cp1251::Encode(ItemLetterCode(p)))) + ") ";
}

std::string_view ItemBody(std::string_view cp1251, int p) {
    const std::string prefix = ItemPrefix(p);
    // substr stops at the end of a short text, which then compares unequal. The result is a view
    // into the caller's bytes and must not outlive them.
    if (cp1251.substr(0, prefix.size()) == prefix) cp1251.remove_prefix(prefix.size());
    return cp1251;
}

std::u32string DecodeCp1251(std::string_view bytes) {
    std::u32string codes;
    codes.reserve(bytes.size());
    for (const char c : bytes) codes += cp1251::Decode(c);
    return codes;
}

bool EncodeCp1251(std::u32string_view codes, std::string& bytes) {
    bytes.clear();
    bytes.reserve(codes.size());
    bool all = true;
    for (const char32_t code : codes) {
        const int byte = cp1251::Encode(code);
        if (byte < 0) {
            all = false;
        } else {
            bytes += static_cast<char>(byte);
        }
    }
    return all;
}

char32_t Lower(char32_t code) {
    if (code >= U'A' && code <= U'Z') return code + 0x20;
    // Without the exception, × (0xD7) would turn into ÷ (0xF7).
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;  // À..Þ except ×
    // These capitals lie 0x50 below their small letters, not 0x20: Ё, 0x401, becomes 0x451.
    if (code >= 0x400 && code <= 0x40F) return code + 0x50;                // Ѐ..Џ
    if (code >= 0x410 && code <= 0x42F) return code + 0x20;                // А..Я
    if (code == 0x490) return 0x491;                                       // Ґ
    return code;
}

std::string LowerFirst(std::string_view utf8) {
    std::optional<std::u32string> codes = DecodeUtf8(utf8);
    // Invalid UTF-8 comes back byte for byte, and front() below needs at least one character.
    if (!codes || codes->empty()) return std::string(utf8);
    codes->front() = Lower(codes->front());
    return EncodeUtf8(*codes);
}

bool IsRussianLetter(char32_t code) {
    return (code >= 0x410 && code <= 0x44F) || code == 0x401 || code == 0x451;
}

std::string Printable(std::string_view cp1251) {
    std::u32string codes;
    codes.reserve(cp1251.size());
    for (const char c : cp1251) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass for control
        // codes in the test below.
        const auto byte = static_cast<unsigned char>(c);
        // Control characters as the Control Pictures block shows them: U+2400 + the code,
        // U+2421 for DEL.
        if (byte < 0x20) {
            codes += static_cast<char32_t>(0x2400 + byte);
        } else if (byte == 0x7F) {
            codes += char32_t{0x2421};
        } else {
            codes += cp1251::Decode(byte);
        }
    }
    return EncodeUtf8(codes);
}

std::string Excerpt(std::string_view cp1251, std::size_t width) {
    if (cp1251.size() <= width) return Printable(cp1251);
    // One character beyond `width` is kept so that Shorten still sees a text that is too long and
    // adds the mark. A byte makes exactly one character, so cutting bytes here is cutting
    // characters.
    return Shorten(Printable(cp1251.substr(0, width + 1)), width);
}

std::u32string FoldName(std::u32string_view name) {
    std::u32string folded;
    folded.reserve(name.size());
    for (char32_t code : name) {
        code = Lower(code);
        if (code == 0x401 || code == 0x451) code = U'е';  // Ё, ё
        // Some pairs look alike only as capitals (B and В, H and Н), yet small letters are enough
        // here because Lower has already run. Latin "TEMA" thus folds to Cyrillic "тема".
        switch (code) {  // Latin letters that look like Cyrillic ones, in lower case
            case U'a':
                code = U'а';
                break;
            case U'b':
                code = U'в';
                break;
            case U'c':
                code = U'с';
                break;
            case U'e':
                code = U'е';
                break;
            case U'h':
                code = U'н';
                break;
            case U'k':
                code = U'к';
                break;
            case U'm':
                code = U'м';
                break;
            case U'o':
                code = U'о';
                break;
            case U'p':
                code = U'р';
                break;
            case U't':
                code = U'т';
                break;
            case U'x':
                code = U'х';
                break;
            case U'y':
                code = U'у';
                break;
            default:
                break;
        }
        folded += code;
    }
    return folded;
}

std::size_t EditDistance(std::u32string_view a, std::u32string_view b) {
    // One row of the edit-distance table: after pass i, row[j] is the distance from the first i
    // characters of `a` to the first j of `b`. It starts as the cost of inserting j characters
    // into an empty string.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of deleting, inserting and replacing, the last free when the characters
            // match. `diagonal` keeps the previous pass's row[j - 1], which this pass has already
            // overwritten. Swapped neighbours cost two: "аб" to "ба" is 2.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const char* Plural(long long count, const char* one, const char* few, const char* many) {
    const long long n = count < 0 ? -count : count;
    // The teens must be tested before the last digit: 11 and 112 take `many`, though 21 takes
    // `one` and 22 takes `few`.
    if (n % 100 >= 11 && n % 100 <= 14) return many;
    if (n % 10 == 1) return one;
    if (n % 10 >= 2 && n % 10 <= 4) return few;
    return many;
}

std::size_t Width(std::string_view utf8) {
    // cppcheck takes a caller's temporary string, alive to the end of the call, for gone.
    // cppcheck-suppress danglingTemporaryLifetime
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Shorten(std::string_view utf8, std::size_t width) {
    if (Width(utf8) <= width) return std::string(utf8);
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at < utf8.size(); ++at) {
        // Only bytes that begin a character reach count++. The loop stops where character number
        // `width` begins, leaving its place to the mark: "абвг" at width 3 becomes "аб…".
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && count++ == width - 1) break;
    }
    return std::string(utf8.substr(0, at)) + "…";
}

}  // namespace text
