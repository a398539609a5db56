#include "Description.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "Cp1251.h"
#include "Encoding.h"
#include "Guide.h"
#include "InOutError.h"
#include "QuizTables.h"
#include "ReadOnlyFile.h"
#include "Text.h"

namespace make {

using quiz::Text;
using text::DecodeUtf8;
using text::EncodeUtf8;
using text::Lower;

namespace {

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

// The positions (bit p - 1 for p = 1..5) that a character written as an item's letter or
// number may stand for: А–Д in either case, the Latin A–E (and A, B read as the Cyrillic А,
// В they look like), the digits 1–5. 0 for any other character.
unsigned MarkerPositions(char32_t code) {
    const char32_t lower = Lower(code);
    if (lower >= U'а' && lower <= U'д') return 1u << (lower - U'а');
    if (lower >= U'a' && lower <= U'e') {
        const unsigned latin = 1u << (lower - U'a');
        return code == U'B' ? latin | (1u << 2) : latin;
    }
    if (code >= U'1' && code <= U'5') return 1u << (code - U'1');
    return 0;
}

bool IsDash(char32_t code) { return code == U'-' || code == U'–' || code == U'—'; }

// The letter or number a teacher may have put at the start of an item.
struct Marker {
    std::size_t Length = 0;  // of the marker and the blanks after it; 0 when there is none
    unsigned Positions = 0;  // as MarkerPositions
    bool Sure = false;       // in brackets: always a marker
    char32_t Close = 0;      // of an unsure one: '.', ':' or '-' (for any dash)
};

Marker MarkerAt(std::u32string_view text) {
    const auto blanksFrom = [&](std::size_t at) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        return at;
    };
    Marker none;
    if (text.size() >= 3 && text[0] == U'(' && MarkerPositions(text[1]) != 0 && text[2] == U')') {
        return {blanksFrom(3), MarkerPositions(text[1]), true, U')'};
    }
    if (text.size() < 2 || MarkerPositions(text[0]) == 0) return none;
    const unsigned positions = MarkerPositions(text[0]);
    if (text[1] == U')') return {blanksFrom(2), positions, true, U')'};
    // Unsure: "А." or "А:" then a blank, or "А -" / "А-" then a blank; and a text after it.
    // A digit only with a full stop: "1:" and "1 -" begin a ratio or a sum.
    const bool digit = text[0] >= U'1' && text[0] <= U'5';
    std::size_t at = 1;
    char32_t close = 0;
    if (text[1] == U'.' || (text[1] == U':' && !digit)) {
        close = text[1];
        at = 2;
    } else if (digit) {
        return none;
    } else {
        at = blanksFrom(1);
        if (at >= text.size() || !IsDash(text[at])) return none;
        close = U'-';
        ++at;
    }
    const std::size_t rest = blanksFrom(at);
    if (rest == at || rest >= text.size()) return none;
    return {rest, positions, false, close};
}

constexpr std::size_t None = std::u32string_view::npos;

bool IsDeviceName([[maybe_unused]] const std::filesystem::path& name) {
#ifdef _WIN32
    const std::wstring wide = name.wstring();
    return IsWindowsDeviceName(std::u32string(wide.begin(), wide.end()));
#else
    return false;
#endif
}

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
        std::stable_sort(out_.Faults.begin(), out_.Faults.end(),
                         [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
        return std::move(out_);
    }

    Finding& Add(Rule rule, int line) {
        Finding& finding = out_.Faults.emplace_back();
        finding.Rule = rule;
        finding.Line = line;
        return finding;
    }

    void Add(Rule rule, int line, int other, std::string text) {
        Finding& finding = Add(rule, line);
        finding.Lines.push_back(other);
        finding.Texts.push_back(std::move(text));
    }

    void Add(Rule rule, int line, std::string text) {
        Add(rule, line).Texts.push_back(std::move(text));
    }

    // The code points of the file, or nothing (and a fault) when its encoding is not one of
    // the two a description may have.
    std::optional<std::u32string> Decode(std::string_view bytes) {
        // Notepad's «Юникод» (and «Юникод big endian»): UTF-16 behind its byte order mark.
        if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
            check::FileEncoding utf16;
            utf16.In = bytes[0] == '\xFF' ? check::Encoding::Utf16Le : check::Encoding::Utf16Be;
            utf16.Bom = true;
            std::u32string codes;
            if (check::ForEachChar(utf16, bytes, [&](char32_t code) { codes += code; })) {
                return codes;
            }
            Add(Rule::Utf16, 1);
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
                Add(Rule::NullBytes, static_cast<int>(i) + 1);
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
        if (bom) {
            Add(Rule::BomNotUtf8, other.front());
            return std::nullopt;
        }
        if (!utf8.empty()) {
            Finding& finding = Add(Rule::MixedEncodings, other.front());
            finding.Lines = std::move(utf8);
            finding.Others = std::move(other);
            return std::nullopt;
        }
        if (const auto encoding = OtherCodePage(lines)) {
            Add(Rule::OtherCodePage, 0).Encoding = *encoding;
            return std::nullopt;
        }
        return text::DecodeCp1251(bytes);
    }

    // The Cyrillic code page other than Windows-1251 that the lines are in, if they are: the
    // one in which more of them begin a task than in Windows-1251, or, when no line begins a
    // task in either, the one the checker's guess names.
    static std::optional<check::Encoding> OtherCodePage(
        const std::vector<std::string_view>& lines) {
        const auto tasks = [&](check::Encoding encoding) {
            return std::count_if(lines.begin(), lines.end(), [&](std::string_view line) {
                return TaskLine(Trim(check::DecodeSingleByte(encoding, line))).has_value();
            });
        };
        const long ours = tasks(check::Encoding::Windows1251);
        std::optional<check::Encoding> best;
        long most = ours;
        for (const check::Encoding encoding : check::OtherCodePages) {
            const long count = tasks(encoding);
            if (count > most) {
                most = count;
                best = encoding;
            }
        }
        if (best || ours > 0) return best;
        const check::Encoding guess = check::TellEncoding(lines).In;
        if (std::find(std::begin(check::OtherCodePages), std::end(check::OtherCodePages), guess) !=
            std::end(check::OtherCodePages)) {
            return guess;
        }
        return std::nullopt;
    }

    // The text of a line as it goes into the data files, or a fault naming the characters
    // that Windows-1251 lacks.
    std::optional<Text> Encoded(int line, std::u32string_view text) {
        Text bytes;
        if (text::EncodeCp1251(text, bytes)) return bytes;
        std::u32string missing;
        for (const char32_t code : text) {
            if (text::cp1251::Encode(code) < 0 && missing.find(code) == std::u32string::npos)
                missing += code;
        }
        Add(Rule::MissingCharacters, line).Codes = std::move(missing);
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
                Add(Rule::EmptyTaskText, n);
            } else if (auto bytes = Encoded(n, text)) {
                out_.Tasks.back().Text = std::move(*bytes);
            }
            return;
        }
        if (const auto rest = WrongLine(line)) {
            const std::u32string_view text = Trim(*rest);
            if (out_.Tasks.empty()) {
                Add(Rule::WrongBeforeTask, n);
            } else if (text.empty()) {
                Add(Rule::EmptyWrong, n);
            } else if (auto bytes = Encoded(n, text)) {
                out_.Tasks.back().Wrong.push_back({n, std::move(*bytes)});
            }
            return;
        }
        if (out_.Tasks.empty()) {
            if (outside_++ == 0) Add(Rule::TextBeforeTask, n, text::EncodeUtf8(line));
            return;
        }
        Task& task = out_.Tasks.back();
        const std::size_t split = SeparatorAt(line);
        const bool noItem =
            split == None && line.front() == U'=' && (line.size() == 1 || IsBlank(line[1]));
        const bool noAnswer = split == None && line.size() >= 2 && line.back() == U'=' &&
                              IsBlank(line[line.size() - 2]);
        if (split == None && !noItem && !noAnswer) {
            ++tasks_.back().BrokenItems;
            const Rule rule = StartsWithWord(line, U"задание") ? Rule::TaskKeywordNoColon
                              : line.find(U'=') != None        ? Rule::EqualsWithoutBlanks
                                                               : Rule::NoSeparator;
            Add(rule, n, text::EncodeUtf8(line));
            return;
        }
        const std::u32string_view written =
            noItem ? U"" : Trim(line.substr(0, noAnswer ? line.size() - 1 : split));
        // An unsure marker is dropped, or named, once the task's items are all read.
        const Marker marker = MarkerAt(written);
        const std::u32string_view item =
            marker.Sure ? Trim(written.substr(marker.Length)) : written;
        const std::u32string_view answer = split == None ? U"" : Trim(line.substr(split + 2));
        if (item.empty() || answer.empty()) {
            ++tasks_.back().BrokenItems;
            Add(item.empty() ? Rule::EmptyItem : Rule::EmptyAnswer, n);
            return;
        }
        auto itemBytes = Encoded(n, item);
        auto answerBytes = itemBytes ? Encoded(n, answer) : std::nullopt;
        if (!itemBytes || !answerBytes) {
            ++tasks_.back().BrokenItems;
            return;
        }
        task.Items.push_back({n, std::move(*itemBytes), std::move(*answerBytes)});
        tasks_.back().Markers.push_back(marker.Sure ? Marker{} : marker);
    }

    // Whether `line` begins with `word` (lower case), ignoring case.
    static bool StartsWithWord(std::u32string_view line, std::u32string_view word) {
        return line.size() >= word.size() &&
               std::equal(word.begin(), word.end(), line.begin(),
                          [](char32_t w, char32_t c) { return Lower(c) == w; });
    }

    // The unsure markers of a task's items: dropped when the five items carry them in the
    // order А to Д, all closed alike; else each kept and named.
    void Markers(Task& task, const std::vector<Marker>& markers) {
        bool series = task.Items.size() == static_cast<std::size_t>(quiz::PositionCount);
        for (std::size_t i = 0; series && i < markers.size(); ++i) {
            series = markers[i].Length > 0 && (markers[i].Positions >> i & 1u) != 0 &&
                     markers[i].Close == markers[0].Close;
        }
        // Items that would be equal without their starts ("1 - 1", "2 - 1", ...) are no series.
        std::unordered_set<std::string_view> rests;
        for (std::size_t i = 0; series && i < markers.size(); ++i) {
            series =
                rests.insert(std::string_view(task.Items[i].Text).substr(markers[i].Length)).second;
        }
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (markers[i].Length == 0) continue;
            Item& item = task.Items[i];
            if (series) {
                // One byte a character: the marker's length is its length in the bytes.
                item.Text.erase(0, markers[i].Length);
            } else {
                Add(Rule::LetterKept, item.Line,
                    text::EncodeUtf8(
                        Trim(text::DecodeCp1251(item.Text.substr(0, markers[i].Length)))));
            }
        }
    }

    // What can be told only of a task or of the description as a whole.
    void Whole() {
        for (std::size_t i = 0; i < out_.Tasks.size(); ++i) {
            Task& task = out_.Tasks[i];
            const TaskReading& reading = tasks_[i];
            Markers(task, reading.Markers);
            const int items = static_cast<int>(task.Items.size()) + reading.BrokenItems;
            if (items != quiz::PositionCount) {
                Finding& finding = Add(Rule::ItemCount, task.Line);
                finding.Count = items;
                if (items >= 2 * quiz::PositionCount && task.Items.size() > 5) {
                    finding.Lines.push_back(task.Items[5].Line);
                }
                continue;  // its items may be another task's: comparing them would mislead
            }
            std::unordered_map<std::string_view, int> seen;  // an item's text: its line
            for (const Item& item : task.Items) {
                const auto [at, first] = seen.emplace(item.Text, item.Line);
                if (!first) Add(Rule::SameItem, item.Line, at->second, Shown(item.Text));
            }
            std::unordered_map<std::string_view, int> answers, wrong;
            for (const Item& item : task.Items) answers.emplace(item.Answer, item.Line);
            for (const WrongOption& option : task.Wrong) {
                if (const auto answer = answers.find(option.Text); answer != answers.end()) {
                    Add(Rule::WrongIsAnswer, option.Line, answer->second, Shown(option.Text));
                } else if (const auto [at, first] = wrong.emplace(option.Text, option.Line);
                           !first) {
                    Add(Rule::SameWrong, option.Line, at->second, Shown(option.Text));
                }
            }
        }
        const int count = static_cast<int>(out_.Tasks.size());
        if (count != quiz::TaskCount) {
            Finding& finding =
                Add(Rule::TaskCount, count == 0                ? 0
                                     : count > quiz::TaskCount ? out_.Tasks[quiz::TaskCount].Line
                                                               : lastLine_);
            finding.Count = count;
            for (const Task& task : out_.Tasks) finding.Lines.push_back(task.Line);
        }
    }

    static std::string Shown(const Text& cp1251) {
        return text::EncodeUtf8(text::DecodeCp1251(cp1251));
    }

    struct TaskReading {
        int BrokenItems = 0;
        std::vector<Marker> Markers;  // of its items, in order: none when a sure one was dropped
    };

    Description out_;
    std::vector<TaskReading> tasks_;
    int outside_ = 0;
    int lastLine_ = 0;  // the last line that is not blank
};

}  // namespace

bool IsBlank(char32_t code) { return code == U' ' || code == U'\t' || code == U'\u00A0'; }

std::size_t SeparatorAt(std::u32string_view line) {
    for (std::size_t at = 1; at + 1 < line.size(); ++at) {
        if (line[at] == U'=' && IsBlank(line[at - 1]) && IsBlank(line[at + 1])) return at - 1;
    }
    return None;
}

bool ItemNeedsLetter(std::u32string_view text) {
    return MarkerAt(text).Length > 0 || (!text.empty() && text.front() == U'#') || TaskLine(text) ||
           WrongLine(text);
}

bool IsWindowsDeviceName(std::u32string_view name) {
    name = name.substr(0, name.find(U'.'));
    while (!name.empty() && name.back() == U' ') name.remove_suffix(1);
    std::u32string upper;
    for (const char32_t code : name) upper += code >= U'a' && code <= U'z' ? code - 32 : code;
    if (upper == U"CON" || upper == U"PRN" || upper == U"AUX" || upper == U"NUL") return true;
    return upper.size() == 4 && (upper.rfind(U"COM", 0) == 0 || upper.rfind(U"LPT", 0) == 0) &&
           upper[3] >= U'1' && upper[3] <= U'9';
}

bool IsProblem(Rule rule) { return rule != Rule::LetterKept; }

bool HasProblems(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return IsProblem(finding.Rule); });
}

DescriptionFile ReadDescriptionFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    DescriptionFile file;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (IsDeviceName(path.filename())) {
        file.Fault = FileFault::DeviceName;
        return file;
    }
    if (status.type() == fs::file_type::not_found) {
        file.Fault = FileFault::Missing;
        return file;
    }
    if (status.type() == fs::file_type::directory) {
        file.Fault = FileFault::Folder;
        return file;
    }
    if (status.type() != fs::file_type::regular && status.type() != fs::file_type::unknown &&
        status.type() != fs::file_type::none) {
        file.Fault = FileFault::NotAFile;
        file.Type = status.type();
        return file;
    }
    try {
        // Opening never waits, and takes nothing but a regular file (a disk file on Windows).
        quiz::ReadOnlyFile in(path.c_str());
        for (std::string_view piece = in.Read(); !piece.empty(); piece = in.Read()) {
            file.Bytes += piece;
        }
    } catch (const quiz::EInOutError& e) {
        file.Bytes.clear();
        file.Fault = e.ErrorCode() == quiz::ReadFaultCode       ? FileFault::ReadFailed
                     : e.ErrorCode() == 2 || e.ErrorCode() == 3 ? FileFault::Missing
                                                                : FileFault::Denied;
    }
    return file;
}

check::Finding Fault(int line) {
    check::Finding finding;
    finding.Of = check::Rule::Description;
    if (line > 0) finding.Lines = {line};
    finding.Line = line;
    return finding;
}

Description ReadDescription(std::string_view bytes) { return Reader().Read(bytes); }

}  // namespace make
