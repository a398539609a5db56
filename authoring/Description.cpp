#include "Description.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>

#include "Cp1251.h"
#include "Guide.h"
#include "QuizTables.h"
#include "Text.h"

namespace make {

using quiz::Text;
using text::DecodeUtf8;
using text::EncodeUtf8;

namespace {

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

std::string Numbers(const std::vector<int>& lines) {
    std::string out;
    for (const int line : lines) out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

char32_t Lower(char32_t code) {
    if (code >= U'A' && code <= U'Z') return code + (U'a' - U'A');
    if (code >= U'А' && code <= U'Я') return code + (U'а' - U'А');
    if (code == U'Ё') return U'ё';
    return code;
}

std::u32string_view Trim(std::u32string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// When `line` begins with the words of a keyword (ignoring case, blanks between them), then
// the colon (a task's keyword may carry a number before it: "Задание 3:"), the rest of the
// line after the colon.
std::optional<std::u32string_view> AfterKeyword(std::u32string_view line,
                                                std::initializer_list<std::u32string_view> words,
                                                bool number) {
    std::size_t at = 0;
    bool first = true;
    for (const std::u32string_view word : words) {
        if (!first) {
            const std::size_t from = at;
            while (at < line.size() && IsBlank(line[at])) ++at;
            if (at == from) return std::nullopt;
        }
        first = false;
        if (line.size() - at < word.size()) return std::nullopt;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (Lower(line[at + i]) != word[i]) return std::nullopt;
        }
        at += word.size();
    }
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (number) {
        while (at < line.size() && line[at] >= U'0' && line[at] <= U'9') ++at;
        while (at < line.size() && IsBlank(line[at])) ++at;
    }
    if (at >= line.size() || line[at] != U':') return std::nullopt;
    return line.substr(at + 1);
}

std::optional<std::u32string_view> TaskLine(std::u32string_view line) {
    return AfterKeyword(line, {U"задание"}, true);
}

std::optional<std::u32string_view> WrongLine(std::u32string_view line) {
    return AfterKeyword(line, {U"лишний", U"вариант"}, false);
}

// Whether `text` begins with an item's letter as a teacher writes it: "А)" to "Д)", either
// case.
bool LetterAt(std::u32string_view text) {
    static constexpr std::u32string_view kLetters = U"АБВГДабвгд";
    return text.size() >= 2 && kLetters.find(text[0]) != std::u32string_view::npos &&
           text[1] == U')';
}

std::u32string_view WithoutLetter(std::u32string_view text) {
    if (LetterAt(text)) text = Trim(text.substr(2));
    return text;
}

std::string Hex(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return hex;
}

// Whether `line` begins with `word` (lower case), ignoring case.
bool StartsWithWord(std::u32string_view line, std::u32string_view word) {
    return line.size() >= word.size() &&
           std::equal(word.begin(), word.end(), line.begin(),
                      [](char32_t w, char32_t c) { return Lower(c) == w; });
}

constexpr std::u32string_view Separator = U" = ";

class Reader {
  public:
    Description Read(std::string_view bytes) {
        std::optional<std::u32string> codes = Decode(bytes);
        if (!codes) return Take();
        std::size_t start = 0;
        int line = 1;
        const std::u32string& all = *codes;
        for (std::size_t at = 0; at <= all.size(); ++at) {
            if (at < all.size() && all[at] != U'\r' && all[at] != U'\n') continue;
            Line(line, std::u32string_view(all).substr(start, at - start));
            if (at + 1 < all.size() && all[at] == U'\r' && all[at + 1] == U'\n') ++at;
            start = at + 1;
            ++line;
        }
        Whole();
        return Take();
    }

  private:
    Description Take() {
        std::stable_sort(
            out_.Faults.begin(), out_.Faults.end(),
            [](const check::Finding& a, const check::Finding& b) { return a.Line < b.Line; });
        return std::move(out_);
    }

    void Add(int line, std::string what, std::string todo, std::vector<std::string> details = {}) {
        out_.Faults.push_back(Fault(line, std::move(what), std::move(todo), std::move(details)));
    }

    // The code points of the file, or nothing (and a fault) when its encoding is not one of
    // the two a description may have.
    std::optional<std::u32string> Decode(std::string_view bytes) {
        const std::string save =
            "Сохраните описание в кодировке UTF-8 или Windows-1251 (в Блокноте: «Сохранить "
            "как…», кодировка «UTF-8»).";
        if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
            Add(1, "описание сохранено в кодировке UTF-16, а читается UTF-8 или Windows-1251.",
                save);
            return std::nullopt;
        }
        // The lines of the raw bytes, for the faults that name lines before decoding.
        std::vector<std::string_view> lines;
        for (std::size_t start = 0, at = 0; at <= bytes.size(); ++at) {
            if (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') continue;
            lines.push_back(bytes.substr(start, at - start));
            if (at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n') ++at;
            start = at + 1;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find('\0') != std::string_view::npos) {
                Add(static_cast<int>(i) + 1,
                    "в строке нулевые байты: это не простой текст (или текст в UTF-16 без "
                    "метки).",
                    save);
                return std::nullopt;
            }
        }
        const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
        if (bom) {
            bytes.remove_prefix(3);
            lines.front().remove_prefix(3);
        }
        if (auto codes = text::DecodeUtf8(bytes)) return codes;
        // Not UTF-8 as a whole: Windows-1251, unless some lines are UTF-8 and others not.
        std::vector<int> utf8, other;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            if (std::all_of(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                continue;
            }
            const auto codes = text::DecodeUtf8(line);
            if (codes && std::any_of(codes->begin(), codes->end(), text::IsRussianLetter)) {
                utf8.push_back(static_cast<int>(i) + 1);
            } else if (!codes) {
                other.push_back(static_cast<int>(i) + 1);
            }
        }
        if (bom || !utf8.empty()) {
            const int first = other.front();
            Add(first,
                bom ? "файл начинается с метки UTF-8, но эта строка не в UTF-8."
                    : "строки описания в разных кодировках: в UTF-8 строки " + Numbers(utf8) +
                          ", не в UTF-8 строки " + Numbers(other) + ".",
                "Сохраните описание целиком в одной кодировке: откройте его в редакторе, "
                "исправьте эти строки и сохраните в UTF-8.");
            return std::nullopt;
        }
        return DecodeCp1251(bytes);
    }

    // The text of a line as it goes into the data files, or a fault naming the characters
    // that Windows-1251 lacks.
    std::optional<Text> Encoded(int line, std::u32string_view text) {
        Text bytes;
        if (EncodeCp1251(text, bytes)) return bytes;
        std::vector<std::string> missing;
        std::u32string seen;
        for (const char32_t code : text) {
            if (text::cp1251::Encode(code) >= 0 || seen.find(code) != std::u32string::npos)
                continue;
            seen += code;
            missing.push_back("знак " + Quoted(text::EncodeUtf8(std::u32string(1, code))) + " (" +
                              Hex(code) + ")");
        }
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        Add(line,
            "в строке есть " + list + ", а в кодировке файлов теста (Windows-1251) " +
                (missing.size() == 1 ? "такого знака нет." : "таких знаков нет."),
            "Замените " + std::string(missing.size() == 1 ? "его" : "их") +
                " знаком, который в ней есть: например, «−» — дефисом «-», "
                "«“ ”» — кавычками «« »», эмодзи — словом.");
        return std::nullopt;
    }

    void Line(int n, std::u32string_view raw) {
        const std::u32string_view line = Trim(raw);
        if (line.empty()) return;
        lastLine_ = n;
        if (line.front() == U'#') return;
        if (const auto rest = TaskLine(line)) {
            out_.Tasks.push_back({n, {}, {}, {}});
            tasks_.emplace_back();
            const std::u32string_view text = Trim(*rest);
            if (text.empty()) {
                Add(n, "у задания нет текста: после «Задание:» ничего не написано.",
                    "Напишите текст задания в этой же строке, после двоеточия.");
            } else if (auto bytes = Encoded(n, text)) {
                out_.Tasks.back().Text = std::move(*bytes);
            }
            return;
        }
        if (const auto rest = WrongLine(line)) {
            const std::u32string_view text = Trim(*rest);
            if (out_.Tasks.empty()) {
                Add(n, "лишний вариант стоит раньше первого задания.",
                    "Перенесите строку в задание, к которому он относится (после строки "
                    "«Задание: …»).");
            } else if (text.empty()) {
                Add(n, "у лишнего варианта нет текста.",
                    "Напишите вариант после двоеточия или удалите строку.");
            } else if (auto bytes = Encoded(n, text)) {
                out_.Tasks.back().Wrong.push_back({n, std::move(*bytes)});
            }
            return;
        }
        if (out_.Tasks.empty()) {
            if (outside_++ == 0) {
                Add(n, "строка стоит раньше первого задания: " + Quoted(Utf8(line)) + ".",
                    "Начните задание строкой «Задание: текст задания»; пояснения пишите в "
                    "строках с «#» в начале.");
            }
            return;
        }
        Task& task = out_.Tasks.back();
        const std::size_t split = line.find(Separator);
        const bool noItem =
            split == std::u32string_view::npos && (line == U"=" || line.rfind(U"= ", 0) == 0);
        const bool noAnswer = split == std::u32string_view::npos && line.size() >= 2 &&
                              line.substr(line.size() - 2) == U" =";
        if (split == std::u32string_view::npos && !noItem && !noAnswer) {
            ++tasks_.back().BrokenItems;
            std::string why =
                "в строке пункта нет « = » (пробел, знак равенства, пробел), и не видно, где "
                "пункт, а где его ответ";
            if (StartsWithWord(line, U"задание")) {
                why =
                    "строка начинается словом «Задание», но после него нет двоеточия, и она "
                    "прочитана как пункт без « = »";
            } else if (line.find(U'=') != std::u32string_view::npos) {
                why += ": знак «=» есть, но без пробела с обеих сторон";
            }
            Add(n, why + ": " + Quoted(Utf8(line)) + ".",
                "Напишите пункт и его правильный ответ через « = »: «масса = скалярная "
                "величина».");
            return;
        }
        const std::u32string_view item =
            noItem ? U"" : WithoutLetter(Trim(line.substr(0, noAnswer ? line.size() - 2 : split)));
        const std::u32string_view answer =
            split == std::u32string_view::npos ? U"" : Trim(line.substr(split + Separator.size()));
        if (item.empty() || answer.empty()) {
            ++tasks_.back().BrokenItems;
            Add(n,
                item.empty() ? "у пункта нет текста: перед « = » ничего не написано."
                             : "у пункта нет ответа: после « = » ничего не написано.",
                item.empty() ? "Напишите пункт перед « = »." : "Напишите ответ после « = ».");
            return;
        }
        auto itemBytes = Encoded(n, item);
        auto answerBytes = itemBytes ? Encoded(n, answer) : std::nullopt;
        if (!itemBytes || !answerBytes) {
            ++tasks_.back().BrokenItems;
            return;
        }
        task.Items.push_back({n, std::move(*itemBytes), std::move(*answerBytes)});
    }

    static std::string Utf8(std::u32string_view text) {
        return text::Shorten(text::EncodeUtf8(text), 60);
    }

    // What can be told only of a task or of the description as a whole.
    void Whole() {
        for (std::size_t i = 0; i < out_.Tasks.size(); ++i) {
            const Task& task = out_.Tasks[i];
            const auto& reading = tasks_[i];
            const int items = static_cast<int>(task.Items.size()) + reading.BrokenItems;
            if (items != quiz::PositionCount) {
                Add(task.Line,
                    "в задании " + std::to_string(items) + " " +
                        text::Plural(items, "пункт", "пункта", "пунктов") +
                        ", а в каждом задании их ровно " + std::to_string(quiz::PositionCount) +
                        " (А–Д).",
                    items <= quiz::PositionCount
                        ? "Допишите пункты (строки «пункт = ответ») до пяти."
                    : items >= 2 * quiz::PositionCount && task.Items.size() > 5
                        ? "Похоже, со строки " + std::to_string(task.Items[5].Line) +
                              " начинается следующее задание: поставьте перед ней строку "
                              "«Задание: текст задания»."
                        : "Оставьте пять пунктов; если лишняя строка — это вариант, "
                          "не подходящий ни к одному пункту, напишите её как «Лишний "
                          "вариант: …».");
                continue;  // its items may be another task's: comparing them would mislead
            }
            for (std::size_t a = 0; a < task.Items.size(); ++a) {
                for (std::size_t b = 0; b < a; ++b) {
                    if (task.Items[a].Text != task.Items[b].Text) continue;
                    Add(task.Items[a].Line,
                        "пункт такой же, как в строке " + std::to_string(task.Items[b].Line) +
                            ": " + Quoted(Shown(task.Items[a].Text)) +
                            "; в одном задании ученик их не различит.",
                        "Сделайте пункты задания разными.");
                    break;
                }
            }
            for (std::size_t w = 0; w < task.Wrong.size(); ++w) {
                const WrongOption& wrong = task.Wrong[w];
                const auto answer =
                    std::find_if(task.Items.begin(), task.Items.end(),
                                 [&](const Item& item) { return item.Answer == wrong.Text; });
                const auto before =
                    std::find_if(task.Wrong.begin(), task.Wrong.begin() + static_cast<long>(w),
                                 [&](const WrongOption& o) { return o.Text == wrong.Text; });
                if (answer != task.Items.end()) {
                    Add(wrong.Line,
                        "лишний вариант " + Quoted(Shown(wrong.Text)) +
                            " совпадает с ответом пункта в строке " + std::to_string(answer->Line) +
                            ": вариант не может быть и верным, и лишним.",
                        "Напишите другой лишний вариант или удалите эту строку.");
                } else if (before != task.Wrong.begin() + static_cast<long>(w)) {
                    Add(wrong.Line,
                        "лишний вариант такой же, как в строке " + std::to_string(before->Line) +
                            ": " + Quoted(Shown(wrong.Text)) + ".",
                        "Удалите одну из двух строк или напишите другой вариант.");
                }
            }
        }
        const int count = static_cast<int>(out_.Tasks.size());
        if (count != quiz::TaskCount) {
            std::vector<int> lines;
            lines.reserve(out_.Tasks.size());
            std::transform(out_.Tasks.begin(), out_.Tasks.end(), std::back_inserter(lines),
                           [](const Task& task) { return task.Line; });
            const std::string how = "в описании " + std::to_string(count) + " " +
                                    text::Plural(count, "задание", "задания", "заданий") +
                                    ", а в тесте их ровно " + std::to_string(quiz::TaskCount) + ".";
            if (count > quiz::TaskCount) {
                Add(lines[quiz::TaskCount], how + " Это задание — шестнадцатое.",
                    "Оставьте пятнадцать заданий (строки «Задание:» — " + Numbers(lines) + ").");
            } else {
                Add(count == 0 ? 0 : lastLine_, how,
                    count == 0
                        ? "Начните каждое задание строкой «Задание: текст задания» (см. " +
                              check::GuidePath() + ")."
                        : "Допишите " +
                              (quiz::TaskCount - count == 1
                                   ? std::string("ещё одно задание")
                                   : std::to_string(quiz::TaskCount - count) + " " +
                                         text::Plural(quiz::TaskCount - count, "задание", "задания",
                                                      "заданий")) +
                              " (сейчас задания начинаются в строках " + Numbers(lines) + ").");
            }
        }
    }

    static std::string Shown(const Text& cp1251) {
        return text::Shorten(text::EncodeUtf8(DecodeCp1251(cp1251)), 40);
    }

    struct TaskReading {
        int BrokenItems = 0;
    };

    Description out_;
    std::vector<TaskReading> tasks_;
    int outside_ = 0;
    int lastLine_ = 0;  // the last line that is not blank
};

}  // namespace

bool IsBlank(char32_t code) { return code == U' ' || code == U'\t'; }

bool ItemNeedsLetter(std::u32string_view text) {
    return LetterAt(text) || (!text.empty() && text.front() == U'#') || TaskLine(text) ||
           WrongLine(text);
}

std::u32string DecodeCp1251(std::string_view bytes) {
    std::u32string codes;
    codes.reserve(bytes.size());
    for (const char c : bytes) codes += text::cp1251::Decode(c);
    return codes;
}

bool EncodeCp1251(std::u32string_view codes, std::string& bytes) {
    bytes.clear();
    bytes.reserve(codes.size());
    bool all = true;
    for (const char32_t code : codes) {
        const int byte = text::cp1251::Encode(code);
        if (byte < 0) {
            all = false;
        } else {
            bytes += static_cast<char>(byte);
        }
    }
    return all;
}

check::Finding Fault(int line, std::string what, std::string todo,
                     std::vector<std::string> details) {
    check::Finding finding;
    finding.Of = check::Rule::Description;
    if (line > 0) finding.Lines = {line};
    finding.What = std::move(what);
    finding.Details = std::move(details);
    finding.ToDo = std::move(todo);
    finding.Line = line;
    return finding;
}

Description ReadDescription(std::string_view bytes) { return Reader().Read(bytes); }

}  // namespace make
