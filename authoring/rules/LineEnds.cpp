/*
 * Collects the numbers of the lines cut at Ctrl+Z and of those with lone CRs, then remarks on
 * both. A false result means that CR-ended lines came as one, and Checker::File then skips the
 * rules that need lines or texts.
 */
#include "Checker.h"

namespace check::rules {

bool Checker::LineRules() {
    rule_ = Rule::CtrlZ;
    const DataFile& file = *file_;
    std::vector<int> cut, crs;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const quiz::LineNotes& notes = file.Lines[static_cast<std::size_t>(n - 1)].Notes;
        if (notes.CutAtCtrlZ) cut.push_back(n);
        if (notes.LoneCrs > 0) crs.push_back(n);
    }
    OneByOne(
        cut,
        [&](int n) {
            const Text& text = file.Lines[static_cast<std::size_t>(n - 1)].Text;
            Say(At(n), Message::CtrlZ, {{}, {text::Excerpt(text, 50)}});
        },
        Message::CtrlZRest);
    // Lines that end in a CR alone come as one line with every CR dropped.
    const bool crEnds = !crs.empty() && Present() < file.Needed &&
                        file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs >= 2;
    // With 1 line present of 36 needed and 35 lone CRs in it, one fixable remark speaks for the
    // whole file. A single CR, or a file with enough lines, gets remarks line by line below.
    if (crEnds) {
        const auto crCount = static_cast<long long>(
            file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs);
        rule_ = Rule::LineEnds;
        SayFixable(At(crs.front()), Message::CrLineEnds, Values{{crCount}}, Repair::LineEnds);
        return false;
    }
    rule_ = Rule::LineEnds;
    OneByOne(
        crs,
        [&](int n) {
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            Say(At(n), Message::LoneCr,
                {{static_cast<long long>(line.Notes.LoneCrs)}, {text::Excerpt(line.Text, 50)}});
        },
        Message::LoneCrsRest);
    return true;
}

}  // namespace check::rules
