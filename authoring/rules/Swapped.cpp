#include "Checker.h"

namespace check::rules {

bool Checker::Swapped() {
    const DataFile& items = files_[static_cast<std::size_t>(FileKind::Items)];
    const DataFile& variants = files_[static_cast<std::size_t>(FileKind::Variants)];
    if (items.OpenError || variants.OpenError) return false;
    // The share of the lines with text that begin with an item's letter.
    const auto lettered = [](const DataFile& file) {
        int withText = 0, withLetter = 0;
        for (const Line& line : file.Lines) {
            if (line.Notes.PastEnd || IsBlank(line.Text)) continue;
            ++withText;
            for (int p = 1; p <= PositionCount; ++p) {
                if (line.Text.rfind(ItemPrefix(p), 0) == 0) {
                    ++withLetter;
                    break;
                }
            }
        }
        return withText < 5 ? -1.0 : static_cast<double>(withLetter) / withText;
    };
    const double inVariants = lettered(variants);
    const double inItems = lettered(items);
    if (inVariants < 0.6 || inItems < 0 || inItems > 0.2) return false;
    file_ = &items;
    rule_ = Rule::Swapped;
    Add({},
        "файлы " + Quoted(items.Name) + " и " + Quoted(variants.Name) +
            ", похоже, перепутаны: строки " + Quoted(variants.Name) +
            " начинаются с букв пунктов («А) », «Б) »…), а в " + Quoted(items.Name) +
            " таких почти нет. Программа покажет пункты в списках вариантов, а варианты — "
            "на месте пунктов. Тексты этих двух файлов проверены не были.",
        "Поменяйте имена этих двух файлов местами (через третье имя: " + Quoted(items.Name) +
            " → «x.txt», " + Quoted(variants.Name) + " → " + Quoted(items.Name) + ", «x.txt» → " +
            Quoted(variants.Name) + ") и запустите проверку ещё раз.");
    file_ = nullptr;
    return true;
}

}  // namespace check::rules
