#include "Messages.h"

#include "Guide.h"
#include "Output.h"
#include "Text.h"

namespace check {

namespace {

using tool::Quoted;

// What the entries of a data file are, in the plural: "тексты заданий".
std::string Entries(FileKind kind) {
    switch (kind) {
        case FileKind::Questions:
            return "тексты заданий";
        case FileKind::Items:
            return "пункты";
        case FileKind::Variants:
            return "варианты";
    }
    return {};
}

// What a data file holds, line by line: "по строке на задание, 15 строк".
std::string Expected(FileKind kind) {
    switch (kind) {
        case FileKind::Questions:
            return "по строке на задание, 15 строк";
        case FileKind::Items:
            return "по 5 строк на задание, пункты А–Д по порядку, 75 строк";
        case FileKind::Variants:
            return "варианты всех заданий подряд, 36 строк; сколько у какого задания — "
                   "в " +
                   GuidePath();
    }
    return {};
}

// The values of a finding, read by position: 0 and "" past the end.
struct Reader {
    const Values& With;

    long long Number(std::size_t i) const { return i < With.Numbers.size() ? With.Numbers[i] : 0; }

    std::string Count(std::size_t i) const { return std::to_string(Number(i)); }

    const std::string& Text(std::size_t i) const {
        static const std::string none;
        return i < With.Texts.size() ? With.Texts[i] : none;
    }
};

}  // namespace

std::string SeverityWord(Severity level) {
    return level == Severity::Error ? "Ошибка" : "К сведению";
}

Words Worded(const Finding& finding) {
    const Reader v{finding.With};
    const FileKind kind = finding.Kind.value_or(FileKind::Questions);
    Words words;
    switch (finding.Says) {
        case Message::Written:
            words = {finding.What, finding.Details, finding.ToDo, finding.Commands};
            break;
        case Message::Headers: {
            const std::string entries = Entries(kind);
            words.What = "это заголовки, а не " + entries + " (например, " + Quoted(v.Text(0)) +
                         "): заголовков в файле не бывает, программа читает каждую строку как "
                         "запись, так что " +
                         entries + " после первого заголовка стоят не в своих заданиях.";
            words.ToDo = "Удалите эти строки: в файле только " + entries + ", подряд (" +
                         Expected(kind) + ").";
            break;
        }
        case Message::Ampersand:
            words.What =
                "в тексте одиночный знак «&»: в окне он не виден и подчёркивает следующую "
                "букву.";
            words.ToDo = "Чтобы показать «&», напишите «&&».";
            break;
        case Message::AmpersandsRest:
            words.What = "и в этих строках одиночный «&» не будет виден.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::SameOptions:
            words.What = "у задания " + v.Count(0) + " одинаковые варианты " + Quoted(v.Text(0)) +
                         ": в списке их не различить.";
            words.ToDo = "Сделайте варианты задания разными.";
            break;
        case Message::ExtraWithText: {
            const std::string count = v.Count(1) + (v.Number(2) != 0 ? "+" : "");
            words.What = "в файле больше строк, чем читает программа (" + v.Count(0) + "): ещё " +
                         count + ", первая с текстом — строка " + v.Count(3) +
                         "; программа их не увидит.";
            words.ToDo =
                v.Number(4) != 0
                    ? "Это записи, сдвинутые вниз лишними строками выше (о них сказано выше): "
                      "удалите те, и эти встанут на свои места."
                    : "Если это часть теста, где-то выше текст разбит на лишние строки — каждая "
                      "запись должна занимать одну строку (" +
                          Expected(kind) + "); иначе удалите лишние строки.";
            break;
        }
        case Message::ExtraBlank:
            words.What =
                "в конце файла " + v.Count(0) + (v.Number(1) != 0 ? "+" : "") + " " +
                text::Plural(v.Number(0), "пустая строка", "пустые строки", "пустых строк") +
                "; программа их не читает, это не мешает.";
            break;
        case Message::FontMissing:
            words.What = "шрифта " + Quoted(v.Text(0)) +
                         ", которым окно программы показывает тексты, на этой машине нет: тексты "
                         "измерены шрифтом " +
                         Quoted(v.Text(1)) + ", а у него другие ширины знаков. На машине с " +
                         Quoted(v.Text(0)) +
                         " тексты около края поля могут помещаться иначе, чем сказано здесь.";
#ifndef _WIN32
            words.ToDo =
                "Чтобы проверка мерила так, как покажет окно у учеников, установите "
                "шрифт (в Debian и Ubuntu — пакет fonts-liberation):";
            words.Commands = {"sudo apt install fonts-liberation"};
#endif
            break;
    }
    return words;
}

}  // namespace check
