/*
 * Reports lines that hold an ampersand not followed by a second one, the first few singly and the
 * rest summed up.
 */
#include "Checker.h"

namespace check::rules {

void Checker::Ampersands() {
    rule_ = Rule::Ampersands;
    const DataFile& file = *file_;
    std::vector<int> lines;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const Text& text = file.Lines[static_cast<std::size_t>(n - 1)].Text;
        // Doubled ampersands are stepped over as pairs: in "a&&&b" the first two pass and the
        // third, followed by "b", is caught.
        for (std::size_t at = text.find('&'); at != Text::npos; at = text.find('&', at + 2)) {
            if (at + 1 >= text.size() || text[at + 1] != '&') {
                lines.push_back(n);
                break;
            }
        }
    }
    const auto say = [&](int n) { Say(At(n), Message::Ampersand); };
    OneByOne(lines, say, Message::AmpersandsRest);
}

}  // namespace check::rules
