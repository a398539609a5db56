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
            Add(At(n),
                "в строке стоит знак Ctrl-Z (байт 26): запись кончается на нём, всё, что "
                "после него в этой строке, программа пропустит. Останется: " +
                    Quoted(text::Excerpt(text, 50)) + ".",
                "Удалите этот знак (в редакторе он виден как «→», «^Z» или «SUB»).");
        },
        "и в этих строках знак Ctrl-Z обрывает запись.");
    // Lines that end in a CR alone come as one line with every CR dropped.
    const bool crEnds = !crs.empty() && Present() < file.Needed &&
                        file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs >= 2;
    if (crEnds) {
        const auto crCount = static_cast<long long>(
            file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs);
        rule_ = Rule::LineEnds;
        AddFixable(At(crs.front()),
                   "строки файла разделены одним знаком CR (так сохраняли старые Mac), а программа "
                   "делит строки по LF: она увидит одну длинную строку, склеенную из всех (в ней " +
                       std::to_string(crCount) + " " +
                       text::Plural(crCount, "знак", "знака", "знаков") + " CR).",
                   Repair::LineEnds);
        return false;
    }
    rule_ = Rule::LineEnds;
    OneByOne(
        crs,
        [&](int n) {
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            Add(At(n),
                "в строке " +
                    std::string(line.Notes.LoneCrs == 1 ? "одиночный знак CR" : "знаки CR") +
                    " (байт 13) не перед концом строки: программа выбросит " +
                    (line.Notes.LoneCrs == 1 ? "его" : "их") +
                    ", и текст по обе стороны сольётся: " + Quoted(text::Excerpt(line.Text, 50)) +
                    ".",
                "Удалите этот знак или замените его пробелом.");
        },
        "и в этих строках одиночные знаки CR будут выброшены.");
    return true;
}

}  // namespace check::rules
