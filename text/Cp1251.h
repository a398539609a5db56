#pragma once

// The Windows-1251 code page, the data files' encoding: one table, made by the compiler, for
// the program, the checker and the test maker alike. Nothing here needs the system's
// converters, a locale or any start-up: decoding is one lookup per byte.

#include <array>
#include <cstddef>
#include <utility>

namespace text::cp1251 {

namespace detail {

// The characters of bytes 0x80 to 0xBF; from 0xC0 on come А..Я and а..я in order. Byte 0x98
// has no character in the code page: it stands for the control code of the same number,
// U+0098, as the system's converter gives it on Windows, so that every byte decodes to one
// character and the decoding can be undone.
inline constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

struct Entry {
    char16_t code;
    unsigned char byte;
};

}  // namespace detail

// The character of every byte: bytes below 0x80 are ASCII.
inline constexpr std::array<char16_t, 256> kTable = [] {
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < 0x80; ++b) table[b] = static_cast<char16_t>(b);
    for (std::size_t b = 0x80; b < 0xC0; ++b) table[b] = detail::kUpperHalf[b - 0x80];
    for (std::size_t b = 0xC0; b < 0x100; ++b) table[b] = static_cast<char16_t>(0x0410 + b - 0xC0);
    return table;
}();

// The character that `byte` stands for.
constexpr char16_t Decode(unsigned char byte) { return kTable[byte]; }
constexpr char16_t Decode(char byte) { return kTable[static_cast<unsigned char>(byte)]; }

namespace detail {

// The upper half of the table by character, for Encode's binary search. (With the lambda's
// "()" left out, cppcheck 2.10 takes the loops' "<" for a template's and fails to parse them.)
inline constexpr std::array<Entry, 128> kByCode = []() {
    std::array<Entry, 128> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {kTable[0x80 + i], static_cast<unsigned char>(0x80 + i)};
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {  // insertion sort: done by the compiler
        for (std::size_t j = i; j > 0 && entries[j].code < entries[j - 1].code; --j) {
            std::swap(entries[j], entries[j - 1]);
        }
    }
    return entries;
}();

}  // namespace detail

// The byte of `code` in the code page, or -1 when the code page has none for it. The inverse
// of Decode: Encode(Decode(b)) == b for every byte.
constexpr int Encode(char32_t code) {
    if (code < 0x80) return static_cast<int>(code);
    std::size_t low = 0;
    std::size_t high = detail::kByCode.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (detail::kByCode[middle].code < code) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < detail::kByCode.size() && detail::kByCode[low].code == code) {
        return detail::kByCode[low].byte;
    }
    return -1;
}

// Whether the code page has a byte for `code`.
constexpr bool Has(char32_t code) { return Encode(code) >= 0; }

static_assert(Decode(static_cast<unsigned char>(0xC0)) == u'А' &&
              Decode(static_cast<unsigned char>(0xFF)) == u'я');
static_assert(Decode(static_cast<unsigned char>(0x98)) == 0x0098 && Encode(0x0098) == 0x98);
static_assert(Encode(u'№') == 0xB9 && Encode(u'Ё') == 0xA8 && Encode(u'ё') == 0xB8);
static_assert(Encode(0x00C0) == -1 && Encode(0xFFFD) == -1 && Encode(0x1F600) == -1);

}  // namespace text::cp1251
