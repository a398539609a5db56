/*
 * Checks that each item begins with the letter of its position, which repeats every PositionCount
 * lines. Lines with a wrong letter are gathered first; runs of neighbours displaced by the same
 * amount then become one finding each, and what is left is reported singly.
 */
#include "Checker.h"

namespace check::rules {

void Checker::ItemLetters() {
    rule_ = Rule::ItemLetters;
    // Lines that shift the items put every later letter out of place: one remark, told above.
    if (shifters_ > 0) return;
    const DataFile& file = *file_;
    std::vector<int> wrong;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
        const int p = (n - 1) % PositionCount + 1;
        if (line.Notes.PastEnd || line.Text.empty()) continue;  // reported as missing or empty
        if (line.Text.rfind(text::ItemPrefix(p), 0) != 0) wrong.push_back(n);
    }
    // A run of items whose letters are all one place off: a line was lost or added above.
    const auto letterAt = [&](int n) {
        for (int q = 1; q <= PositionCount; ++q) {
            if (file.Lines[static_cast<std::size_t>(n - 1)].Text.rfind(text::ItemPrefix(q), 0) == 0)
                return q;
        }
        return 0;
    };
    const auto shiftAt = [&](int n) {
        const int q = letterAt(n);
        return q == 0 ? 0 : (q - ((n - 1) % PositionCount + 1) + PositionCount) % PositionCount;
    };
    std::vector<int> single;
    for (std::size_t i = 0; i < wrong.size();) {
        const int shift = shiftAt(wrong[i]);
        std::size_t j = i;
        while (shift != 0 && j + 1 < wrong.size() && wrong[j + 1] == wrong[j] + 1 &&
               shiftAt(wrong[j + 1]) == shift) {
            ++j;
        }
        // One or two neighbours are too few to count as a shift. Only the first is set aside, so
        // that a longer run can still start at the next line.
        if (j - i + 1 < 3) {
            single.push_back(wrong[i++]);
            continue;
        }
        const int from = wrong[i];
        const int to = wrong[j];
        const int p = (from - 1) % PositionCount + 1;
        // A shift of 1 means each line has the letter due one line later, as happens when a line
        // above is gone.
        const bool lost = shift == 1;
        Say(Span(from, to), Message::ShiftedLetters, {{from, to, letterAt(from), p, lost}, {}});
        i = j + 1;
    }
    OneByOne(
        single,
        [&](int n) {
            const Text& text = file.Lines[static_cast<std::size_t>(n - 1)].Text;
            const int p = (n - 1) % PositionCount + 1;
            // Stays 0 when the line begins with no item letter.
            int found = 0;
            for (int other = 1; other <= PositionCount; ++other)
                if (other != p && text.rfind(text::ItemPrefix(other), 0) == 0) found = other;
            const char latin[] = {'A', 'B', 'B', 'G', 'D'};
            const bool lookAlike =
                text.size() > 0 && (text[0] == latin[p - 1] || (p == 1 && text[0] == 'a'));
            Say(At(n), Message::WrongLetter, {{p, found, lookAlike}, {text::Excerpt(text, 12)}});
        },
        Message::WrongLettersRest);
}

}  // namespace check::rules
