/*
 * Finds options repeated byte for byte within one task and makes one remark per repeated text,
 * naming all its lines; the same text in two tasks is no repeat.
 */
#include "Checker.h"

namespace check::rules {

void Checker::SameOptions() {
    rule_ = Rule::SameOptions;
    const DataFile& file = *file_;
    for (int t = 1; t <= TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        // The keys may be views into file.Lines, which stays unchanged here.
        std::map<std::string_view, std::vector<int>> seen;
        for (int n = range.First; n <= range.Last && n <= static_cast<int>(file.Lines.size());
             ++n) {
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            if (!line.Notes.PastEnd && !IsBlank(line.Text)) seen[line.Text].push_back(n);
        }
        for (const auto& [text, lines] : seen) {
            if (lines.size() < 2) continue;
            Say(Many(lines), Message::SameOptions, {{t}, {text::Excerpt(text, 40)}});
        }
    }
}

}  // namespace check::rules
