// The one text type of the components: its buffer and its conversions, for both toolkits.

#include "String.h"

#include <utility>

#include "Cp1251.h"

namespace forms {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// A buffer of `length` units and the NUL after them, for the caller to fill; its room is not
// cleared first, as every unit is written.
std::shared_ptr<char16_t[]> NewUnits(std::size_t length) {
    auto units = std::make_shared_for_overwrite<char16_t[]>(length + 1);
    units.get()[length] = u'\0';
    return units;
}

// Reads the UTF-8 sequence at `at` and advances past it. A malformed byte is passed over
// alone and gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    if (at + static_cast<std::size_t>(length - 1) > text.size()) return kReplacement;
    for (int i = 0; i < length - 1; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return kReplacement;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    at += static_cast<std::size_t>(length - 1);
    return code;
}

// The next character of UTF-16 `text` at `at`, advancing past it; an unpaired surrogate is
// U+FFFD.
char32_t NextUtf16(std::u16string_view text, std::size_t& at) {
    const char16_t unit = text[at++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit < 0xDC00 && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[at++] - 0xDC00);
    }
    return kReplacement;
}

std::size_t Utf8Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 of `code` at `out` and returns the end of what it wrote.
char* WriteUtf8(char* out, char32_t code) {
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

}  // namespace

String String::FromUtf8(std::string_view utf8) {
    std::size_t length = 0;
    for (std::size_t at = 0; at < utf8.size();) length += NextCodePoint(utf8, at) > 0xFFFF ? 2 : 1;
    String text;
    if (length == 0) return text;
    auto units = NewUnits(length);
    char16_t* out = units.get();
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, at);
        if (code > 0xFFFF) {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
    }
    text.units_ = std::move(units);
    text.length_ = length;
    return text;
}

String String::FromUtf16(std::u16string_view utf16) {
    String text;
    if (utf16.empty()) return text;
    auto units = NewUnits(utf16.size());
    utf16.copy(units.get(), utf16.size());
    text.units_ = std::move(units);
    text.length_ = utf16.size();
    return text;
}

String String::FromAnsi(std::string_view cp1251) {
    String text;
    if (cp1251.empty()) return text;
    auto units = NewUnits(cp1251.size());
    char16_t* out = units.get();
    for (const char byte : cp1251) *out++ = cp1251::Decode(byte);
    text.units_ = std::move(units);
    text.length_ = cp1251.size();
    return text;
}

// In one allocation of the exact size.
std::string String::Utf8() const {
    const std::u16string_view text = Utf16();
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) size += Utf8Length(NextUtf16(text, at));
    std::string utf8(size, '\0');
    char* out = utf8.data();
    for (std::size_t at = 0; at < text.size();) out = WriteUtf8(out, NextUtf16(text, at));
    return utf8;
}

}  // namespace forms
