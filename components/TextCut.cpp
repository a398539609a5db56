/*
 * Shortens a long text in one pass, run by run, so that a wrapped box has less to lay out. Both
 * CutLongWords overloads share one loop, and ShownLength gives a limit large enough for a box.
 */
#include "TextCut.h"

#include <algorithm>

namespace forms {

namespace {

// Whether `c` is a letter or digit between which and its like a line never breaks.
bool InWord(char16_t c) {
    // The multiplication and division signs lie inside the Latin range but are not letters, so
    // they end a word.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= u'\u00C0' && c <= u'\u024F' && c != u'\u00D7' && c != u'\u00F7') ||
           (c >= u'\u0386' && c <= u'\u03FF' && c != u'\u0387') ||
           (c >= u'\u0400' && c <= u'\u0481') || (c >= u'\u048A' && c <= u'\u052F');
}

}  // namespace

std::u16string CutLongWords(std::u16string_view text,
                            const std::function<std::size_t(std::u16string_view word)>& keep,
                            std::size_t limit) {
    std::u16string cut;
    cut.reserve(std::min(text.size(), limit));
    std::size_t at = 0;
    while (at < text.size() && cut.size() < limit) {
        std::size_t end = at + 1;
        std::size_t kept = 1;
        if (InWord(text[at])) {
            while (end < text.size() && InWord(text[end])) ++end;
            kept = std::min(end - at, keep(text.substr(at, end - at)));
        } else if (text[at] == u' ') {
            while (end < text.size() && text[end] == u' ') ++end;
            // At least one space stays even when `limit` is below 3, so two words never join.
            kept = std::min(end - at, std::max<std::size_t>(1, limit / 3));
        }
        cut.append(text.substr(at, std::min(kept, limit - cut.size())));
        // Moves past the whole run, not just the kept part, or the rest would be read as another
        // word.
        at = end;
    }
    return cut;
}

std::u16string CutLongWords(std::u16string_view text, std::size_t longest, std::size_t limit) {
    const auto sameForEvery = [longest](std::u16string_view) { return longest; };
    return CutLongWords(text, sameForEvery, limit);
}

std::size_t ShownLength(int width, int lines) {
    // Negative sizes become 0 before the unsigned arithmetic; width 100 and 2 lines give 3 * 102 =
    // 306, then 3 * 306 = 918.
    const auto perLine = 3 * (static_cast<std::size_t>(std::max(0, width)) + 2);
    return (static_cast<std::size_t>(std::max(0, lines)) + 1) * perLine;
}

}  // namespace forms
