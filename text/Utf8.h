#pragma once

// UTF-8, one code point at a time: the one reader and writer of it for the layer's strings and
// the teachers' tools.

#include <cstddef>
#include <string>
#include <string_view>

namespace text::utf8 {

// What Next gives for a byte that starts no valid sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at `at` (< text.size()), advancing past it. A byte that
// starts no valid sequence (a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate, a value past U+10FFFF) gives kInvalid and is passed over alone.
constexpr char32_t Next(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    ++at;
    if (lead < 0x80) return lead;
    std::size_t more = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, code = lead & 0x07, least = 0x10000;
    } else {
        return kInvalid;
    }
    if (at + more > text.size()) return kInvalid;
    for (std::size_t i = 0; i < more; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return kInvalid;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
    at += more;
    return code;
}

// The number of bytes of the UTF-8 of `code` (at most U+10FFFF).
constexpr std::size_t Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 of `code` (at most U+10FFFF) at `out`, which has room for Length(code)
// bytes, and returns the end of what it wrote.
constexpr char* Write(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Appends the UTF-8 of `code` (at most U+10FFFF) to `out`.
inline void Append(std::string& out, char32_t code) {
    char bytes[4] = {};
    out.append(bytes, Write(bytes, code));
}

}  // namespace text::utf8
