#include "Checker.h"

namespace check::rules {

namespace {

// The text an entry shows, judged empty or not.
bool ShowsNothing(FileKind kind, int n, const Text& text) {
    if (kind == FileKind::Items) return IsBlank(text::ItemBody(text, (n - 1) % PositionCount + 1));
    return IsBlank(text);
}

}  // namespace

void Checker::Shape() {
    const DataFile& file = *file_;
    const int present = Present();
    std::vector<int> missing, empty, blank;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
        if (line.Notes.PastEnd) {
            missing.push_back(n);
        } else if (ShowsNothing(file.Kind, n, line.Text)) {
            empty.push_back(n);
            if (IsBlank(line.Text)) blank.push_back(n);
        }
    }
    // Blank lines with text pushed past the last line read: lines put between the entries
    // to set them apart, which the program reads as entries.
    if (!blank.empty() && file.ExtraWithText > 0 && origin_ == Origin::HandEdited) {
        shifters_ += static_cast<int>(blank.size());
        rule_ = Rule::BlankSeparators;
        Say(Many(blank), Message::BlankSeparators, Values{{file.ExtraWithText, file.Needed}});
        std::erase_if(empty,
                      [&](int n) { return std::binary_search(blank.begin(), blank.end(), n); });
    }
    if (!missing.empty() && !file.ReadError) {
        Values with{{present, file.Needed}};
        if (present > 0) TasksAtAGlance(with);
        rule_ = Rule::Missing;
        Say(Many(missing), Message::Missing, std::move(with));
    }
    if (!empty.empty()) {
        rule_ = Rule::Empty;
        Say(Many(empty), Message::Empty);
    }
}

}  // namespace check::rules
