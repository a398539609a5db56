#include "Checker.h"

namespace check::rules {

namespace {

// The text an entry shows, judged empty or not.
bool ShowsNothing(FileKind kind, int n, const Text& text) {
    if (kind == FileKind::Items) return IsBlank(text::ItemBody(text, (n - 1) % PositionCount + 1));
    return IsBlank(text);
}

// The entries 1..Needed of `lines` grouped by task, for a list of what is empty.
std::vector<std::string> ByTask(FileKind kind, const std::vector<int>& lines) {
    std::vector<std::string> out;
    if (kind == FileKind::Questions) {
        out.push_back((lines.size() == 1 ? "задание " : "задания ") + Ranges(lines));
        return out;
    }
    // Task -> the numbers (letters or options) within it, then tasks of equal sets merged.
    std::map<int, std::vector<int>> within;
    for (const int n : lines) {
        if (kind == FileKind::Items) {
            within[(n - 1) / PositionCount + 1].push_back((n - 1) % PositionCount + 1);
        } else {
            const auto [task, option] = VariantPlace(n);
            within[task].push_back(option);
        }
    }
    // A task all of whose items or options are listed.
    const auto whole = [&](const std::pair<const int, std::vector<int>>& task) {
        const int count = kind == FileKind::Items ? PositionCount : quiz::OptionCounts[task.first];
        return static_cast<int>(task.second.size()) == count;
    };
    const auto same = [&](const auto& a, const auto& b) {
        return whole(a) ? whole(b) : a.second == b.second;
    };
    for (auto at = within.begin(); at != within.end();) {
        auto last = at;
        std::vector<int> tasks{at->first};
        while (std::next(last) != within.end() && std::next(last)->first == last->first + 1 &&
               same(*at, *std::next(last))) {
            ++last;
            tasks.push_back(last->first);
        }
        const std::vector<int>& numbers = at->second;
        std::vector<int> taskLines;
        for (const int n : lines) {
            const int task =
                kind == FileKind::Items ? (n - 1) / PositionCount + 1 : VariantPlace(n).first;
            if (task >= tasks.front() && task <= tasks.back()) taskLines.push_back(n);
        }
        std::string what;
        if (whole(*at)) {
            what = kind == FileKind::Items ? "все пункты" : "все варианты";
        } else if (kind == FileKind::Items) {
            what = numbers.size() == 1 ? "пункт " : "пункты ";
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                what += (i > 0 ? ", " : "") + std::string(text::ItemLetter(numbers[i]));
            }
        } else {
            what = (numbers.size() == 1 ? "вариант " : "варианты ") + Ranges(numbers);
        }
        out.push_back((tasks.size() == 1 ? "задание " : "задания ") + Ranges(tasks) + ": " + what +
                      " (" + LinesWords(taskLines) + ")");
        at = std::next(last);
    }
    return out;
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
        Add(Many(blank),
            "пустые строки между записями: программа не пропускает пустые строки, а читает "
            "каждую как запись, так что всё, что ниже первой из них, сдвинуто вниз, а " +
                std::to_string(file.ExtraWithText) + " " +
                text::Plural(file.ExtraWithText, "строка", "строки", "строк") +
                " с текстом ушли за последнюю строку, которую она читает (" +
                std::to_string(file.Needed) + ").",
            "Удалите пустые строки между записями: записи идут подряд, без пустых строк (" +
                Expected() + ").",
            ByTask(file.Kind, blank));
        std::erase_if(empty,
                      [&](int n) { return std::binary_search(blank.begin(), blank.end(), n); });
    }
    if (!missing.empty() && !file.ReadError) {
        const std::string kind = file.Kind == FileKind::Questions ? "тексты заданий"
                                 : file.Kind == FileKind::Items   ? "пункты"
                                                                  : "варианты";
        std::vector<std::string> details = ByTask(file.Kind, missing);
        std::string todo = "Допишите недостающие строки (" + Expected() + ").";
        if (present > 0) {
            // A line lost in the middle shifts every later entry: appended at the end, the
            // missing lines would leave them shifted.
            todo +=
                " Пропущенная строка может быть где угодно, не обязательно в конце: тогда "
                "все записи после неё стоят на строку выше, чем надо, в чужих заданиях. "
                "Найдите по заданиям выше, с какого места тексты перестают подходить друг "
                "к другу, и впишите пропущенное там.";
            const std::vector<std::string> tasks = TasksAtAGlance();
            details.insert(details.end(), tasks.begin(), tasks.end());
        }
        rule_ = Rule::Missing;
        Add(Many(missing),
            (present == 0 ? std::string("файл пустой")
                          : "в файле " + std::to_string(present) + " " +
                                text::Plural(present, "строка", "строки", "строк")) +
                ", а программа читает " + std::to_string(file.Needed) +
                ": этих строк нет, и пустыми останутся " + kind + ":",
            todo, details);
    }
    if (!empty.empty()) {
        const std::string what = file.Kind == FileKind::Questions
                                     ? "пустые строки: у этих заданий не будет текста:"
                                 : file.Kind == FileKind::Items
                                     ? "у этих пунктов нет текста (пустая строка или только буква):"
                                     : "пустые строки: эти варианты в списке будут пустыми:";
        rule_ = Rule::Empty;
        Add(Many(empty), what, "Впишите тексты в эти строки.", ByTask(file.Kind, empty));
    }
}

}  // namespace check::rules
