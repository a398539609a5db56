#include "Checker.h"

namespace check::rules {

void Checker::Extra() {
    rule_ = Rule::ExtraLines;
    const DataFile& file = *file_;
    if (file.ExtraLines == 0) return;
    const int from = file.Needed + 1;
    const std::string count = std::to_string(file.ExtraLines) + (file.ExtraCountCut ? "+" : "");
    if (file.FirstExtraWithText != 0) {
        Add(From(from),
            "в файле больше строк, чем читает программа (" + std::to_string(file.Needed) +
                "): ещё " + count + ", первая с текстом — строка " +
                std::to_string(file.FirstExtraWithText) + "; программа их не увидит.",
            shifters_ >= file.ExtraWithText
                ? "Это записи, сдвинутые вниз лишними строками выше (о них сказано выше): "
                  "удалите те, и эти встанут на свои места."
                : "Если это часть теста, где-то выше текст разбит на лишние строки — каждая "
                  "запись должна занимать одну строку (" +
                      Expected() + "); иначе удалите лишние строки.");
    } else {
        Add(From(from),
            "в конце файла " + count + " " +
                text::Plural(file.ExtraLines, "пустая строка", "пустые строки", "пустых строк") +
                "; программа их не читает, это не мешает.",
            "", {}, false);
    }
}

}  // namespace check::rules
