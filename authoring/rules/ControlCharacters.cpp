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

// The usual name of a control character.
std::string ControlName(unsigned char byte) {
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                        "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                        "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (byte < 0x20) return names[byte];
    if (byte == 0x7F) return "DEL";
    return "0x98 (в Windows-1251 это не буква и не знак)";
}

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
            Add(At(n),
                "в тексте управляющий знак " + ControlName(byte) + " (байт " +
                    std::to_string(byte) + ", " + std::to_string(at + 1) +
                    "-й знак строки): в окне на его месте будет квадратик или пустое место. "
                    "Текст: " +
                    Quoted(text::Excerpt(line, 50)) + ".",
                at == 0
                    ? "Удалите этот знак: он стоит в самом начале строки."
                    : "Удалите этот знак: он стоит сразу после " +
                          Quoted(text::Printable(std::string_view(line).substr(from, at - from))) +
                          " (в редакторе он может быть не виден).");
        },
        "и в этих строках управляющие знаки, которые окно покажет квадратиками.");
    rule_ = Rule::Tabs;
    OneByOne(
        tabs,
        [&](int n) {
            const Text& line = text(n);
            const std::size_t at = line.find('\t');
            Add(At(n),
                "в тексте знак табуляции (Tab, " + std::to_string(at + 1) + "-й знак строки): " +
                    (file.Kind == FileKind::Variants
                         ? "в поле выбора и в списке он покажется не пробелом, а пропуском "
                           "другой ширины или квадратиком, смотря по системе"
                         : "окно покажет его не пробелом, а пропуском до следующей позиции "
                           "табуляции (до восьми знаков шириной)") +
                    ". Текст: " + Quoted(text::Excerpt(line, 50)) + ".",
                "Замените знаки табуляции в этой строке пробелами.");
        },
        "и в этих строках есть знаки табуляции.");
}

}  // namespace check::rules
