/*
 * Turns findings and the three data files into the Russian text that the tools show. Put prints
 * one finding and gets its place from Where, which in turn builds on PlaceWords, LineWhere and
 * LinesWords; List calls Put for the findings it shows in full. Report joins the file table, the
 * answer key, the findings and the verdict. Nothing is kept between calls: each function builds
 * its string from its arguments and the fixed quiz tables. Line, task and option numbers count
 * from 1 throughout, so 1 is subtracted wherever they index a vector.
 */
#include "Report.h"

#include <algorithm>
#include <sstream>

#include "Messages.h"
#include "Output.h"
#include "QuizTables.h"
#include "String.h"
#include "Text.h"
#include "Tool.h"

namespace check {

namespace fs = std::filesystem;
using quiz::PositionCount;
using quiz::TaskCount;
using quiz::Text;
using tool::Quoted;
using tool::Utf8Of;

namespace {

// Empty text counts as blank too, since the search then finds nothing. Only spaces and tabs are
// skipped.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == Text::npos; }

// One finding as the list shows it.
void Put(std::ostringstream& out, const Finding& finding, const std::string& file) {
    // The finding's own file name wins over the caller's. When both are empty the place is left
    // out as well, because it is printed only after a name.
    const std::string& name = finding.File.empty() ? file : finding.File;
    const Words words = Worded(finding);
    out << "\n" << SeverityWord(finding.Level) << ": ";
    if (!name.empty()) {
        out << name;
        if (const std::string where = Where(finding); !where.empty()) out << ", " << where;
        out << ": ";
    }
    out << words.What << "\n";
    for (const std::string& detail : words.Details) out << "    " << detail << "\n";
    if (!words.ToDo.empty()) out << "  Что сделать: " << words.ToDo << "\n";
    for (const std::string& command : words.Commands)
        out << "      " << tool::Shown(command) << "\n";
}

}  // namespace

// Sorts its own copy, then takes one run of consecutive numbers per pass, from i to j. For {3, 5,
// 6, 7} the second pass has i = 1 and j = 3, which gives "5–7". Duplicates are not merged: {3, 3,
// 4} gives "3, 3–4".
std::string Ranges(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += "–" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

// Singular or plural follows the number of lines, not of ranges. An empty list would leave the
// bare word, so Where returns before calling this with one.
std::string LinesWords(const std::vector<int>& lines) {
    // Appended, not prepended: GCC 14 misreads "строка " + Ranges(lines) (-Warray-bounds).
    std::string word = lines.size() == 1 ? "строка " : "строки ";
    return word += Ranges(lines);
}

// Finds the task whose range holds entry n, as tasks may have different numbers of options. A
// range of 4 to 6 would make entry 5 option 5 - 4 + 1 = 2. An entry outside the ranges gives {0,
// 0}.
std::pair<int, int> VariantPlace(int n) {
    for (int t = 1; t <= TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        if (n >= range.First && n <= range.Last) return {t, n - range.First + 1};
    }
    return {0, 0};
}

std::string PlaceWords(const Place& place) {
    const int n = place.Line;
    switch (place.Kind) {
        case FileKind::Questions:
            return "задание " + std::to_string(n);
        case FileKind::Items:
            // Items lie in one flat list, PositionCount to a task. With five to a task, entry 75
            // gives 74 / 5 + 1 = 15 and 74 % 5 + 1 = 5: the last item of task 15.
            return "задание " + std::to_string((n - 1) / PositionCount + 1) + ", пункт " +
                   std::string(text::ItemLetter((n - 1) % PositionCount + 1));
        case FileKind::Variants: {
            const auto [task, option] = VariantPlace(n);
            return "задание " + std::to_string(task) + ", вариант " + std::to_string(option);
        }
    }
    return {};
}

std::string LineWhere(FileKind kind, int n) {
    return "строка " + std::to_string(n) + " (" + PlaceWords({kind, n}) + ")";
}

// Kind decides what Lines means. When it is set, they are lines of that data file; when it is
// empty, as make::CheckEntries leaves it, they are lines of the description. The two branches word
// them differently.
std::string Where(const Finding& finding) {
    const std::vector<int>& lines = finding.Lines;
    if (finding.Kind) {
        if (lines.empty()) return {};
        // Tested before At, so an open-ended finding is told by its first line even if it also has
        // a place.
        if (finding.Onward) return "строки с " + std::to_string(lines.front());
        if (finding.At) return LineWhere(finding.At->Kind, finding.At->Line);
        return LinesWords(lines);
    }
    // No description line to point at: the generated file is named instead, if the finding has
    // one.
    if (lines.empty()) return finding.MadeFile.empty() ? "" : "файл теста " + finding.MadeFile;
    // Numbers are listed singly here, without ranges: {4, 5, 6} gives "строки 4, 5, 6", where
    // LinesWords would give "строки 4–6".
    std::string where = lines.size() == 1 ? "строка " : "строки ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        where += (i > 0 ? ", " : "") + std::to_string(lines[i]);
    if (!finding.Role.empty()) {
        where += " (" + finding.Role;
        if (finding.At) where += "; в тесте — " + PlaceWords(*finding.At);
        where += ")";
    }
    return where;
}

std::string ProgramMessage(int code) {
    return forms::WithFullStop(forms::String::FromUtf8(quiz::IoErrorMessage(code))).Utf8();
}

// Only faults count towards ListedFaults; notes met on the way are printed without using up the
// limit. The loop stops right after the last permitted fault, so notes behind it go into the
// closing count.
std::string List(const std::vector<Finding>& findings, const std::string& file) {
    std::ostringstream out;
    std::size_t listed = 0;
    // Declared outside the loop because it marks where the listing stopped; the counts below cover
    // just the tail from here. With 22 faults followed by a note, 20 are printed and the tail of 3
    // splits into 2 faults and 1 note.
    auto at = findings.begin();
    for (; at != findings.end() && listed < ListedFaults; ++at) {
        Put(out, *at, file);
        if (at->Problem()) ++listed;
    }
    const auto faults =
        std::count_if(at, findings.end(), [](const Finding& f) { return f.Problem(); });
    const auto notes = (findings.end() - at) - faults;
    if (faults > 0 || notes > 0) {
        out << "\n…и ещё ";
        if (faults > 0) out << faults << " " << text::Plural(faults, "ошибка", "ошибки", "ошибок");
        if (faults > 0 && notes > 0) out << " и ";
        if (notes > 0)
            out << notes << " " << text::Plural(notes, "замечание", "замечания", "замечаний")
                << " к сведению";
        out << ".\n";
    }
    return out.str();
}

int Problems(const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.Problem(); }));
}

std::string KeyTable(const std::array<DataFile, 3>& files) {
    // The array is indexed by FileKind, so files must come in that order. A line beyond those read
    // gives empty text, shown as "(пусто)", which lets the key be printed for a short file; n must
    // be at least 1.
    const auto text = [&](FileKind kind, int n) -> Text {
        const DataFile& file = files[static_cast<std::size_t>(kind)];
        if (n > static_cast<int>(file.Lines.size())) return {};
        return file.Lines[static_cast<std::size_t>(n - 1)].Text;
    };
    const auto shown = [](const Text& t, std::size_t width) {
        return IsBlank(t) ? std::string("(пусто)") : text::Excerpt(t, width);
    };
    std::ostringstream out;
    out << "Ключ ответов: у каждого пункта — строка файла «варианты.txt», где должен стоять "
           "правильный вариант.\n";
    for (int t = 1; t <= TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        out << "\nЗадание " << t << ": " << shown(text(FileKind::Questions, t), 70) << "\n";
        out << "  варианты — строки " << range.First << "–" << range.Last << ":";
        for (int n = range.First; n <= range.Last; ++n) {
            out << (n > range.First ? ";" : "") << " " << n - range.First + 1 << " — "
                << shown(text(FileKind::Variants, n), 30);
        }
        out << "\n";
        // The items take two passes: the first builds every cell and finds the widest, the second
        // pads to that width so that the arrows line up. Width is measured with text::Width rather
        // than size(), as Cyrillic letters take two bytes in UTF-8.
        std::vector<std::string> items;
        std::size_t width = 0;
        for (int p = 1; p <= PositionCount; ++p) {
            // The reverse of the sum in PlaceWords: with five items to a task, item 2 of task 3 is
            // entry 2 * 5 + 2 = 12.
            const Text item = text(FileKind::Items, (t - 1) * PositionCount + p);
            const std::string_view body = text::ItemBody(item, p);
            std::string cell = std::string(text::ItemLetter(p)) + ") " +
                               (IsBlank(body) ? "(пусто)" : text::Excerpt(body, 36));
            width = std::max(width, text::Width(cell));
            items.push_back(std::move(cell));
        }
        for (int p = 1; p <= PositionCount; ++p) {
            const int k = quiz::AnswerKey[t][p];
            const int n = range.First + k - 1;
            const std::string& cell = items[static_cast<std::size_t>(p - 1)];
            out << "  " << cell << std::string(width - text::Width(cell), ' ') << "  → строка " << n
                << " (вариант " << k << "): " << shown(text(FileKind::Variants, n), 40) << "\n";
        }
    }
    return out.str();
}

// A file that failed to open or read outranks any finding, so 2 is settled first. Notes alone
// leave the status at 0.
int ExitCode(const std::array<DataFile, 3>& files, const std::vector<Finding>& findings) {
    if (std::any_of(files.begin(), files.end(),
                    [](const DataFile& file) { return file.OpenError || file.ReadError; })) {
        return 2;
    }
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.Problem(); })
               ? 1
               : 0;
}

std::string Report(const fs::path& folder, const std::array<DataFile, 3>& files,
                   const std::vector<Finding>& findings, bool withKey, Reader reader) {
    std::ostringstream out;
    out << "Проверка теста в папке " << Quoted(Utf8Of(folder)) << "\n\n";
    bool allOpened = true;
    for (const DataFile& file : files) {
        // Pads the name to a column of 14, so names must not be wider than that: the difference is
        // used as a count of spaces.
        out << "  " << file.Name << std::string(14 - text::Width(file.Name), ' ');
        if (file.OpenError) {
            // Only a failure to open withholds the key. After a broken read the key is still built
            // from the lines that arrived.
            allOpened = false;
            out << "не открывается: " << ProgramMessage(*file.OpenError) << "\n";
            continue;
        }
        const int present = file.Present();
        out << present << " " << text::Plural(present, "строка", "строки", "строк") << " из "
            << file.Needed;
        if (file.ExtraLines > 0) {
            out << " (и ещё " << file.ExtraLines << (file.ExtraCountCut ? "+" : "")
                << " после них)";
        }
        if (file.ReadError) out << ", чтение прервалось: " << ProgramMessage(*file.ReadError);
        out << "\n";
    }
    std::string key;
    if (withKey) {
        key = allOpened ? KeyTable(files)
                        : "Ключ ответов будет показан, когда откроются все три файла.\n";
    }
    if (reader == Reader::Console && !key.empty()) out << "\n" << key;

    const int problems = Problems(findings);
    if (!findings.empty()) out << "\nЗамечания\n" << List(findings);
    out << "\n";
    // Asks ExitCode rather than testing the files again, so the verdict agrees with the process's
    // exit status. It comes before the fault count because an unreadable file needs its own
    // wording even when no faults were found.
    if (ExitCode(files, findings) == 2) {
        out << "Итог: тест не готов — программа не сможет прочитать файлы (найдено ошибок: "
            << problems << ").\n";
    } else if (problems > 0) {
        out << "Итог: тест не готов — найдено ошибок: " << problems << ".\n";
    } else {
        out << "Итог: тест готов, ошибок нет.\n";
    }
    if (reader == Reader::Window && !key.empty()) out << "\n\n" << key;
    return out.str();
}

}  // namespace check
