#include "Check.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "Cp1251.h"
#include "Encoding.h"
#include "Guide.h"
#include "Output.h"
#include "QuizTables.h"
#include "ReadOnlyFile.h"
#include "String.h"
#include "Text.h"
#include "Tool.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace check {

namespace fs = std::filesystem;
using quiz::PositionCount;
using quiz::TaskCount;
using quiz::Text;

namespace {

// How many lines past the last one read are counted before the checker stops looking.
constexpr int ExtraLineLimit = 100000;
// How many lines with the same remark are reported one by one; the rest are summed up.
constexpr int SameRemarkLimit = 5;

const char* const Letters[] = {"А", "Б", "В", "Г", "Д"};
const char32_t LetterCodes[] = {U'А', U'Б', U'В', U'Г', U'Д'};

using tool::Utf8Of;

// An outside text (a name, an excerpt) in quotes, its line breaks and controls as visible marks.
std::string Quoted(const std::string& text) { return "«" + tool::Shown(text) + "»"; }

// The program's own error message for an I/O error code, as its error box shows it.
std::string ProgramMessage(int code) {
    return forms::WithFullStop(forms::String::FromUtf8(quiz::IoErrorMessage(code))).Utf8();
}

// "3, 5–7" for {3, 5, 6, 7}.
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

std::string LinesWord(const std::vector<int>& lines) {
    std::string word = lines.size() == 1 ? "строка " : "строки ";
    return word += Ranges(lines);
}

// The task of an entry of the options file (1..36), and the option's number within it.
std::pair<int, int> VariantPlace(int n) {
    for (int t = 1; t <= TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        if (n >= range.First && n <= range.Last) return {t, n - range.First + 1};
    }
    return {0, 0};
}

// Where line n of a data file stands in the test.
std::string Where(FileKind kind, int n) {
    std::string where = "строка " + std::to_string(n);
    switch (kind) {
        case FileKind::Questions:
            return where + " (задание " + std::to_string(n) + ")";
        case FileKind::Items:
            return where + " (задание " + std::to_string((n - 1) / PositionCount + 1) + ", пункт " +
                   Letters[(n - 1) % PositionCount] + ")";
        case FileKind::Variants: {
            const auto [task, option] = VariantPlace(n);
            return where + " (задание " + std::to_string(task) + ", вариант " +
                   std::to_string(option) + ")";
        }
    }
    return where;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == Text::npos; }

// The prefix that item p's line begins with: "А) " for p = 1, in Windows-1251.
std::string ItemPrefix(int p) {
    return std::string(1, static_cast<char>(forms::cp1251::Encode(LetterCodes[p - 1]))) + ") ";
}

// An item's text without its letter and the blanks around it.
std::string_view ItemBody(std::string_view text, int p) {
    const std::string prefix = ItemPrefix(p);
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    return text;
}

// The text an entry shows, judged empty or not.
bool ShowsNothing(FileKind kind, int n, const Text& text) {
    if (kind == FileKind::Items) return IsBlank(ItemBody(text, (n - 1) % PositionCount + 1));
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
                what += (i > 0 ? ", " : "") + std::string(Letters[numbers[i] - 1]);
            }
        } else {
            what = (numbers.size() == 1 ? "вариант " : "варианты ") + Ranges(numbers);
        }
        out.push_back((tasks.size() == 1 ? "задание " : "задания ") + Ranges(tasks) + ": " + what +
                      " (" + LinesWord(taskLines) + ")");
        at = std::next(last);
    }
    return out;
}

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

// Whether a line is only a task's header: «Задание 3», «Вопрос №3:», «Задача 12.».
bool IsHeader(std::string_view text) {
    if (text.size() > 40) return false;
    const std::optional<std::u32string> decoded = DecodeUtf8(Printable(text));
    if (!decoded) return false;
    std::u32string line;
    for (char32_t c : *decoded) {
        if (c >= U'А' && c <= U'Я') c += 0x20;
        if (c >= U'A' && c <= U'Z') c += 0x20;
        line += c;
    }
    std::size_t at = 0;
    const auto blanks = [&] {
        while (at < line.size() && (line[at] == U' ' || line[at] == U'\x2409')) ++at;
    };
    blanks();
    constexpr std::u32string_view kHeaders[] = {U"задание", U"вопрос", U"задача", U"task"};
    const auto* const header = std::find_if(
        std::begin(kHeaders), std::end(kHeaders),
        [&](std::u32string_view h) { return std::u32string_view(line).substr(at, h.size()) == h; });
    bool word = header != std::end(kHeaders);
    if (word) at += header->size();
    blanks();
    if (at < line.size() && line[at] == U'№') {
        ++at;
        word = true;
        blanks();
    }
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= U'0' && line[at] <= U'9') ++at;
    if (!word || at == digits || at - digits > 2) return false;
    if (at < line.size() && (line[at] == U'.' || line[at] == U':' || line[at] == U')')) ++at;
    blanks();
    return at == line.size();
}

// The text with its first letter in lower case, for a sentence that goes on after a comma.
std::string Lowered(const std::string& sentence) {
    std::optional<std::u32string> codes = DecodeUtf8(sentence);
    if (!codes || codes->empty()) return sentence;
    char32_t& c = codes->front();
    if (c >= U'А' && c <= U'Я') c += 0x20;
    return EncodeUtf8(*codes);
}

// Whether a file's name ends in the extension of a document that is not plain text.
bool IsDocumentName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    constexpr std::string_view kDocuments[] = {"doc", "docx", "rtf", "odt", "pdf", "wps"};
    return std::find(std::begin(kDocuments), std::end(kDocuments), extension) !=
           std::end(kDocuments);
}

// The beginning of a line of a file in `encoding` as an editor that reads it right shows it:
// at most `width` characters, "…" after them when there are more. Only that much is decoded.
std::string Meant(const FileEncoding& encoding, std::string_view line, std::size_t width) {
    FileEncoding plain = encoding;
    plain.Bom = false;  // a line, not the file
    std::u32string text;
    // Enough bytes for width + 1 characters in any of the encodings (UTF-8 takes up to 4, or 8
    // under a Western code page, UTF-16 4).
    ForEachChar(plain, line.substr(0, 8 * (width + 1)), [&](char32_t c) {
        if (text.size() <= width) text += c;
    });
    return Shorten(EncodeUtf8(text), width);
}

// The beginning of line `n` of a file in `encoding` as its author wrote it, for a list that
// helps to find one's way in the file: as the window shows it when the program reads the file
// right, decoded from its own encoding otherwise (UTF-16 has no lines to show).
std::string AsWritten(const FileEncoding& encoding, std::string_view line, int n,
                      std::size_t width) {
    if (encoding.Readable() || encoding.In == check::Encoding::Utf16Le ||
        encoding.In == check::Encoding::Utf16Be)
        return Excerpt(line, width);
    if (n == 1 && encoding.Bom) line.remove_prefix(std::min<std::size_t>(3, line.size()));
    return Meant(encoding, line, width);
}

class Checker {
  public:
    Checker(fs::path folder, const std::array<DataFile, 3>& files, Window* window)
        : folder_(std::move(folder)), files_(files), window_(window) {}

    // Checks one file; `contents` false leaves what its lines say unchecked.
    void File(const DataFile& file, bool firstFailure, bool contents) {
        file_ = &file;
        shifters_ = 0;
        const std::size_t first = findings_.size();
        if (file.OpenError) return NotOpened(firstFailure);
        if (file.ReadError) {
            const int line = static_cast<int>(file.Lines.size()) + 1;
            Add(Where(file.Kind, line),
                "файл не дочитывается: на этой строке чтение прервалось с ошибкой " +
                    Quoted(ProgramMessage(*file.ReadError)) + ", и программа покажет её.",
                "Скопируйте файл заново (с другого носителя) и запустите проверку ещё раз.");
        }
        if (!contents || Document()) return;
        const Coding coding = Encoding();
        if (coding == Coding::Unreadable) return;  // every remark would be about garbled bytes
        const bool lines = LineRules();
        // What the texts say is worth a remark only when they are Windows-1251 text in lines.
        const bool texts = lines && coding == Coding::Windows1251;
        if (texts) Headers();
        // Lines ended by a CR alone are all there, read as one: nothing is missing.
        if (lines) Shape();
        if (texts) {
            ControlCharacters();
            // Lines that shift the items put every later letter out of place: one remark.
            if (file.Kind == FileKind::Items && shifters_ == 0) ItemLetters();
            if (file.Kind != FileKind::Variants) Ampersands();
            if (file.Kind == FileKind::Variants) SameOptions();
            Fit();
        }
        Extra();
        // The file's remarks in the order of its lines, those about the whole file first.
        std::stable_sort(findings_.begin() + static_cast<std::ptrdiff_t>(first), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
    }

    std::vector<Finding> Take() { return std::move(findings_); }

    // Tells when the items' and the options' files have each other's names: the options' file
    // has the items' letters, the items' file has none. Their texts are then not checked.
    bool Swapped() {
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
        Add("",
            "файлы " + Quoted(items.Name) + " и " + Quoted(variants.Name) +
                ", похоже, перепутаны: строки " + Quoted(variants.Name) +
                " начинаются с букв пунктов («А) », «Б) »…), а в " + Quoted(items.Name) +
                " таких почти нет. Программа покажет пункты в списках вариантов, а варианты — "
                "на месте пунктов. Тексты этих двух файлов проверены не были.",
            "Поменяйте имена этих двух файлов местами (через третье имя: " + Quoted(items.Name) +
                " → «x.txt», " + Quoted(variants.Name) + " → " + Quoted(items.Name) +
                ", «x.txt» → " + Quoted(variants.Name) + ") и запустите проверку ещё раз.");
        file_ = nullptr;
        return true;
    }

    // Once, when texts were measured in another face than the window asks for first here:
    // their widths are then not those of a machine that has it.
    void Font() {
        if (window_ == nullptr) return;
        const forms::MeasuringFont font = window_->Font();
        if (!font.WantedMissing || font.Face.IsEmpty()) return;
        file_ = nullptr;
        Finding& finding =
            Add("",
                "шрифта " + Quoted(font.Wanted.Utf8()) +
                    ", которым окно программы показывает тексты, на этой машине нет: тексты "
                    "измерены шрифтом " +
                    Quoted(font.Face.Utf8()) + ", а у него другие ширины знаков. На машине с " +
                    Quoted(font.Wanted.Utf8()) +
                    " тексты около края поля могут помещаться иначе, чем сказано здесь.",
                "", {}, false);
#ifndef _WIN32
        finding.ToDo =
            "Чтобы проверка мерила так, как покажет окно у учеников, установите "
            "шрифт (в Debian и Ubuntu — пакет fonts-liberation):";
        finding.Commands = {"sudo apt install fonts-liberation"};
#else
        (void)finding;
#endif
    }

  private:
    // The font the texts are measured in, for a remark: "шрифт «Liberation Sans» 11 пикс.",
    // after `before`; "" when not known.
    std::string FontWords(const std::string& before) {
        if (window_ == nullptr) return {};
        const forms::MeasuringFont font = window_->Font();
        if (font.Face.IsEmpty()) return {};
        return before + "шрифт " + Quoted(font.Face.Utf8()) + " " + std::to_string(font.PixelSize) +
               " пикс.";
    }

    Finding& Add(std::string where, std::string what, std::string todo,
                 std::vector<std::string> details = {}, bool problem = true) {
        const std::size_t digit = where.find_first_of("0123456789");
        Finding finding;
        finding.File = file_ == nullptr ? std::string() : file_->Name;
        finding.Line = digit == std::string::npos ? 0 : std::stoi(where.substr(digit));
        finding.Where = std::move(where);
        finding.What = std::move(what);
        finding.Details = std::move(details);
        finding.ToDo = std::move(todo);
        finding.Problem = problem;
        findings_.push_back(std::move(finding));
        return findings_.back();
    }

    // Lines of the file that the program reads and that exist.
    int Present() const { return file_->Present(); }

    // The numbers of the lines read (1 on) for which `holds(line)` is true.
    template <class Holds>
    std::vector<int> LinesWhere(const Holds& holds) const {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < file_->Lines.size(); ++i)
            if (holds(file_->Lines[i])) numbers.push_back(static_cast<int>(i) + 1);
        return numbers;
    }

    void NotOpened(bool firstFailure) {
        const DataFile& file = *file_;
        const std::string message = Quoted(ProgramMessage(*file.OpenError));
        const std::string name = Quoted(file.Name);
        std::vector<std::string> details;
        std::vector<std::string> commands;
        std::string what;
        std::string todo;
        const std::string notAFile = NotAFile(file.Type);
        if (!notAFile.empty()) {
            what = "под этим именем в папке лежит не файл, а " + notAFile + "; программа скажет " +
                   message;
            todo = file.Type == fs::file_type::directory
                       ? "Переименуйте папку " + name +
                             " или уберите её отсюда и положите на её "
                             "место файл " +
                             name + " с текстами."
                       : "Уберите " + name +
                             " (это не файл с текстом) и положите на его место "
                             "файл " +
                             name + " с текстами.";
        } else if (*file.OpenError == 2) {
            what = "файла нет в папке " + Quoted(Utf8Of(folder_)) + "; программа скажет " + message;
        } else {
            what = "файл не открывается; программа скажет " + message;
        }
        what += firstFailure ? " и откроет окно без заданий."
                             : " (о нём — после того файла, что отсутствует раньше).";
        if (todo.empty()) {
            const std::vector<std::pair<std::string, std::string>> near = NearNames();
            for (const auto& [nearName, why] : near)
                details.push_back("рядом есть " + Quoted(nearName) + ": " + why);
            const std::vector<fs::path> below =
                *file.OpenError == 2 ? InSubfolders() : std::vector<fs::path>();
            if (!near.empty() && IsDocumentName(near.front().first)) {
                // A document renamed would still be a document: it is saved as text instead.
                todo = "Откройте " + Quoted(near.front().first) +
                       " в его редакторе (Word, LibreOffice) и сохраните как простой текст: "
                       "«Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка "
                       "«Кириллица (Windows)», имя " +
                       name + ".";
            } else if (!near.empty()) {
                todo = "Переименуйте " + Quoted(near.front().first) + " в " + name +
                       " (буквы и расширение — точно так)." + InExplorer(near.front().first);
            } else if (!below.empty()) {
                const std::string sub = Utf8Of(below.front());
                details.push_back("файл " + name + " есть во вложенной папке " + Quoted(sub) +
                                  ": программа ищет файлы прямо в папке, откуда её запускают, "
                                  "а не в папках внутри неё");
                todo = "Запускайте программу из папки " + Quoted(sub) +
                       " (или переложите файлы оттуда сюда). Проверить ту папку:";
                commands.push_back(CheckerCommand() + " " + CommandPath(sub));
            } else if (*file.OpenError == 5) {
                todo = ReadRight(commands);
            } else {
                todo = "Положите в папку файл " + name +
                       " (имя — русскими буквами, как здесь, с расширением .txt).";
            }
        }
        Add("", what, todo, details).Commands = std::move(commands);
    }

    // What lies under a data file's name that is not a file, or "".
    static std::string NotAFile(fs::file_type type) {
        switch (type) {
            case fs::file_type::directory:
                return "папка";
            case fs::file_type::fifo:
                return "именованный канал (FIFO)";
            case fs::file_type::socket:
                return "сокет";
            case fs::file_type::block:
            case fs::file_type::character:
                return "устройство";
            case fs::file_type::unknown:
                return "не обычный файл";
            default:
                return "";
        }
    }

    // How to let the program read a file it may not: the file's right to be read, or the
    // folder's right to be entered.
    std::string ReadRight(std::vector<std::string>& commands) const {
        const std::string path = Utf8Of(file_->Path);
#ifdef _WIN32
        (void)commands;
        return "Дайте право на чтение: в свойствах файла " + Quoted(path) +
               " (вкладка «Безопасность») разрешите «Чтение» — или скопируйте файл заново, "
               "уже своим.";
#else
        if (access(folder_.c_str(), R_OK | X_OK) != 0) {
            commands.push_back("chmod a+rx " + ShellPath(Utf8Of(folder_)));
            return "Программе нельзя заходить в папку " + Quoted(Utf8Of(folder_)) +
                   ": дайте право её читать и заходить в неё:";
        }
        commands.push_back("chmod a+r " + ShellPath(path));
        return "Дайте право на чтение файла:";
#endif
    }

    // The folders inside this one (and inside those) that hold a file of this file's name.
    std::vector<fs::path> InSubfolders() const {
        std::vector<fs::path> found;
        std::error_code error;
        const fs::path name = file_->Path.filename();
        fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied,
                                            error);
        for (int seen = 0; !error && it != fs::recursive_directory_iterator() && seen < 2000;
             it.increment(error), ++seen) {
            if (it.depth() >= 2) it.disable_recursion_pending();
            std::error_code typeError;
            if (it.depth() >= 1 && it->path().filename() == name && it->is_regular_file(typeError))
                found.push_back(it->path().parent_path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // For a file named as this one with ".txt" once more: how to rename it in Explorer, which
    // by default hides the last extension and so shows it under the very name it should have.
    // Empty for any other name, and on other systems.
    std::string InExplorer(const std::string& nearName) const {
#ifdef _WIN32
        const std::optional<std::u32string> near = DecodeUtf8(nearName);
        const std::u32string wanted = *DecodeUtf8(file_->Name);
        if (!near || near->size() <= 4 || FoldName(near->substr(near->size() - 4)) != U".тхт" ||
            FoldName(near->substr(0, near->size() - 4)) != FoldName(wanted))
            return {};
        return " Если Проводник не показывает расширения, этот файл виден в нём как " +
               Quoted(EncodeUtf8(near->substr(0, near->size() - 4))) + ": там введите имя " +
               Quoted(EncodeUtf8(wanted.substr(0, wanted.find(U'.')))) + ".";
#else
        (void)nearName;
        return {};
#endif
    }

    // Files of the folder whose names an author may have meant for this one, with why.
    std::vector<std::pair<std::string, std::string>> NearNames() const {
        std::vector<std::pair<std::string, std::string>> near;
        const std::u32string wanted = *DecodeUtf8(file_->Name);
        const std::u32string wantedStem = wanted.substr(0, wanted.find(U'.'));
        std::error_code error;
        for (fs::directory_iterator it(folder_, error), end; !error && it != end;
             it.increment(error)) {
            std::string shown = Utf8Of(it->path().filename());
            std::optional<std::u32string> name = DecodeUtf8(shown);
            if (name && *name == wanted) continue;  // the file itself
            std::string why;
            if (!name) {  // a name in the Windows code page, as some archives keep them
                shown = forms::String::FromAnsi(shown).Utf8();
                name = DecodeUtf8(shown);
                why =
                    "имя записано в кодировке Windows-1251 (так бывает после распаковки "
                    "архива), и система его не узнаёт";
                if (!name || FoldName(*name) != FoldName(wanted)) continue;
            } else if (FoldName(*name) == FoldName(wanted)) {
                why = "имя отличается регистром букв или латинскими буквами, похожими на русские";
            } else if (FoldName(name->substr(0, name->find(U'.'))) == FoldName(wantedStem)) {
                const std::u32string rest =
                    name->find(U'.') == std::u32string::npos ? U"" : name->substr(name->find(U'.'));
                if (rest.empty()) {
                    why = "у имени нет расширения .txt";
                } else if (FoldName(rest) == U".тхт.тхт") {
                    why = "расширение .txt повторено дважды (Windows могла скрыть второе)";
                } else {
                    why = "у файла другое расширение (" + EncodeUtf8(rest) +
                          "); если это документ, а не простой текст, сохраните его как текст";
                }
            } else if (EditDistance(FoldName(*name), FoldName(wanted)) <= 2) {
                why = "имя похоже, но отличается буквой-двумя";
            } else {
                continue;
            }
            near.emplace_back(shown, why);
        }
        std::sort(near.begin(), near.end());
        return near;
    }

    // Windows1251: the texts are worth checking. Garbled: the lines are, the texts are not.
    enum class Coding { Windows1251, Garbled, Unreadable };

    // What --fix does for a file, and what else does it.
    enum class Repair {
        Convert,   // from UTF-8 or UTF-16 to Windows-1251; an editor can save it so too
        Recode,    // from another Cyrillic code page, which Notepad cannot even read; --fix alone
        Mark,      // the byte order mark taken off; so can an editor
        LineEnds,  // to CR LF; so can an editor
        Restore,   // the letters, from what a Western code page made of them; --fix alone
    };

    // A remark on a file that --fix repairs, with what to do and the command. On Windows,
    // Notepad comes first: its "Save as" does it without a command.
    Finding& AddFixable(std::string where, std::string what, Repair repair,
                        std::vector<std::string> details = {}) {
        const std::string command = FixCommand(folder_);
        std::string todo, editor;
        switch (repair) {
            case Repair::Convert:
            case Repair::Recode:
            case Repair::Mark:
                todo =
                    repair == Repair::Mark ? "Уберите метку" : "Перекодируйте файл в Windows-1251";
#ifdef _WIN32
                if (repair != Repair::Recode)
                    editor =
                        "откройте файл в Блокноте и сохраните его так: «Файл → Сохранить как», "
                        "«Кодировка: ANSI» (в русской Windows это Windows-1251)";
#else
                editor = "сохраните файл в редакторе в кодировке Windows-1251, см. " + GuidePath();
#endif
                break;
            case Repair::LineEnds:
                todo = "Замените концы строк на CR LF";
                editor = "сохраните файл в редакторе с концами строк Windows, CR LF";
                break;
            case Repair::Restore:
                todo = "Верните русские буквы";
                break;
        }
        const std::string fix =
            "проверка с --fix исправит все такие файлы папки, а прежние оставит рядом как "
            "«ИМЯ.bak»";
        if (editor.empty()) {
            todo += ": " + fix + ":";
        } else {
#ifdef _WIN32
            todo += ": " + editor + ". Или " + fix + ":";
#else
            todo += ": " + fix + " (или " + editor + "):";
#endif
        }
        Finding& finding = Add(std::move(where), std::move(what), todo, std::move(details));
        finding.Commands = {command};
        return finding;
    }

    // The first line that holds more than ASCII, 0 when none does.
    int FirstNonAscii() const {
        const auto& lines = file_->Lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (std::any_of(lines[i].Text.begin(), lines[i].Text.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                return static_cast<int>(i) + 1;
        }
        return 0;
    }

    // "в строке 3 знак «−» (U+2212) в Windows-1251 не существует" for each character the file
    // has and Windows-1251 has not, at its first line.
    std::vector<std::string> MissingCharacters(const FileEncoding& told, bool bom) const {
        std::map<char32_t, int> missing;
        for (std::size_t i = 0; i < file_->Lines.size(); ++i) {
            std::string_view text = file_->Lines[i].Text;
            if (i == 0 && bom) text.remove_prefix(std::min<std::size_t>(3, text.size()));
            FileEncoding line = told;
            line.Bom = false;  // taken off above
            ForEachChar(line, text, [&](char32_t c) {
                if (!forms::cp1251::Has(c)) missing.try_emplace(c, static_cast<int>(i) + 1);
            });
        }
        std::vector<std::string> details;
        for (const auto& [code, line] : missing) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            details.push_back("в строке " + std::to_string(line) + " знак " +
                              Quoted(EncodeUtf8(std::u32string(1, code))) + " (" + hex +
                              ") в Windows-1251 не существует: замените его (например, «−» на "
                              "«-»), иначе файл не перекодировать");
        }
        return details;
    }

    // Tells when the file is not in Windows-1251, what it is, and what shows in the window.
    Coding Encoding() {
        const DataFile& file = *file_;
        const FileEncoding& told = EncodingOf(file.Kind);
        // The example is a line that the window shows otherwise than it was written.
        const int example = FirstShownOtherwise(told);
        // Line `example` as the window shows it and as it was written.
        const auto shownAndMeant = [&](const FileEncoding& as) {
            std::string_view bytes = file.Lines[static_cast<std::size_t>(example - 1)].Text;
            if (example == 1 && as.Bom) bytes.remove_prefix(3);
            return "например, строка " + std::to_string(example) +
                   " в окне: " + Quoted(Excerpt(bytes, 40)) + " вместо " +
                   Quoted(Meant(as, bytes, 40));
        };
        // That line, and the characters that Windows-1251 lacks.
        const auto examples = [&](const FileEncoding& as) {
            std::vector<std::string> details{shownAndMeant(as)};
            const auto more = MissingCharacters(as, as.Bom);
            details.insert(details.end(), more.begin(), more.end());
            return details;
        };

        if (told.In == check::Encoding::Utf16Le || told.In == check::Encoding::Utf16Be) {
            AddFixable("",
                       "файл сохранён в кодировке UTF-16 (в начале метка " +
                           std::string(told.In == check::Encoding::Utf16Le ? "FF FE" : "FE FF") +
                           "), а программа читает Windows-1251: в окне будут непонятные знаки. "
                           "Остальные проверки этого файла пропущены.",
                       Repair::Convert);
            return Coding::Unreadable;
        }
        if (told.Or) {
            OpenReadings(told);
            return Coding::Garbled;
        }
        if (told.In != check::Encoding::Windows1251 && told.In != check::Encoding::Utf8) {
            AddFixable(
                "",
                std::string("файл, судя по частоте русских букв и их сочетаний, сохранён в "
                            "кодировке ") +
                    NameOf(told.In) +
                    (told.Guess.Alike ? std::string(" или ") + NameOf(*told.Guess.Alike) +
                                            " (буквы этого файла в них одни и те же)"
                                      : std::string()) +
                    ", а программа читает Windows-1251: русские буквы в окне будут другими "
                    "буквами и знаками. Остальное в этом файле будет проверено, когда он будет в "
                    "Windows-1251.",
                Repair::Recode, examples(told));
            return Coding::Garbled;
        }
        if (told.Via) {
            AddFixable(
                "",
                std::string(told.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                     : "файл сохранён") +
                    " в кодировке UTF-8, но русские буквы в нём испорчены ещё до того: "
                    "текст в " +
                    NameOf(*told.Via) +
                    (told.ViaCp1251
                         ? std::string(" прочитали как Windows-1251 и так сохранили, и в редакторе "
                                       "вместо русских букв видны другие буквы и знаки.")
                         : std::string(" прочитали как западноевропейский (Latin-1 или "
                                       "Windows-1252) и так сохранили, и в редакторе вместо "
                                       "русских букв видны знаки вроде «Ð», «Ã», «Ï».")) +
                    " Буквы можно вернуть. Остальное в этом файле будет проверено, когда он будет "
                    "в "
                    "Windows-1251.",
                Repair::Restore, examples(told));
            return Coding::Garbled;
        }

        std::vector<int> utf8Lines, lostLines, nulLines, lostMarks;
        for (std::size_t i = 0; i < file.Lines.size(); ++i) {
            std::string_view text = file.Lines[i].Text;
            if (i == 0 && told.Bom) text.remove_prefix(3);
            const int n = static_cast<int>(i) + 1;
            if (text.find('\0') != std::string_view::npos) nulLines.push_back(n);
            // A line in UTF-8 among lines in Windows-1251 (never in the maker's own).
            if (told.In == check::Encoding::Windows1251 && !file.Own &&
                std::any_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                FileEncoding utf8;
                utf8.In = check::Encoding::Utf8;
                bool russian = false;
                if (ForEachChar(utf8, text,
                                [&](char32_t c) { russian = russian || IsRussianLetter(c); }) &&
                    russian) {
                    utf8Lines.push_back(n);
                }
            }
            FileEncoding line = told;
            line.Bom = false;
            if (LostLetters(line, text)) {
                lostLines.push_back(n);
            } else if (LostMarks(line, text)) {
                lostMarks.push_back(n);
            }
        }
        if (!nulLines.empty()) {
            Add(LinesWord(nulLines),
                "в тексте есть нулевые байты: это не простой текст (или текст в UTF-16 без "
                "метки), и в окне они покажутся пустыми местами или непонятными знаками.",
                "Сохраните файл как обычный текст в кодировке Windows-1251 (см. " + GuidePath() +
                    ").");
        }
        if (!lostLines.empty()) {
            const Text& sample = file.Lines[static_cast<std::size_t>(lostLines.front() - 1)].Text;
            Add(LinesWord(lostLines),
                "вместо русских букв здесь знаки «?» (или «�»), по одному на букву: файл "
                "сохранил редактор, в кодировке которого нет русских букв, и они потеряны — "
                "вернуть их из этого файла нельзя. Например, строка " +
                    std::to_string(lostLines.front()) + ": " + Quoted(Meant(told, sample, 40)) +
                    ".",
                std::string("Возьмите тексты из прежней копии файла или наберите их заново и "
                            "сохраните файл в кодировке Windows-1251") +
#ifdef _WIN32
                    " (в Блокноте: «Файл → Сохранить как», «Кодировка: ANSI»)" +
#endif
                    " (см. " + GuidePath() + ").");
        }
        if (!lostMarks.empty()) {
            const Text& sample = file.Lines[static_cast<std::size_t>(lostMarks.front() - 1)].Text;
            Add(LinesWord(lostMarks),
                "здесь знак «?» стоит там, где должны быть кавычки «», тире или знак №: так их "
                "оставляет редактор, который не смог сохранить эти знаки в своей кодировке. "
                "Например, строка " +
                    std::to_string(lostMarks.front()) + ": " + Quoted(Meant(told, sample, 60)) +
                    ".",
                "Поставьте на место «?» нужные знаки и сохраните файл в кодировке Windows-1251 "
                "(см. " +
                    GuidePath() + ").");
        }
        if (told.In == check::Encoding::Utf8) {
            AddFixable(
                "",
                std::string(told.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                     : "файл сохранён") +
                    " в кодировке UTF-8, а программа читает Windows-1251: русские "
                    "буквы будут непонятными знаками. Остальное в этом файле будет проверено, "
                    "когда он будет в Windows-1251.",
                Repair::Convert, examples(told));
            return Coding::Garbled;
        }
        if (!utf8Lines.empty()) {
            Add(LinesWord(utf8Lines),
                "эти строки в кодировке UTF-8, а остальные в Windows-1251: русские буквы в них "
                "будут непонятными знаками.",
                "Наберите эти строки заново в редакторе, который сохраняет файл в Windows-1251.");
        }
        if (told.Bom) {
            AddFixable(
                "строка 1",
                "файл начинается с метки UTF-8 (байты EF BB BF): в окне строка начнётся со знаков "
                "«п»ї».",
                Repair::Mark);
        }
        return lostLines.empty() ? Coding::Windows1251 : Coding::Garbled;
    }

    // A file whose letters read differently in two code pages, and the evidence names neither:
    // the lines that differ in both readings, and a command for each.
    void OpenReadings(const FileEncoding& told) {
        const DataFile& file = *file_;
        std::vector<std::string_view> lines(file.Lines.size());
        std::transform(file.Lines.begin(), file.Lines.end(), lines.begin(),
                       [](const Line& line) { return std::string_view(line.Text); });
        std::size_t all = 0;
        const auto differ = ReadDifferently(told.In, *told.Or, lines, 5, 50, all);
        const auto name = [](check::Encoding encoding) { return std::string(NameOf(encoding)); };
        std::vector<std::string> details(differ.size());
        std::transform(differ.begin(), differ.end(), details.begin(), [&](const TwoReadings& line) {
            return "строка " + std::to_string(line.Line) + ": " + Quoted(EncodeUtf8(line.First)) +
                   " в " + name(told.In) + " или " + Quoted(EncodeUtf8(line.Second)) + " в " +
                   name(*told.Or);
        });
        if (all > differ.size()) {
            details.push_back(
                "…и ещё " + std::to_string(all - differ.size()) + " " +
                Plural(static_cast<long long>(all - differ.size()), "строка", "строки", "строк"));
        }
        const bool windows =
            told.In == check::Encoding::Windows1251 || *told.Or == check::Encoding::Windows1251;
        std::string todo =
            "Посмотрите, какое прочтение верно, и перекодируйте файл из его кодировки: проверка с "
            "--fix=КОДИРОВКА перекодирует его, а прежний оставит рядом как «ИМЯ.bak»";
        if (windows) {
            todo +=
                " (если же верно прочтение в Windows-1251, файл менять не нужно, но проверка "
                "будет считать его ошибкой, пока в нём есть такие строки: замените в них "
                "двоякие буквы)";
        }
        Finding& finding = Add(
            "",
            "буквы файла читаются по-разному в кодировках " + name(told.In) + " и " +
                name(*told.Or) +
                ", и по частоте букв не сказать, в какой из них он сохранён (программа читает "
                "Windows-1251). " +
                (all == 1 ? std::string("Это одна строка:")
                          : "Это " + std::to_string(all) + " " +
                                Plural(static_cast<long long>(all), "строка", "строки", "строк") +
                                ", например:"),
            todo + ":", std::move(details));
        for (const check::Encoding encoding : {told.In, *told.Or}) {
            if (encoding != check::Encoding::Windows1251)
                finding.Commands.push_back(FixCommand(folder_, encoding));
        }
    }

    // The first line that the window shows otherwise than it was written in `told`, 0 when
    // none does.
    int FirstShownOtherwise(const FileEncoding& told) const {
        const bool single = told.In != check::Encoding::Utf8 &&
                            told.In != check::Encoding::Utf16Le &&
                            told.In != check::Encoding::Utf16Be && !told.Via;
        if (!single) return FirstNonAscii();
        const auto& lines = file_->Lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string_view text = lines[i].Text;
            if (i == 0 && told.Bom) text.remove_prefix(std::min<std::size_t>(3, text.size()));
            if (FirstDifference(told.In, check::Encoding::Windows1251, text) !=
                std::string_view::npos)
                return static_cast<int>(i) + 1;
        }
        return FirstNonAscii();
    }

    void Shape() {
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
        if (!blank.empty() && file.ExtraWithText > 0) {
            shifters_ += static_cast<int>(blank.size());
            Add(LinesWord(blank),
                "пустые строки между записями: программа не пропускает пустые строки, а читает "
                "каждую как запись, так что всё, что ниже первой из них, сдвинуто вниз, а " +
                    std::to_string(file.ExtraWithText) + " " +
                    Plural(file.ExtraWithText, "строка", "строки", "строк") +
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
            Add(LinesWord(missing),
                (present == 0 ? std::string("файл пустой")
                              : "в файле " + std::to_string(present) + " " +
                                    Plural(present, "строка", "строки", "строк")) +
                    ", а программа читает " + std::to_string(file.Needed) +
                    ": этих строк нет, и пустыми останутся " + kind + ":",
                todo, details);
        }
        if (!empty.empty()) {
            const std::string what =
                file.Kind == FileKind::Questions ? "пустые строки: у этих заданий не будет текста:"
                : file.Kind == FileKind::Items
                    ? "у этих пунктов нет текста (пустая строка или только буква):"
                    : "пустые строки: эти варианты в списке будут пустыми:";
            Add(LinesWord(empty), what, "Впишите тексты в эти строки.", ByTask(file.Kind, empty));
        }
    }

    std::string Expected() const {
        switch (file_->Kind) {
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

    // Reports `lines` one by one, up to SameRemarkLimit, the rest summed up.
    template <class Report>
    void OneByOne(const std::vector<int>& lines, const Report& report, const std::string& rest) {
        for (std::size_t i = 0; i < lines.size() && i < SameRemarkLimit; ++i) report(lines[i]);
        if (lines.size() > SameRemarkLimit) {
            std::vector<int> others(lines.begin() + SameRemarkLimit, lines.end());
            Add(LinesWord(others), rest, "То же, что выше.");
        }
    }

    // Returns false when the file's lines end in a CR alone, so that it reads as one line.
    bool LineRules() {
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
                Add(Where(file.Kind, n),
                    "в строке стоит знак Ctrl-Z (байт 26): запись кончается на нём, всё, что "
                    "после него в этой строке, программа пропустит. Останется: " +
                        Quoted(Excerpt(text, 50)) + ".",
                    "Удалите этот знак (в редакторе он виден как «→», «^Z» или «SUB»).");
            },
            "и в этих строках знак Ctrl-Z обрывает запись.");
        // Lines that end in a CR alone come as one line with every CR dropped.
        const bool crEnds =
            !crs.empty() && Present() < file.Needed &&
            file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs >= 2;
        if (crEnds) {
            const auto crCount = static_cast<long long>(
                file.Lines[static_cast<std::size_t>(crs.front() - 1)].Notes.LoneCrs);
            AddFixable(
                Where(file.Kind, crs.front()),
                "строки файла разделены одним знаком CR (так сохраняли старые Mac), а программа "
                "делит строки по LF: она увидит одну длинную строку, склеенную из всех (в ней " +
                    std::to_string(crCount) + " " + Plural(crCount, "знак", "знака", "знаков") +
                    " CR).",
                Repair::LineEnds);
            return false;
        }
        OneByOne(
            crs,
            [&](int n) {
                const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
                Add(Where(file.Kind, n),
                    "в строке " +
                        std::string(line.Notes.LoneCrs == 1 ? "одиночный знак CR" : "знаки CR") +
                        " (байт 13) не перед концом строки: программа выбросит " +
                        (line.Notes.LoneCrs == 1 ? "его" : "их") +
                        ", и текст по обе стороны сольётся: " + Quoted(Excerpt(line.Text, 50)) +
                        ".",
                    "Удалите этот знак или замените его пробелом.");
            },
            "и в этих строках одиночные знаки CR будут выброшены.");
        return true;
    }

    void ItemLetters() {
        const DataFile& file = *file_;
        std::vector<int> wrong;
        for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            const int p = (n - 1) % PositionCount + 1;
            if (line.Notes.PastEnd || line.Text.empty()) continue;  // reported as missing or empty
            if (line.Text.rfind(ItemPrefix(p), 0) != 0) wrong.push_back(n);
        }
        // A run of items whose letters are all one place off: a line was lost or added above.
        const auto letterAt = [&](int n) {
            for (int q = 1; q <= PositionCount; ++q) {
                if (file.Lines[static_cast<std::size_t>(n - 1)].Text.rfind(ItemPrefix(q), 0) == 0)
                    return q;
            }
            return 0;
        };
        const auto shiftAt = [&](int n) {
            const int q = letterAt(n);
            return q == 0 ? 0 : (q - ((n - 1) % PositionCount + 1) + PositionCount) % PositionCount;
        };
        std::vector<int> single;
        for (std::size_t i = 0; i < wrong.size();) {
            const int shift = shiftAt(wrong[i]);
            std::size_t j = i;
            while (shift != 0 && j + 1 < wrong.size() && wrong[j + 1] == wrong[j] + 1 &&
                   shiftAt(wrong[j + 1]) == shift) {
                ++j;
            }
            if (j - i + 1 < 3) {
                single.push_back(wrong[i++]);
                continue;
            }
            const int from = wrong[i];
            const int to = wrong[j];
            const int p = (from - 1) % PositionCount + 1;
            const bool lost = shift == 1;
            Add("строки " + std::to_string(from) + "–" + std::to_string(to),
                "буквы пунктов сдвинуты: в строке " + std::to_string(from) + " стоит " +
                    Quoted(std::string(Letters[letterAt(from) - 1]) + ") ") + " вместо " +
                    Quoted(std::string(Letters[p - 1]) + ") ") + ", и так до строки " +
                    std::to_string(to) + ". Похоже, " +
                    (lost ? "до строки " + std::to_string(from) + " пропущен пункт"
                          : "до строки " + std::to_string(from) + " есть лишняя строка") +
                    ": все пункты после него стоят не в своих заданиях.",
                lost ? "Впишите пропущенный пункт: его место — " + Where(file.Kind, from) + "."
                     : "Удалите лишнюю строку выше строки " + std::to_string(from) + ".");
            i = j + 1;
        }
        OneByOne(
            single,
            [&](int n) {
                const Text& text = file.Lines[static_cast<std::size_t>(n - 1)].Text;
                const int p = (n - 1) % PositionCount + 1;
                const std::string want = Quoted(std::string(Letters[p - 1]) + ") ");
                std::string why;
                for (int other = 1; other <= PositionCount; ++other) {
                    if (other != p && text.rfind(ItemPrefix(other), 0) == 0) {
                        why = " Здесь стоит буква " + std::string(Letters[other - 1]) +
                              ": похоже, выше строка пропущена или лишняя, или пункты "
                              "перепутаны.";
                    }
                }
                const char latin[] = {'A', 'B', 'B', 'G', 'D'};
                if (text.size() > 0 && (text[0] == latin[p - 1] || (p == 1 && text[0] == 'a'))) {
                    why = " Первая буква здесь латинская, а нужна русская.";
                }
                Add(Where(file.Kind, n),
                    "пункт начинается не с буквы " + want + ", а с " + Quoted(Excerpt(text, 12)) +
                        "." + why,
                    "Начните строку с " + want +
                        " (русская заглавная буква, скобка, пробел): буква пункта видна только "
                        "из текста.");
            },
            "и эти пункты начинаются не со своей буквы.");
    }

    void Ampersands() {
        const DataFile& file = *file_;
        std::vector<int> lines;
        for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
            const Text& text = file.Lines[static_cast<std::size_t>(n - 1)].Text;
            for (std::size_t at = text.find('&'); at != Text::npos; at = text.find('&', at + 2)) {
                if (at + 1 >= text.size() || text[at + 1] != '&') {
                    lines.push_back(n);
                    break;
                }
            }
        }
        OneByOne(
            lines,
            [&](int n) {
                Add(Where(file.Kind, n),
                    "в тексте одиночный знак «&»: в окне он не виден и подчёркивает следующую "
                    "букву.",
                    "Чтобы показать «&», напишите «&&».");
            },
            "и в этих строках одиночный «&» не будет виден.");
    }

    void SameOptions() {
        const DataFile& file = *file_;
        for (int t = 1; t <= TaskCount; ++t) {
            const quiz::OptionRange range = quiz::OptionRangeOf(t);
            std::map<std::string_view, std::vector<int>> seen;
            for (int n = range.First; n <= range.Last && n <= static_cast<int>(file.Lines.size());
                 ++n) {
                const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
                if (!line.Notes.PastEnd && !IsBlank(line.Text)) seen[line.Text].push_back(n);
            }
            for (const auto& [text, lines] : seen) {
                if (lines.size() < 2) continue;
                Add(LinesWord(lines),
                    "у задания " + std::to_string(t) + " одинаковые варианты " +
                        Quoted(Excerpt(text, 40)) + ": в списке их не различить.",
                    "Сделайте варианты задания разными.");
            }
        }
    }

    void Fit() {
        if (window_ == nullptr) return;
        const DataFile& file = *file_;
        for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            if (line.Notes.PastEnd || line.Text.empty()) continue;
            // Measured as it will be once its tabs are spaces, as told above: the advice on
            // its width is then right.
            Text spaced;
            if (line.Text.find('\t') != Text::npos) {
                spaced = line.Text;
                std::replace(spaced.begin(), spaced.end(), '\t', ' ');
            }
            const Text& text = spaced.empty() ? line.Text : spaced;
            switch (file.Kind) {
                case FileKind::Questions:
                    Label(n, text, window_->Question(text), "текст задания");
                    break;
                case FileKind::Items:
                    Label(n, text, window_->Item((n - 1) % PositionCount + 1, text), "пункт");
                    break;
                case FileKind::Variants:
                    Option(n, text, window_->Option(text));
                    break;
            }
        }
    }

    void Option(int n, const Text& text, const forms::TextFit& fit) {
        if (fit.Fits && !fit.NearLimit) return;
        const std::string needs = std::to_string(fit.NeededWidth) + " пикс.";
        const std::string font = FontWords("");
        const std::string room =
            std::to_string(fit.BoxWidth) + " пикс." + (font.empty() ? "" : " (" + font + ")");
        const long long keep =
            static_cast<long long>(fit.Measured) * fit.BoxWidth / std::max(1, fit.NeededWidth);
        const std::string shorten = "Сократите вариант примерно до " + std::to_string(keep) + " " +
                                    Plural(keep, "знака", "знаков", "знаков") + ".";
        const std::string excerpt = Quoted(Excerpt(text, 50));
        if (fit.Fits) {
            Add(Where(file_->Kind, n),
                "вариант помещается в поле выбора впритык: ему нужно " + needs + " из " + room +
                    ". На машине с другим шрифтом его конец может не поместиться: " + excerpt + ".",
                "Если можно, сократите его на слово.", {}, false);
        } else if (fit.NearLimit) {
            Add(Where(file_->Kind, n),
                "вариант чуть шире поля выбора: ему нужно " + needs + ", а в поле " + room +
                    ". Здесь его конец не виден, а на машине с другим шрифтом может поместиться: " +
                    excerpt + ".",
                "Чтобы он был виден целиком везде, " + Lowered(shorten), {}, false);
        } else {
            Add(Where(file_->Kind, n),
                "вариант шире поля выбора: ему нужно " + std::string(fit.Cut ? "больше " : "") +
                    needs + ", а в поле " + room +
                    ", так что выбранный вариант виден не целиком: " + excerpt + ".",
                shorten);
        }
    }

    void Label(int n, const Text& text, const forms::TextFit& fit, const std::string& what) {
        if (fit.Fits && !fit.NearLimit) return;
        const DataFile& file = *file_;
        const int shown = fit.VisibleLines;
        const int needed = fit.Lines;
        const long long keep =
            static_cast<long long>(fit.Measured) * std::max(1, shown) / std::max(1, needed);
        const std::string box = " (" + std::to_string(fit.BoxWidth) + "×" +
                                std::to_string(fit.BoxHeight) + " пикс." + FontWords("; ") + ")";
        const std::string excerpt = Quoted(Excerpt(text, 60));
        const std::string shorten = "Сократите текст примерно до " + std::to_string(keep) + " " +
                                    Plural(keep, "знака", "знаков", "знаков") + " (" +
                                    std::to_string(shown) + " " +
                                    Plural(shown, "строка", "строки", "строк") + ").";
        if (fit.NearLimit) {
            Add(Where(file.Kind, n),
                what +
                    (fit.Fits ? " помещается в своё поле окна впритык" + box +
                                    ": на машине с более широким шрифтом его конец может "
                                    "обрезаться. Текст: "
                              : " чуть не помещается в своё поле окна" + box +
                                    ": здесь конец обрежется, а на машине с другим шрифтом "
                                    "может поместиться. Текст: ") +
                    excerpt + ".",
                fit.Fits ? "Если можно, сократите его на слово."
                         : "Чтобы текст был виден целиком везде, сократите его на слово-два.",
                {}, false);
            return;
        }
        std::string why;
        if (fit.NeededHeight > fit.BoxHeight) {
            why = " занимает " + std::string(fit.Cut ? "больше " : "") + std::to_string(needed) +
                  " " +
                  (fit.Cut ? Plural(needed, "строки", "строк", "строк")
                           : Plural(needed, "строку", "строки", "строк")) +
                  ", а видно " + std::to_string(shown) + ": конец обрежется";
        }
        if (fit.NeededWidth > fit.BoxWidth) {
            why += std::string(why.empty() ? "" : ";") +
                   " в нём слово шире поля, и оно обрежется справа";
        }
        if (why.empty()) why = " он длиннее, чем поле может показать";
        Add(Where(file.Kind, n),
            what + " не помещается в своё поле окна" + box + ":" + why + ". Текст: " + excerpt +
                ".",
            fit.NeededWidth > fit.BoxWidth ? "Сократите текст или разбейте длинное слово."
                                           : shorten);
    }

    // What a file's bytes are, told once: the three files together, as a file whose letters
    // tell nothing is likely in the code page of the others.
    const FileEncoding& EncodingOf(FileKind kind) const {
        if (!encodings_[0]) {
            std::vector<FileEncoding> all(files_.size());
            std::transform(files_.begin(), files_.end(), all.begin(),
                           [](const DataFile& file) { return check::EncodingOf(file); });
            for (std::size_t i = 0; i < all.size(); ++i) {
                std::vector<FileEncoding> others = all;
                others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
                FileEncoding told = all[i];
                if (const auto sibling = SiblingCodePage(others)) WithSibling(told, *sibling);
                encodings_[i] = told;
            }
        }
        return *encodings_[static_cast<std::size_t>(kind)];
    }

    // Each task on a line: its text, first item and options, to see where entries stop
    // belonging together. A file in another encoding shows its texts as they were written.
    std::vector<std::string> TasksAtAGlance() const {
        const auto text = [&](FileKind kind, int n, std::size_t width) {
            const DataFile& file = files_[static_cast<std::size_t>(kind)];
            if (file.OpenError || n > static_cast<int>(file.Lines.size())) return std::string("—");
            const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
            if (line.Notes.PastEnd) return std::string("(нет строки)");
            if (IsBlank(line.Text)) return std::string("(пусто)");
            return Quoted(AsWritten(EncodingOf(kind), line.Text, n, width));
        };
        std::vector<std::string> out{"задания с их текстами (вопрос | пункт А | варианты):"};
        for (int t = 1; t <= TaskCount; ++t) {
            const quiz::OptionRange range = quiz::OptionRangeOf(t);
            std::string row = "  " + std::to_string(t) + ": " + text(FileKind::Questions, t, 30) +
                              " | " + text(FileKind::Items, (t - 1) * PositionCount + 1, 20) + " |";
            for (int n = range.First; n <= range.Last; ++n)
                row += (n > range.First ? " /" : "") + std::string(" ") +
                       text(FileKind::Variants, n, 15);
            out.push_back(std::move(row));
        }
        return out;
    }

    // Tells when the file is a document or an archive named .txt, not plain text.
    bool Document() {
        const DataFile& file = *file_;
        const std::string_view head = file.Head;
        const auto begins = [&](std::string_view magic) { return head.starts_with(magic); };
        // A name inside an archive: in its first bytes, or further on among the lines read.
        const auto anywhere = [&](std::string_view what) {
            return head.find(what) != std::string_view::npos ||
                   std::any_of(file.Lines.begin(), file.Lines.end(), [&](const Line& line) {
                       return line.Text.find(what) != Text::npos;
                   });
        };
        std::string what;
        std::string todo;
        const std::string saveAsText =
            ", «Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка «Кириллица "
            "(Windows)», имя " +
            Quoted(file.Name) + ".";
        if (begins("\xD0\xCF\x11\xE0\xA1\xB1")) {
            what = "документ Word (.doc)";
            todo = "Откройте его в Word" + saveAsText;
        } else if (begins("PK\x03\x04") && anywhere("word/")) {
            what = "документ Word (.docx)";
            todo = "Откройте его в Word" + saveAsText;
        } else if (begins("PK\x03\x04") && anywhere("opendocument.text")) {
            what = "документ OpenDocument (.odt)";
            todo =
                "Откройте его в LibreOffice Writer: «Файл → Сохранить как», тип файла "
                "«Текст (*.txt)», кодировка «Кириллица (Windows-1251)», имя " +
                Quoted(file.Name) + ".";
        } else if (begins("PK\x03\x04")) {
            what = "архив ZIP (или документ Word, LibreOffice)";
            todo =
                "Если это архив, распакуйте его и возьмите файл оттуда; если документ — "
                "откройте его в редакторе и сохраните как обычный текст, имя " +
                Quoted(file.Name) + ".";
        } else if (begins("{\\rtf")) {
            what = "документ RTF";
            todo = "Откройте его в Word или WordPad" + saveAsText;
        } else if (begins("%PDF-")) {
            what = "документ PDF";
            todo = "Скопируйте тексты из него в Блокнот и сохраните под именем " +
                   Quoted(file.Name) + " в кодировке Windows-1251 (в Блокноте — «ANSI»).";
        } else {
            return false;
        }
        Add("",
            "это не простой текст, а " + what +
                ", которому дали имя .txt: программа покажет его байты как непонятные знаки. "
                "Остальные проверки этого файла пропущены.",
            "Сохраните его как простой текст. " + todo);
        return true;
    }

    // Lines that are only a task's header («Задание 3»): the program reads them as entries.
    void Headers() {
        const DataFile& file = *file_;
        const std::vector<int> lines =
            LinesWhere([](const Line& line) { return !line.Notes.PastEnd && IsHeader(line.Text); });
        if (lines.empty()) return;
        shifters_ += static_cast<int>(lines.size());
        const Text& sample = file.Lines[static_cast<std::size_t>(lines.front() - 1)].Text;
        const std::string entries = file.Kind == FileKind::Questions ? "тексты заданий"
                                    : file.Kind == FileKind::Items   ? "пункты"
                                                                     : "варианты";
        Add(LinesWord(lines),
            "это заголовки, а не " + entries + " (например, " + Quoted(Excerpt(sample, 30)) +
                "): заголовков в файле не бывает, программа читает каждую строку как запись, "
                "так что " +
                entries + " после первого заголовка стоят не в своих заданиях.",
            "Удалите эти строки: в файле только " + entries + ", подряд (" + Expected() + ").");
    }

    // Characters that the window shows as boxes, and tabs, which it shows as gaps.
    void ControlCharacters() {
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
                Add(Where(file.Kind, n),
                    "в тексте управляющий знак " + ControlName(byte) + " (байт " +
                        std::to_string(byte) + ", " + std::to_string(at + 1) +
                        "-й знак строки): в окне на его месте будет квадратик или пустое место. "
                        "Текст: " +
                        Quoted(Excerpt(line, 50)) + ".",
                    at == 0
                        ? "Удалите этот знак: он стоит в самом начале строки."
                        : "Удалите этот знак: он стоит сразу после " +
                              Quoted(Printable(std::string_view(line).substr(from, at - from))) +
                              " (в редакторе он может быть не виден).");
            },
            "и в этих строках управляющие знаки, которые окно покажет квадратиками.");
        OneByOne(
            tabs,
            [&](int n) {
                const Text& line = text(n);
                const std::size_t at = line.find('\t');
                Add(Where(file.Kind, n),
                    "в тексте знак табуляции (Tab, " + std::to_string(at + 1) +
                        "-й знак строки): " +
                        (file.Kind == FileKind::Variants
                             ? "в поле выбора и в списке он покажется не пробелом, а пропуском "
                               "другой ширины или квадратиком, смотря по системе"
                             : "окно покажет его не пробелом, а пропуском до следующей позиции "
                               "табуляции (до восьми знаков шириной)") +
                        ". Текст: " + Quoted(Excerpt(line, 50)) + ".",
                    "Замените знаки табуляции в этой строке пробелами.");
            },
            "и в этих строках есть знаки табуляции.");
    }

    void Extra() {
        const DataFile& file = *file_;
        if (file.ExtraLines == 0) return;
        const int from = file.Needed + 1;
        const std::string count = std::to_string(file.ExtraLines) + (file.ExtraCountCut ? "+" : "");
        if (file.FirstExtraWithText != 0) {
            Add("строки с " + std::to_string(from),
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
            Add("строки с " + std::to_string(from),
                "в конце файла " + count + " " +
                    Plural(file.ExtraLines, "пустая строка", "пустые строки", "пустых строк") +
                    "; программа их не читает, это не мешает.",
                "", {}, false);
        }
    }

    fs::path folder_;
    const std::array<DataFile, 3>& files_;
    mutable std::array<std::optional<FileEncoding>, 3> encodings_;  // by EncodingOf
    Window* window_;
    const DataFile* file_ = nullptr;
    std::vector<Finding> findings_;
    int shifters_ = 0;  // lines of the file that shift every entry after them
};

}  // namespace

int DataFile::Present() const {
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(),
                                          [](const Line& line) { return !line.Notes.PastEnd; }));
}

namespace {

// File `kind` of `folder`, not yet read.
DataFile Unread(const fs::path& folder, FileKind kind) {
    const fs::path names[] = {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName};
    const int needed[] = {TaskCount, TaskCount * PositionCount, quiz::VariantCount};
    const auto i = static_cast<std::size_t>(kind);
    DataFile file;
    file.Kind = kind;
    file.Name = Utf8Of(names[i]);
    file.Path = folder / names[i];
    file.Needed = needed[i];
    return file;
}

// Reads `file`'s entries from `in` as the program does, and counts the lines after them.
void ReadLines(DataFile& file, quiz::ByteSource& in) {
    try {
        file.Head = std::string(in.Available().substr(0, DataFile::HeadSize));
        for (int n = 1; n <= file.Needed; ++n) {
            Line line;
            line.Text = quiz::ReadLine(in, line.Notes);
            file.Lines.push_back(std::move(line));
        }
        for (;;) {
            quiz::LineNotes notes;
            const Text text = quiz::ReadLine(in, notes);
            if (notes.PastEnd) break;
            if (file.ExtraLines == ExtraLineLimit) {
                file.ExtraCountCut = true;
                break;
            }
            ++file.ExtraLines;
            if (!IsBlank(text)) {
                ++file.ExtraWithText;
                if (file.FirstExtraWithText == 0)
                    file.FirstExtraWithText = file.Needed + file.ExtraLines;
            }
        }
    } catch (const quiz::EInOutError& error) {
        // A line too long for the memory left is no fault of the file: said as such.
        if (error.ErrorCode() == quiz::ReadFaultCode && tool::MemoryRanOut())
            throw std::bad_alloc();
        // Past the lines the program reads, a failure is none of its business.
        if (static_cast<int>(file.Lines.size()) < file.Needed) file.ReadError = error.ErrorCode();
    }
}

}  // namespace

std::array<DataFile, 3> ReadFolder(const fs::path& folder) {
    const FileKind kinds[] = {FileKind::Questions, FileKind::Items, FileKind::Variants};

    std::array<DataFile, 3> files;
    std::array<std::unique_ptr<quiz::ReadOnlyFile>, 3> opened;
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i] = Unread(folder, kinds[i]);
        try {
            opened[i] = std::make_unique<quiz::ReadOnlyFile>(files[i].Path.c_str());
        } catch (const quiz::EInOutError& error) {
            files[i].OpenError = error.ErrorCode();
            std::error_code statusError;
            const fs::file_type type = fs::status(files[i].Path, statusError).type();
            if (type != fs::file_type::none && type != fs::file_type::not_found)
                files[i].Type = type;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!opened[i]) continue;
        quiz::ByteSource in(*opened[i]);
        ReadLines(files[i], in);
    }
    return files;
}

DataFile ReadBytes(const fs::path& folder, FileKind kind, std::string_view bytes) {
    DataFile file = Unread(folder, kind);
    quiz::ByteSource in(bytes);
    ReadLines(file, in);
    return file;
}

std::string FixCommand(const fs::path& folder, std::optional<Encoding> choice) {
    std::string command = CheckerCommand() + " --fix";
    if (choice) command.append("=").append(ChoiceNameOf(*choice));
    if (folder != fs::path(".")) command += " " + CommandPath(Utf8Of(folder));
    return command;
}

FileEncoding EncodingOf(const DataFile& file) {
    if (file.Own) return {};
    std::vector<std::string_view> texts;
    texts.reserve(file.Lines.size());
    std::transform(file.Lines.begin(), file.Lines.end(), std::back_inserter(texts),
                   [](const Line& line) { return std::string_view(line.Text); });
    return TellEncoding(texts);
}

std::vector<Finding> Check(const fs::path& folder, const std::array<DataFile, 3>& files,
                           Window* window) {
    Checker checker(folder, files, window);
    const bool swapped = checker.Swapped();
    bool failed = false;
    for (const DataFile& file : files) {
        checker.File(file, file.OpenError && !failed,
                     !(swapped && file.Kind != FileKind::Questions));
        failed = failed || file.OpenError;
    }
    checker.Font();
    return checker.Take();
}

std::string KeyTable(const std::array<DataFile, 3>& files) {
    const auto text = [&](FileKind kind, int n) -> Text {
        const DataFile& file = files[static_cast<std::size_t>(kind)];
        if (n > static_cast<int>(file.Lines.size())) return {};
        return file.Lines[static_cast<std::size_t>(n - 1)].Text;
    };
    const auto shown = [](const Text& t, std::size_t width) {
        return IsBlank(t) ? std::string("(пусто)") : Excerpt(t, width);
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
        std::vector<std::string> items;
        std::size_t width = 0;
        for (int p = 1; p <= PositionCount; ++p) {
            const Text item = text(FileKind::Items, (t - 1) * PositionCount + p);
            const std::string_view body = ItemBody(item, p);
            std::string cell = std::string(Letters[p - 1]) + ") " +
                               (IsBlank(body) ? "(пусто)" : Excerpt(body, 36));
            width = std::max(width, Width(cell));
            items.push_back(std::move(cell));
        }
        for (int p = 1; p <= PositionCount; ++p) {
            const int k = quiz::AnswerKey[t][p];
            const int n = range.First + k - 1;
            const std::string& cell = items[static_cast<std::size_t>(p - 1)];
            out << "  " << cell << std::string(width - Width(cell), ' ') << "  → строка " << n
                << " (вариант " << k << "): " << shown(text(FileKind::Variants, n), 40) << "\n";
        }
    }
    return out.str();
}

int ExitCode(const std::array<DataFile, 3>& files, const std::vector<Finding>& findings) {
    if (std::any_of(files.begin(), files.end(),
                    [](const DataFile& file) { return file.OpenError || file.ReadError; })) {
        return 2;
    }
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.Problem; })
               ? 1
               : 0;
}

std::string Report(const fs::path& folder, const std::array<DataFile, 3>& files,
                   const std::vector<Finding>& findings, bool withKey) {
    std::ostringstream out;
    out << "Проверка теста в папке " << Quoted(Utf8Of(folder)) << "\n\n";
    bool allOpened = true;
    for (const DataFile& file : files) {
        out << "  " << file.Name << std::string(14 - Width(file.Name), ' ');
        if (file.OpenError) {
            allOpened = false;
            out << "не открывается: " << ProgramMessage(*file.OpenError) << "\n";
            continue;
        }
        const int present = file.Present();
        out << present << " " << Plural(present, "строка", "строки", "строк") << " из "
            << file.Needed;
        if (file.ExtraLines > 0) {
            out << " (и ещё " << file.ExtraLines << (file.ExtraCountCut ? "+" : "")
                << " после них)";
        }
        if (file.ReadError) out << ", чтение прервалось: " << ProgramMessage(*file.ReadError);
        out << "\n";
    }
    if (withKey) {
        out << "\n";
        if (allOpened) {
            out << KeyTable(files);
        } else {
            out << "Ключ ответов будет показан, когда откроются все три файла.\n";
        }
    }

    int problems = 0;
    std::ostringstream list;
    for (const Finding& finding : findings) {
        if (finding.Problem) ++problems;
        list << "\n" << (finding.Problem ? "Ошибка" : "К сведению") << ": ";
        if (!finding.File.empty()) {
            list << finding.File;
            if (!finding.Where.empty()) list << ", " << finding.Where;
            list << ": ";
        }
        list << finding.What << "\n";
        for (const std::string& detail : finding.Details) list << "    " << detail << "\n";
        if (!finding.ToDo.empty()) list << "  Что сделать: " << finding.ToDo << "\n";
        for (const std::string& command : finding.Commands)
            list << "      " << tool::Shown(command) << "\n";
    }
    if (!findings.empty()) out << "\nЗамечания\n" << list.str();
    out << "\n";
    if (ExitCode(files, findings) == 2) {
        out << "Итог: тест не готов — программа не сможет прочитать файлы (найдено ошибок: "
            << problems << ").\n";
    } else if (problems > 0) {
        out << "Итог: тест не готов — найдено ошибок: " << problems << ".\n";
    } else {
        out << "Итог: тест готов, ошибок нет.\n";
    }
    return out.str();
}

}  // namespace check
