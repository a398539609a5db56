#include "Checker.h"

namespace check::rules {

namespace {

// Whether the window shows byte `c` of Windows-1251 as a box (or not at all): the control
// characters, but for the few that the line rules take (LF, CR, Ctrl-Z), the tab, which shows
// as a gap, and NUL, which is told of as a sign that the file is not plain text; and 0x98,
// which the code page leaves unassigned.
constexpr std::array<bool, 256> ShownAsBoxTable = [] {
    std::array<bool, 256> table{};
    for (int byte = 1; byte < 0x20; ++byte) table[static_cast<std::size_t>(byte)] = true;
    for (const int byte : {9, 10, 13, 26}) table[static_cast<std::size_t>(byte)] = false;
    table[0x7F] = table[0x98] = true;
    return table;
}();

bool ShownAsBox(char c) { return ShownAsBoxTable[static_cast<unsigned char>(c)]; }

}  // namespace

void Checker::ControlCharacters() {
    rule_ = Rule::ControlCharacters;
    const DataFile& file = *file_;
    const std::vector<int> controls = LinesWhere([](const Line& line) {
        bool box = false;
        for (const char c : line.Text) box |= ShownAsBox(c);  // no branch: fast on megabytes
        return box;
    });
    const std::vector<int> tabs =
        LinesWhere([](const Line& line) { return line.Text.find('\t') != Text::npos; });
    const auto text = [&](int n) -> const Text& {
        return file.Lines[static_cast<std::size_t>(n - 1)].Text;
    };
    OneByOne(
        controls,
        [&](int n) {
            const Text& line = text(n);
            const auto at = static_cast<std::size_t>(
                std::find_if(line.begin(), line.end(), ShownAsBox) - line.begin());
            const auto byte = static_cast<unsigned char>(line[at]);
            const std::size_t from = at > 20 ? at - 20 : 0;
            Say(At(n), Message::Control,
                {{byte, static_cast<long long>(at) + 1},
                 {text::Excerpt(line, 50),
                  text::Printable(std::string_view(line).substr(from, at - from))}});
        },
        Message::ControlsRest);
    rule_ = Rule::Tabs;
    OneByOne(
        tabs,
        [&](int n) {
            const Text& line = text(n);
            const std::size_t at = line.find('\t');
            Say(At(n), Message::Tab, {{static_cast<long long>(at) + 1}, {text::Excerpt(line, 50)}});
        },
        Message::TabsRest);
}

}  // namespace check::rules
