// The shipped sample's files broken byte by byte as an author breaks them, read as the program
// reads them and checked: each row a fault and the findings it must give, compared as data
// (file, rule, lines, whether from a line on, error or note), never as their words.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Check.h"
#include "Cp.h"
#include "Text.h"

namespace {

using check::FileKind;
using check::Rule;
using testing_text::Cp;

// The numbers behind these kinds matter as well as their names: Of casts a kind to an index into
// Bytes and Findings casts an index back to a kind, so the three must stay numbered 0, 1, 2 in the
// order of the arrays.
constexpr FileKind Q = FileKind::Questions, T = FileKind::Items, V = FileKind::Variants;

// The three files' bytes, in the program's order.
using Bytes = std::array<std::string, 3>;

// The paths come from check::ReadFolder, but the bytes are read here afresh, so that a row starts
// from what lies on disk and not from decoded text.
Bytes SampleBytes() {
    const std::filesystem::path sample = std::filesystem::path(MATCHTEST_EXAMPLES_DIR) / "sample";
    const auto files = check::ReadFolder(sample);
    Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Binary mode keeps CR LF and Ctrl-Z as they are. A text-mode read on Windows would turn
        // CR LF into LF, and Lines would then find no line ends to split at.
        std::ifstream in(files[i].Path, std::ios::binary);
        bytes[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// Gives a reference into `bytes`, so that a change can assign to the file in place.
std::string& Of(Bytes& bytes, FileKind kind) { return bytes[static_cast<std::size_t>(kind)]; }

// The lines of a file that ends each of them with CR LF.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    // The loop stops at the end of the file, so a closing CR LF adds no empty line: "a\r\nb\r\n"
    // gives "a" and "b", and an empty file gives no lines. A lone CR or LF stays inside its line.
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        // With no CR LF left, `end` is npos and the count is huge; substr cuts it to the rest of
        // the file.
        lines.push_back(file.substr(at, end - at));
        at = end == std::string::npos ? file.size() : end + 2;
    }
    return lines;
}

// Undoes Lines for a file that ends with CR LF. A last line without one gains it here, so a row
// that needs other line ends must change the bytes directly.
std::string Joined(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

using Change = std::function<void(Bytes&)>;

// Line n of a file given the bytes `line`.
Change Line(FileKind kind, int n, std::string line) {
    // The captures are copies, since the change runs long after the call that made it has
    // returned.
    return [=](Bytes& bytes) {
        std::vector<std::string> lines = Lines(Of(bytes, kind));
        // Lines count from 1, as in the findings, and line n must already exist: the index is not
        // checked. Appended is the way to add lines.
        lines[static_cast<std::size_t>(n - 1)] = line;
        Of(bytes, kind) = Joined(lines);
    };
}

// A file's lines given by `change`.
Change Lines(FileKind kind, std::function<void(std::vector<std::string>&)> change) {
    // Unlike the change of one line, this may alter the number of lines, as the rows that cut,
    // insert or erase do.
    return [=](Bytes& bytes) {
        std::vector<std::string> lines = Lines(Of(bytes, kind));
        change(lines);
        Of(bytes, kind) = Joined(lines);
    };
}

// A file with `more` lines after its last.
Change Appended(FileKind kind, std::vector<std::string> more) {
    return Lines(kind, [=](auto& lines) { lines.insert(lines.end(), more.begin(), more.end()); });
}

Change Both(Change a, Change b) {
    // `a` runs first and `b` works on its result. Nesting Both puts three faults in one row.
    return [=](Bytes& bytes) { a(bytes), b(bytes); };
}

// What a finding is, as data.
struct Found {
    FileKind Kind;
    Rule Of;
    std::vector<int> Lines;
    bool Onward = false;
    bool Problem = true;
    // Compares every member, the line numbers in their order too.
    bool operator==(const Found&) const = default;
};

// Serves both the failure message and the matching of a finding's File back to its kind, so these
// names must equal those that check::Check reports.
std::string NameOf(FileKind kind) {
    return kind == Q ? "Вопросы.txt" : kind == T ? "таблица.txt" : "варианты.txt";
}

std::string Shown(const std::vector<Found>& found) {
    std::ostringstream out;
    for (const Found& f : found) {
        out << "  " << NameOf(f.Kind) << ", rule " << static_cast<int>(f.Of) << ", lines";
        for (const int n : f.Lines) out << ' ' << n;
        out << (f.Onward ? " onward" : "") << (f.Problem ? ", error" : ", note") << '\n';
    }
    return out.str();
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Found;
// without it a failure would show raw bytes.
void PrintTo(const Found& found, std::ostream* out) { *out << Shown({found}); }

std::vector<Found> Findings(const Bytes& bytes) {
    std::array<check::DataFile, 3> files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The changed bytes go in from memory, so the sample on disk is never touched.
        files[i] = check::ReadBytes(".", static_cast<FileKind>(i), bytes[i]);
    }
    std::vector<Found> found;
    for (const check::Finding& f : check::Check(".", files, nullptr)) {
        // A name that matches no kind leaves Q here, and the expectation below then fails instead
        // of letting the finding pass as one of the tasks.
        FileKind kind = Q;
        for (const FileKind k : {Q, T, V}) {
            if (f.File == NameOf(k)) kind = k;
        }
        EXPECT_EQ(f.File, NameOf(kind)) << "a finding of no data file";
        found.push_back({kind, f.Of, f.Lines, f.Onward, f.Problem()});
    }
    return found;
}

// Both ends are included: Range(58, 75) is 18 lines. It is empty when `from` is past `to`.
std::vector<int> Range(int from, int to) {
    std::vector<int> lines;
    for (int n = from; n <= to; ++n) lines.push_back(n);
    return lines;
}

// Findings are compared as a list, so a row with several must name them in the order the check
// gives them.
TEST(Findings, EachFaultOfTheFilesIsItsRuleOnItsLines) {
    struct Row {
        const char* what;
        Change change;
        std::vector<Found> found;
    };
    const Row rows[] = {
        {"nothing changed", [](Bytes&) {}, {}},
        {"LF line ends",
         [](Bytes& bytes) {
             for (std::string& file : bytes) {
                 for (std::size_t at; (at = file.find("\r\n")) != std::string::npos;) {
                     // Erasing the CR leaves the LF and removes the match, so the search from the
                     // start comes to an end.
                     file.erase(at, 1);
                 }
             }
         },
         {}},
        {"a NUL byte in an option",
         Line(V, 3, std::string("sl\0itno", 7)),
         {{V, Rule::Encoding, {3}}}},
        {"the items cut to 57 lines",
         Lines(T, [](auto& lines) { lines.resize(57); }),
         {{T, Rule::Missing, Range(58, 75)}}},
        {"tasks and options cut short",
         Both(Lines(Q, [](auto& lines) { lines.resize(14); }),
              Lines(V, [](auto& lines) { lines.resize(30); })),
         {{Q, Rule::Missing, {15}}, {V, Rule::Missing, Range(31, 36)}}},
        {"an empty file of tasks",
         [](Bytes& bytes) { Of(bytes, Q).clear(); },
         {{Q, Rule::Missing, Range(1, 15)}}},
        {"an empty task, item and option",
         Both(Both(Line(Q, 4, ""), Line(T, 7, Cp("Б) "))), Line(V, 24, "   ")),
         {{Q, Rule::Empty, {4}}, {T, Rule::Empty, {7}}, {V, Rule::Empty, {24}}}},
        {"options after the last, with text",
         Appended(V, {"", "one", "two"}),
         {{V, Rule::ExtraLines, {37}, true}}},
        {"empty lines after the last task",
         Appended(Q, {"", "  "}),
         {{Q, Rule::ExtraLines, {16}, true, false}}},
        {"a Ctrl-Z inside an item",
         Line(T, 4, Cp("Г) прыгнуть\x1a и бегать")),
         {{T, Rule::CtrlZ, {4}}}},
        // The line the Ctrl-Z begins holds nothing: no error, a note of an empty line.
        {"a Ctrl-Z after the last option",
         [](Bytes& bytes) { Of(bytes, V) += '\x1a'; },
         {{V, Rule::ExtraLines, {37}, true, false}}},
        {"a lone CR in an option", Line(V, 12, Cp("Евра\rзия")), {{V, Rule::LineEnds, {12}}}},
        {"items ended by CR alone",
         [](Bytes& bytes) {
             std::string& file = Of(bytes, T);
             for (std::size_t at; (at = file.find("\r\n")) != std::string::npos;) {
                 file.erase(at + 1, 1);
             }
         },
         {{T, Rule::LineEnds, {1}}}},
        {"an item lost, the last one doubled",
         Lines(T,
               [](auto& lines) {
                   lines.erase(lines.begin() + 11);
                   lines.push_back(lines.back());
               }),
         {{T, Rule::ItemLetters, Range(12, 74)}}},
        {"an item doubled",
         Lines(T, [](auto& lines) { lines.insert(lines.begin() + 20, lines[19]); }),
         {{T, Rule::ItemLetters, Range(21, 75)}, {T, Rule::ExtraLines, {76}, true}}},
        {"an item with another's letter",
         Line(T, 12, Cp("В) Нам пора собира.. в дорогу.")),
         {{T, Rule::ItemLetters, {12}}}},
        {"an item with a Latin letter",
         Line(T, 1, "A) " + Cp("читать")),
         {{T, Rule::ItemLetters, {1}}}},
        {"an item without its letter",
         Line(T, 10, Cp("(не)знать")),
         {{T, Rule::ItemLetters, {10}}}},
        {"a lone & in a task, a doubled one in an item",
         Both(Line(Q, 5, Cp("Соотнесите произведение & автора.")),
              Line(T, 21, Cp("А) «Капитанская && дочка»"))),
         {{Q, Rule::Ampersands, {5}}}},
        {"two equal options of a task",
         [](Bytes& bytes) { Line(V, 8, Lines(Of(bytes, V))[6])(bytes); },
         {{V, Rule::SameOptions, {7, 8}}}},
        // A file in another encoding: that alone, none of its garbled texts' faults.
        {"the items and options saved in UTF-8",
         [](Bytes& bytes) {
             for (const FileKind kind : {T, V}) {
                 // The text stays the same and only its encoding changes. The finding concerns the
                 // whole file, so its list of lines is empty.
                 Of(bytes, kind) = text::EncodeUtf8(text::DecodeCp1251(Of(bytes, kind)));
             }
         },
         {{T, Rule::Encoding, {}}, {V, Rule::Encoding, {}}}},
        {"the items in UTF-8 behind a byte order mark",
         [](Bytes& bytes) {
             Of(bytes, T) = "\xEF\xBB\xBF" + text::EncodeUtf8(text::DecodeCp1251(Of(bytes, T)));
         },
         {{T, Rule::Encoding, {}}}},
        {"a byte order mark on the options in Windows-1251",
         [](Bytes& bytes) { Of(bytes, V).insert(0, "\xEF\xBB\xBF"); },
         {{V, Rule::Encoding, {1}}}},
        {"the tasks in UTF-16",
         [](Bytes& bytes) {
             std::string utf16 = "\xFF\xFE";
             for (const char32_t c : text::DecodeCp1251(Of(bytes, Q))) {
                 // Low byte first, to agree with the FF FE mark: А, U+0410, becomes 10 04. One
                 // pair of bytes is enough, as no Windows-1251 character lies above U+FFFF.
                 utf16 += static_cast<char>(c & 0xFF), utf16 += static_cast<char>(c >> 8);
             }
             Of(bytes, Q) = utf16;
         },
         {{Q, Rule::Encoding, {}}}},
    };
    const Bytes sample = SampleBytes();
    for (const Row& row : rows) {
        // A fresh copy for each row keeps one row's fault out of the next.
        Bytes bytes = sample;
        row.change(bytes);
        const std::vector<Found> found = Findings(bytes);
        // EXPECT and not ASSERT, so that a failing row does not hide the rows after it.
        EXPECT_EQ(found, row.found) << row.what << "\n found:\n"
                                    << Shown(found) << " expected:\n"
                                    << Shown(row.found);
    }
}

}  // namespace
