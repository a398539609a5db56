// The one text type of the components: its buffer and its conversions, for both toolkits.

#include "String.h"

#include <utility>

#include "Cp1251.h"
#include "Utf8.h"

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
    const char32_t code = text::utf8::Next(text, at);
    return code == text::utf8::kInvalid ? kReplacement : code;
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
    for (const char byte : cp1251) *out++ = text::cp1251::Decode(byte);
    text.units_ = std::move(units);
    text.length_ = cp1251.size();
    return text;
}

// In one allocation of the exact size.
std::string String::Utf8() const {
    const std::u16string_view text = Utf16();
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) size += text::utf8::Length(NextUtf16(text, at));
    std::string utf8(size, '\0');
    char* out = utf8.data();
    for (std::size_t at = 0; at < text.size();) out = text::utf8::Write(out, NextUtf16(text, at));
    return utf8;
}

}  // namespace forms
