/*
 * Checks the cutting of long texts: CutLongWords keeps the start of each word and ends the result
 * at a limit, and ShownLength works out such a limit from a box. A table covers one fixed word
 * length, a callback covers lengths chosen word by word, and a text of megabytes shows both bounds
 * at work.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "TextCut.h"

namespace {

struct Case {
    const char* what;
    std::u16string text;
    // Most UTF-16 units kept of one word; spaces, line feeds and marks lie between words.
    std::size_t longest;
    // Most units in the result, counted after words are cut: with 3 and 6, a thousand letters
    // leave three, and " хв" fills the rest.
    std::size_t limit;
    std::u16string cut;
};

std::u16string Repeat(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The pieces one after another. Appended, not added with "+": GCC 12 at -O2 warns falsely
// (-Wrestrict) on a literal added to a temporary string.
std::u16string Joined(std::initializer_list<std::u16string_view> pieces) {
    std::u16string text;
    // The views may point into temporaries made by Repeat, which live until the caller's full
    // expression ends, so they must be copied here and not kept.
    for (const std::u16string_view piece : pieces) text += piece;
    return text;
}

TEST(CutLongWords, Table) {
    // A run of spaces may take a third of the limit: 300 spaces at limit 30 leave 10, while 6 at
    // limit 100 all stay.
    const Case cases[] = {
        {"short words stay", u"один два три", 5, 100, u"один два три"},
        {"long words are cut", u"абвгдеж конец", 3, 100, u"абв кон"},
        {"a Latin word with digits", u"ab12cd34 x", 4, 100, u"ab12 x"},
        {"spaces are not cut", u"a      b", 2, 100, u"a      b"},
        {"a long run of spaces is cut to a third of the limit, what follows kept",
         Joined({u"a", Repeat(u" ", 300), u"b c"}), 2, 30,
         Joined({u"a", Repeat(u" ", 10), u"b c"})},
        {"no-break spaces end a word", u"abcdef\u00A0ghijk", 4, 100, u"abcd\u00A0ghij"},
        {"line feeds are kept, one by one", u"a\n\n\nb", 1, 100, u"a\n\n\nb"},
        {"marks break runs and are kept", u"аааа-бббб&&вввв", 2, 100, u"аа-бб&&вв"},
        {"a text of other scripts is not cut, only ended", Repeat(u"中", 50), 2, 10,
         Repeat(u"中", 10)},
        {"the limit ends the text", u"один два три", 100, 6, u"один д"},
        {"the limit counts what is kept", Joined({Repeat(u"я", 1000), u" хвост"}), 3, 6, u"яяя хв"},
        {"what follows a cut word is kept", Joined({u"x", Repeat(u"y", 5000), u" z"}), 2, 100,
         u"xy z"},
        {"empty", u"", 3, 10, u""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(forms::CutLongWords(c.text, c.longest, c.limit) == c.cut) << c.what;
    }
}

// The caller decides how much of each word to keep, from the word itself.
TEST(CutLongWords, KeepsWhatTheCallerNeeds) {
    std::vector<std::u16string> asked;
    // Returns how many units to keep: 4 letters leave 2, and 2 leave 1. The words are stored as
    // strings because a view does not own its text.
    const auto keep = [&asked](std::u16string_view word) {
        asked.emplace_back(word);
        return word.size() / 2;
    };
    EXPECT_TRUE(forms::CutLongWords(u"абвг, де жзик", keep, 100) == u"аб, д жз");
    // The callback sees each word once, whole and in order, without the comma or spaces.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"абвг", u"де", u"жзик"}));
}

// Every character cut away is one that can't show: so a megabyte word costs what a few
// lines do.
TEST(CutLongWords, AHugeWordIsBounded) {
    const std::u16string word(8 << 20, u'ж');
    // This is 6 * 3 * 403 = 7254. The cut text needs only 403 + 6 = 409, so the word bound alone
    // shortens it.
    const std::size_t limit = forms::ShownLength(401, 5);
    const std::u16string cut = forms::CutLongWords(Joined({word, u" конец"}), 403, limit);
    EXPECT_EQ(cut, Joined({std::u16string(403, u'ж'), u" конец"}));
    // Dashes break words and do not form one, so here the limit has to bound the result.
    EXPECT_LE(forms::CutLongWords(std::u16string(8 << 20, u'-'), 403, limit).size(), limit);
}

// Negative sides count as an empty box, which still gives 6 and not a huge unsigned number.
TEST(ShownLength, GrowsWithTheBox) {
    EXPECT_EQ(forms::ShownLength(0, 0), 6u);
    EXPECT_EQ(forms::ShownLength(401, 5), 6u * 3u * 403u);
    EXPECT_EQ(forms::ShownLength(-5, -1), 6u);
}

}  // namespace
