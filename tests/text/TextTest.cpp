/*
 * Checks the text helpers on fixed tables of characters and on all 256 byte values of code page
 * 1251. Lowering is compared code point by code point, then tied to the code page: a lowered
 * character must still be encodable. Decoding and encoding are checked against each other, and the
 * item prefixes are decoded before being compared as UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Text.h"

namespace {

// Pads to four hex digits and grows beyond that, so 0x1F600 gives "U+1F600"; eight digits would
// still fit the buffer.
std::string Hex(char32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
    return buffer;
}

TEST(Lower, LowersTheCapitalsOfTheLatinAndCyrillicAlphabetsAndNothingElse) {
    struct Case {
        char32_t Code, Lower;
    };
    // × (U+00D7) sits among the capitals À to Þ, so adding 0x20 to that whole range would wrongly
    // give ÷ (U+00F7).
    const std::vector<Case> cases = {
        {U'A', U'a'}, {U'Z', U'z'}, {U'a', U'a'}, {U'@', U'@'}, {U'[', U'['}, {U'À', U'à'},
        {U'Þ', U'þ'}, {U'×', U'×'}, {U'ß', U'ß'}, {U'É', U'é'}, {U'А', U'а'}, {U'Я', U'я'},
        {U'а', U'а'}, {U'я', U'я'}, {U'Ё', U'ё'}, {U'Ѐ', U'ѐ'}, {U'Џ', U'џ'}, {U'Ў', U'ў'},
        {U'І', U'і'}, {U'Ґ', U'ґ'}, {U'ґ', U'ґ'}, {U'1', U'1'}, {U'№', U'№'}, {0x1F600, 0x1F600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(text::Lower(c.Code)), Hex(c.Lower)) << Hex(c.Code);
    }
}

TEST(Lower, FoldsEveryCapitalOfTheCodePageToItsSmallLetter) {
    // The code page holds both cases of each of its letters: lowering a capital gives a
    // letter the code page also has, and a small letter stays as it is.
    for (int b = 0; b < 256; ++b) {
        const char32_t code = text::cp1251::Decode(static_cast<unsigned char>(b));
        const char32_t lower = text::Lower(code);
        EXPECT_TRUE(text::cp1251::Has(lower)) << "byte " << b << ": " << Hex(code);
        EXPECT_EQ(text::Lower(lower), lower) << "byte " << b << ": " << Hex(code);
    }
}

TEST(Cp1251, EveryByteDecodesToOneCharacterAndEncodesBack) {
    std::string all;
    // Appending one char at a time keeps byte 0, which a C string would end at.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u32string codes = text::DecodeCp1251(all);
    ASSERT_EQ(codes.size(), all.size());
    // The old content must be replaced, not appended to.
    std::string back = "left over";
    EXPECT_TRUE(text::EncodeCp1251(codes, back));
    EXPECT_EQ(back, all);
}

TEST(Cp1251, EncodingLeavesOutWhatTheCodePageLacks) {
    struct Case {
        std::u32string Codes;
        bool All;
        std::string Bytes;
    };
    // "\xB9" and "5" are separate literals because a hex escape would take the 5 as another digit.
    // A false result still comes with the encodable characters, in order.
    const std::vector<Case> cases = {
        {U"", true, ""},
        {U"Ёж №5", true,
         "\xA8\xE6 \xB9"
         "5"},
        {U"a😀b", false, "ab"},
        {U"ÀБ", false, "\xC1"},
        {U"€", true, "\x88"},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(text::EncodeCp1251(c.Codes, bytes), c.All) << text::EncodeUtf8(c.Codes);
        EXPECT_EQ(bytes, c.Bytes) << text::EncodeUtf8(c.Codes);
    }
}

TEST(ItemPrefix, IsTheLetterABracketAndABlankInTheCodePage) {
    const std::vector<std::u32string> prefixes = {U"А) ", U"Б) ", U"В) ", U"Г) ", U"Д) "};
    // Positions count from 1, the vector from 0.
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(text::EncodeUtf8(text::DecodeCp1251(text::ItemPrefix(p))),
                  text::EncodeUtf8(prefixes[static_cast<std::size_t>(p - 1)]))
            << "position " << p;
    }
}

}  // namespace
