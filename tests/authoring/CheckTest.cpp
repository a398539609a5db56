// The checks on the shipped sample read into memory, changed line by line as an author would
// break it, and measured by a stand-in for the window whose answers each case sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Check.h"
#include "Commands.h"
#include "Cp.h"
#include "Guide.h"
#include "Messages.h"
#include "Report.h"
#include "Text.h"

namespace {

using check::DataFile;
using check::FileKind;
using check::Finding;
using check::Problems;
using testing_text::Cp;

// Says every text fits unless told otherwise, and keeps the texts it was asked about.
class StandIn : public check::Window {
  public:
    forms::TextFit Question(const quiz::Text& text) override { return Answer(text); }
    forms::TextFit Item(int, const quiz::Text& text) override { return Answer(text); }
    forms::TextFit Option(const quiz::Text& text) override { return Answer(text); }
    forms::MeasuringFont Font() override { return font; }

    std::function<forms::TextFit(const quiz::Text&)> fit = [](const quiz::Text&) {
        return forms::TextFit{};
    };
    forms::MeasuringFont font{"Liberation Sans", 11, "Liberation Sans", false};
    std::vector<quiz::Text> asked;

  private:
    forms::TextFit Answer(const quiz::Text& text) {
        asked.push_back(text);
        return fit(text);
    }
};

std::array<DataFile, 3> Sample() {
    return check::ReadFolder(std::filesystem::path(MATCHTEST_EXAMPLES_DIR) / "sample");
}

quiz::Text& LineOf(std::array<DataFile, 3>& files, FileKind kind, int n) {
    return files[static_cast<std::size_t>(kind)].Lines[static_cast<std::size_t>(n - 1)].Text;
}

// Every finding as the report would show its text, one per line.
std::string Shown(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) {
        const check::Words words = check::Worded(f);
        out += (f.Problem() ? "Ошибка: " : "К сведению: ") + f.File + ", " + check::Where(f) +
               ": " + words.What + " | " + words.ToDo;
        for (const std::string& command : words.Commands) out += " | $ " + command;
        out += "\n";
    }
    return out;
}

TEST(Check, TheSampleIsReadyWithNothingToSay) {
    StandIn window;
    const auto files = Sample();
    const auto findings = check::Check(".", files, &window);
    EXPECT_TRUE(findings.empty()) << Shown(findings);
    EXPECT_EQ(window.asked.size(), 15u + 75u + 36u);
}

// How a measure's answer becomes a remark: an error when the text does not fit, a note when
// it is within a few pixels of the limit either way, nothing when it fits with room to spare.
TEST(Check, AMeasureNearTheLimitIsANoteAndOneFarPastItAnError) {
    struct Case {
        const char* what;
        FileKind kind;
        forms::TextFit fit;
        int problems;
        int notes;
        const char* says;
    };
    const auto field = [](bool fits, int needed, bool near, bool cut = false) {
        forms::TextFit fit;
        fit.Fits = fits, fit.NeededWidth = needed, fit.BoxWidth = 118, fit.NearLimit = near;
        fit.Cut = cut, fit.Measured = cut ? 4096 : 17, fit.Lines = fit.VisibleLines = 1;
        return fit;
    };
    const auto label = [](bool fits, int lines, bool near, bool cut = false) {
        forms::TextFit fit;
        fit.Fits = fits, fit.NeededWidth = 400, fit.BoxWidth = 401, fit.BoxHeight = 33;
        fit.NeededHeight = 13 * lines, fit.Lines = lines, fit.VisibleLines = 2;
        fit.NearLimit = near, fit.Cut = cut, fit.Measured = 100;
        return fit;
    };
    const Case cases[] = {
        {"an option with room", FileKind::Variants, field(true, 60, false), 0, 0, ""},
        {"an option that just fits", FileKind::Variants, field(true, 116, true), 0, 1,
         "впритык: ему нужно 116 пикс. из 118 пикс. (шрифт «Liberation Sans» 11 пикс.)"},
        {"an option a pixel too wide", FileKind::Variants, field(false, 120, true), 0, 1,
         "чуть шире поля выбора"},
        {"an option far too wide", FileKind::Variants, field(false, 300, false), 1, 0,
         "вариант шире поля выбора: ему нужно 300 пикс."},
        {"megabytes of an option", FileKind::Variants, field(false, 30000, false, true), 1, 0,
         "ему нужно больше 30000 пикс."},
        {"an item of three lines in two", FileKind::Items, label(false, 3, false), 1, 0,
         "занимает 3 строки, а видно 2"},
        {"an item that just fits", FileKind::Items, label(true, 2, true), 0, 1, "впритык"},
        {"an item a word too long", FileKind::Items, label(false, 3, true), 0, 1,
         "чуть не помещается"},
        {"megabytes of an item", FileKind::Items, label(false, 9, false, true), 1, 0,
         "занимает больше 9 строк"},
    };
    for (const Case& c : cases) {
        StandIn window;
        auto files = Sample();
        const quiz::Text measured = LineOf(files, c.kind, 2);
        window.fit = [&](const quiz::Text& text) {
            return text == measured ? c.fit : forms::TextFit{};
        };
        const auto findings = check::Check(".", files, &window);
        const std::string shown = Shown(findings);
        EXPECT_EQ(Problems(findings), c.problems) << c.what << "\n" << shown;
        EXPECT_EQ(static_cast<int>(findings.size()) - Problems(findings), c.notes) << c.what << "\n"
                                                                                   << shown;
        EXPECT_NE(shown.find(c.says), std::string::npos) << c.what << "\n" << shown;
    }
}

// Control characters are named with what the window shows; a tab is measured as the space
// that replaces it, so that the advice on the text's width holds once it is replaced.
TEST(Check, ControlCharactersAreBoxesAndTabsAreGaps) {
    struct Case {
        const char* what;
        quiz::Text line;
        const char* says;  // "" for no remark
    };
    const Case cases[] = {
        {"ESC", Cp("слитно\x1b[31m"), "управляющий знак ESC (байт 27, 7-й знак строки)"},
        {"BEL", Cp("\aслитно"), "управляющий знак BEL (байт 7, 1-й знак строки)"},
        {"DEL", Cp("сли\x7fтно"), "управляющий знак DEL (байт 127"},
        {"0x98", Cp("слитно") + "\x98", "управляющий знак 0x98"},
        {"a form feed", Cp("слитно\f"), "управляющий знак FF (байт 12"},
        {"a tab", Cp("\tслитно"), "знак табуляции (Tab, 1-й знак строки)"},
        {"Windows-1251 letters and signs", Cp("«№ 1» \u00A0– ая"), ""},
    };
    for (const Case& c : cases) {
        StandIn window;
        auto files = Sample();
        LineOf(files, FileKind::Variants, 3) = c.line;
        const auto findings = check::Check(".", files, &window);
        const std::string shown = Shown(findings);
        if (*c.says == '\0') {
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << shown;
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.what << "\n" << shown;
        EXPECT_EQ(check::Where(findings[0]), "строка 3 (задание 2, вариант 1)") << c.what;
        EXPECT_NE(shown.find(c.says), std::string::npos) << c.what << "\n" << shown;
        for (const quiz::Text& asked : window.asked)
            EXPECT_EQ(asked.find('\t'), quiz::Text::npos) << c.what << ": measured with a tab";
    }
}

// Each rule on a break of its own, compared as data: the rule, the file and the lines; and
// whether it is run on the files the maker writes (the rules for hand-edited files are not).
TEST(Check, EachBreakIsItsRuleOnItsLines) {
    using check::Rule;
    struct Case {
        const char* what;
        std::function<void(std::array<DataFile, 3>&)> change;
        Rule rule;
        FileKind kind;
        std::vector<int> lines;
        bool made;  // also found in the maker's own files
    };
    const auto line = [](FileKind kind, int n, const char* text) {
        return [=](std::array<DataFile, 3>& files) { LineOf(files, kind, n) = Cp(text); };
    };
    const auto notes = [](FileKind kind, int n, void (*set)(quiz::LineNotes&)) {
        return [=](std::array<DataFile, 3>& files) {
            set(files[static_cast<std::size_t>(kind)].Lines[static_cast<std::size_t>(n - 1)].Notes);
        };
    };
    const Case cases[] = {
        {"an escape",
         line(FileKind::Questions, 3, "Текст\x1b[1m"),
         Rule::ControlCharacters,
         FileKind::Questions,
         {3},
         true},
        {"a tab",
         line(FileKind::Variants, 5, "\tвариант"),
         Rule::Tabs,
         FileKind::Variants,
         {5},
         true},
        {"an item's letter",
         line(FileKind::Items, 7, "В) строить"),
         Rule::ItemLetters,
         FileKind::Items,
         {7},
         true},
        {"a lone &",
         line(FileKind::Questions, 2, "Тексты & слова"),
         Rule::Ampersands,
         FileKind::Questions,
         {2},
         true},
        {"two equal options",
         [](auto& files) {
             LineOf(files, FileKind::Variants, 2) = LineOf(files, FileKind::Variants, 1);
         },
         Rule::SameOptions,
         FileKind::Variants,
         {1, 2},
         true},
        {"a header",
         line(FileKind::Questions, 4, "Задание 4"),
         Rule::Headers,
         FileKind::Questions,
         {4},
         false},
        {"an empty item",
         line(FileKind::Items, 10, "Д) "),
         Rule::Empty,
         FileKind::Items,
         {10},
         true},
        {"a Ctrl-Z",
         notes(FileKind::Variants, 8, [](quiz::LineNotes& n) { n.CutAtCtrlZ = true; }),
         Rule::CtrlZ,
         FileKind::Variants,
         {8},
         true},
        {"a lone CR",
         notes(FileKind::Items, 12, [](quiz::LineNotes& n) { n.LoneCrs = 1; }),
         Rule::LineEnds,
         FileKind::Items,
         {12},
         true},
        {"a line lost at the end",
         notes(FileKind::Variants, 36, [](quiz::LineNotes& n) { n.PastEnd = true; }),
         Rule::Missing,
         FileKind::Variants,
         {36},
         true},
    };
    for (const Case& c : cases) {
        for (const check::Origin origin : {check::Origin::HandEdited, check::Origin::Made}) {
            auto files = Sample();
            c.change(files);
            const auto findings = check::Check(".", files, nullptr, origin);
            const bool expected = origin == check::Origin::HandEdited || c.made;
            ASSERT_EQ(findings.size(), expected ? 1u : 0u) << c.what << "\n" << Shown(findings);
            if (!expected) continue;
            const Finding& f = findings[0];
            EXPECT_EQ(f.Of, c.rule) << c.what;
            EXPECT_EQ(f.Kind, c.kind) << c.what;
            EXPECT_EQ(f.Lines, c.lines) << c.what;
            // Whom it concerns: a rule the maker's own files are not checked by is about
            // hand editing.
            EXPECT_EQ(f.For, c.made ? check::Concerns::AnyFile : check::Concerns::HandEdited)
                << c.what;
        }
    }
}

// A document or an archive named .txt is told by its first bytes as they are: a CR or a
// Ctrl-Z among them (a zip's time stamps hold any byte) changes nothing.
TEST(Check, ADocumentIsToldFromItsFirstBytes) {
    using namespace std::string_literals;
    const std::string zip = "PK\x03\x04\x14\x00\x00\x00\x08\x00\x1a\x1a\r\x1a"s;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // "" when it is text
    };
    const Case cases[] = {
        {"a .docx", zip + "[Content_Types].xml\x1a\rPK\x03\x04word/document.xml",
         "документ Word (.docx)"},
        {"an .odt", zip + "mimetypeapplication/vnd.oasis.opendocument.text",
         "документ OpenDocument (.odt)"},
        {"another zip", zip + "data.txt", "архив ZIP"},
        {"a .doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1a\xE1\r\n"s, "документ Word (.doc)"},
        {"an .rtf", "{\\rtf1\\ansi\r\n"s, "документ RTF"},
        {"a .pdf", "%PDF-1.4\r%\xE2\xE3\x1a\r\n"s, "документ PDF"},
        {"text that only names a document", Cp("Откройте word/document.xml\r\n"), ""},
    };
    for (const Case& c : cases) {
        StandIn window;
        auto files = Sample();
        files[0] = check::ReadBytes(".", FileKind::Questions, c.bytes);
        const std::string shown = Shown(check::Check(".", files, &window));
        const bool told = shown.find("это не простой текст") != std::string::npos;
        if (*c.says == '\0') {
            EXPECT_FALSE(told) << c.what << "\n" << shown;
            continue;
        }
        EXPECT_NE(shown.find(std::string("это не простой текст, а ") + c.says), std::string::npos)
            << c.what << "\n"
            << shown;
    }
}

// Lines that shift every entry after them are told of once, with advice that removes them,
// not as the many wrong letters they cause.
TEST(Check, HeadersAndBlankSeparatorsAreToldOfOnce) {
    struct Case {
        const char* what;
        FileKind kind;
        std::function<void(std::vector<check::Line>&)> change;
        const char* says;
        const char* absent;
    };
    const auto header = [](std::vector<check::Line>& lines) {
        std::vector<check::Line> out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i % 5 == 0) out.push_back({Cp("Задание ") + std::to_string(i / 5 + 1) + ":", {}});
            out.push_back(lines[i]);
        }
        lines.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(lines.size()));
    };
    const auto numbered = [](std::vector<check::Line>& lines) {
        lines.insert(lines.begin(), check::Line{Cp("  Вопрос №1."), {}});
        lines.pop_back();
    };
    const auto blank = [](std::vector<check::Line>& lines) {
        lines.insert(lines.begin() + 2, check::Line{"", {}});
        lines.pop_back();
    };
    const Case cases[] = {
        {"«Задание N:» over each task's items", FileKind::Items, header,
         "строки 1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 61, 67, 73: это заголовки, а не пункты",
         "Начните строку"},
        {"«Вопрос №1.» over the task texts", FileKind::Questions, numbered,
         "строка 1: это заголовки, а не тексты заданий", "пустые"},
        {"a blank line between two tasks' options", FileKind::Variants, blank,
         "строка 3: пустые строки между записями", "Впишите"},
    };
    for (const Case& c : cases) {
        auto files = Sample();
        DataFile& file = files[static_cast<std::size_t>(c.kind)];
        c.change(file.Lines);
        file.ExtraLines = file.ExtraWithText = 1;  // the line pushed past the end
        file.FirstExtraWithText = file.Needed + 1;
        const auto findings = check::Check(".", files, nullptr);
        const std::string shown = Shown(findings);
        EXPECT_NE(shown.find(c.says), std::string::npos) << c.what << "\n" << shown;
        EXPECT_EQ(shown.find(c.absent), std::string::npos) << c.what << "\n" << shown;
        EXPECT_NE(shown.find("сдвинутые вниз лишними строками выше"), std::string::npos)
            << c.what << "\n"
            << shown;
        EXPECT_EQ(Problems(findings), 2) << c.what << "\n" << shown;
    }
    // A line of its own text is no header, nor a number alone (an option may be one).
    auto files = Sample();
    LineOf(files, FileKind::Questions, 2) = Cp("Задание 2. Определите вид глагола.");
    LineOf(files, FileKind::Variants, 2) = "2";
    EXPECT_TRUE(check::Check(".", files, nullptr).empty());
}

// The commands of the advice can be run as they stand: a path that begins with "-" is not
// taken for an option, and on Windows no command of a Unix shell is given.
TEST(Check, CommandsTakeAnyPathAndSuitTheSystem) {
    auto files = Sample();
    DataFile& items = files[static_cast<std::size_t>(FileKind::Items)];
    const std::filesystem::path folder(u8"-тест");  // UTF-8 on either system
    items.Path = folder / u8"таблица.txt";
    // Lines that ended in a CR alone: one line, the rest missing.
    items.Lines[0].Notes.LoneCrs = 74;
    for (std::size_t i = 1; i < items.Lines.size(); ++i) items.Lines[i] = {{}, {true, false, 0}};
    const auto findings = check::Check(folder, files, nullptr);
    std::vector<std::string> commands;
    for (const Finding& f : findings) {
        const check::Words words = check::Worded(f);
        commands.insert(commands.end(), words.Commands.begin(), words.Commands.end());
    }
    ASSERT_FALSE(commands.empty()) << Shown(findings);
    for (const std::string& command : commands) {
#ifdef _WIN32
        for (const char* unix : {"sed ", "iconv ", "mv ", "chmod "})
            EXPECT_EQ(command.find(unix), std::string::npos) << command;
        // The checker by its full path: a new command prompt starts in another folder.
        EXPECT_NE(command.find(check::CheckerCommand() + " --fix \".\\-тест\""), std::string::npos)
            << command;
        EXPECT_NE(command.find("\\matchtest-check.exe\" --fix"), std::string::npos) << command;
#else
        EXPECT_EQ(command, "matchtest-check --fix './-тест'");
#endif
    }
}

// A file the program may not read is told how to be let read: the file, or the folder that
// can't be entered; on Windows in words, with no command of a Unix shell.
TEST(Check, ADeniedFileIsLetRead) {
    struct Case {
        const char* what;
        std::filesystem::path folder;
        const char* posix;
    };
    const std::filesystem::path sample = std::filesystem::path(MATCHTEST_EXAMPLES_DIR) / "sample";
    const Case cases[] = {
        {"the file", sample, "chmod a+r '"},
        {"a folder that can't be entered", sample / "nowhere", "chmod a+rx '"},
    };
    for (const Case& c : cases) {
        auto files = Sample();
        DataFile& items = files[static_cast<std::size_t>(FileKind::Items)];
        items.Path = c.folder / u8"таблица.txt";
        items.OpenError = 5;
        items.Lines.clear();
        const auto findings = check::Check(c.folder, files, nullptr);
        ASSERT_EQ(findings.size(), 1u) << c.what << "\n" << Shown(findings);
        const check::Words finding = check::Worded(findings[0]);
        EXPECT_NE(finding.What.find("«File access denied.»"), std::string::npos) << c.what;
#ifdef _WIN32
        EXPECT_TRUE(finding.Commands.empty()) << c.what << "\n" << Shown(findings);
        EXPECT_NE(finding.ToDo.find("«Безопасность»"), std::string::npos) << c.what;
#else
        ASSERT_EQ(finding.Commands.size(), 1u) << c.what << "\n" << Shown(findings);
        EXPECT_EQ(finding.Commands[0].rfind(c.posix, 0), 0u) << finding.Commands[0];
#endif
    }
}

// When the face the window asks for first is missing, that is said once, and texts that fit
// with room to spare still make no remark of their own.
TEST(Check, AMissingFaceIsToldOfOnce) {
    StandIn window;
    window.font = {"DejaVu Sans", 11, "Liberation Sans", true};
    const auto findings = check::Check(".", Sample(), &window);
    ASSERT_EQ(findings.size(), 1u) << Shown(findings);
    EXPECT_FALSE(findings[0].Problem());
    const std::string what = check::Worded(findings[0]).What;
    EXPECT_NE(what.find("шрифта «Liberation Sans»"), std::string::npos);
    EXPECT_NE(what.find("измерены шрифтом «DejaVu Sans»"), std::string::npos);
}

TEST(Text, ExcerptsAndShellPaths) {
    EXPECT_EQ(text::Excerpt("\xE0\xE1\xE2", 3), "абв");
    EXPECT_EQ(text::Excerpt("\xE0\xE1\xE2\xE3", 3), "аб…");
    EXPECT_EQ(text::Excerpt("\x1b\t", 5), "␛␉");
    EXPECT_EQ(text::Excerpt(std::string(1 << 20, 'a'), 4), "aaa…");
    EXPECT_EQ(check::ShellPath("-x/a b"), "'./-x/a b'");
    EXPECT_EQ(check::ShellPath("/tmp/-x"), "'/tmp/-x'");
    EXPECT_EQ(check::ShellPath("it's"), "'it'\\''s'");
    // One argument of a command on this system, never taken for an option.
#ifdef _WIN32
    EXPECT_EQ(check::CommandPath("-x\\a b"), "\".\\-x\\a b\"");
    EXPECT_EQ(check::CommandPath("C:\\-x"), "\"C:\\-x\"");
#else
    EXPECT_EQ(check::CommandPath("-x/a b"), "'./-x/a b'");
#endif
}

}  // namespace

namespace {

// The sample with every line of "Вопросы.txt" replaced by `utf8` as it is (not Windows-1251).
std::function<void(std::array<DataFile, 3>&)> InUtf8(std::string utf8) {
    return [utf8](std::array<DataFile, 3>& files) {
        for (int n = 1; n <= quiz::TaskCount; ++n) LineOf(files, FileKind::Questions, n) = utf8;
    };
}

}  // namespace

// Each break whose advice in a console gives a command to type: in a window its advice names
// no command and no option, and still says what to do.
TEST(Check, InAWindowAdviceNamesNoCommand) {
    struct Case {
        const char* what;
        std::function<void(std::array<DataFile, 3>&)> change;
    };
    const Case cases[] = {
        {"UTF-8", InUtf8("Определите вид глагола и время.")},
        {"UTF-8 with a sign Windows-1251 lacks", InUtf8("Определите вид глагола − время.")},
        {"a byte order mark",
         [](auto& files) {
             LineOf(files, FileKind::Questions, 1) =
                 "\xEF\xBB\xBF" + LineOf(files, FileKind::Questions, 1);
         }},
        {"lines ended by a CR alone",
         [](auto& files) {
             DataFile& items = files[static_cast<std::size_t>(FileKind::Items)];
             items.Lines[0].Notes.LoneCrs = 74;
             for (std::size_t i = 1; i < items.Lines.size(); ++i)
                 items.Lines[i] = {{}, {true, false, 0}};
         }},
    };
    for (const Case& c : cases) {
        auto files = Sample();
        c.change(files);
        const auto console = check::Check(".", files, nullptr);
        const auto window =
            check::Check(".", files, nullptr, check::Origin::HandEdited, check::Reader::Window);
        ASSERT_EQ(window.size(), console.size()) << c.what << "\n" << Shown(window);
        const bool commands = std::any_of(console.begin(), console.end(), [](const Finding& f) {
            return !check::Worded(f).Commands.empty();
        });
        EXPECT_TRUE(commands) << c.what << ": no command to leave out\n" << Shown(console);
        for (const Finding& f : window) {
            const check::Words words = check::Worded(f);
            EXPECT_TRUE(words.Commands.empty()) << c.what << "\n" << Shown(window);
            EXPECT_EQ(words.ToDo.find("--"), std::string::npos) << c.what << "\n" << words.ToDo;
            if (f.Problem()) {
                EXPECT_FALSE(words.ToDo.empty()) << c.what << "\n" << Shown(window);
            }
            EXPECT_NE(words.ToDo.back(), ':') << c.what << ": says a command follows\n"
                                              << words.ToDo;
        }
    }
}

// A console shows the verdict last, where the eye is when the report ends; a window is read
// from its top, and shows the files, the faults and the verdict before the key.
TEST(Check, TheVerdictComesBeforeTheKeyInAWindowAndAfterItInAConsole) {
    auto files = Sample();
    LineOf(files, FileKind::Items, 7) = Cp("В) строить");
    const auto findings = check::Check(".", files, nullptr);
    ASSERT_EQ(Problems(findings), 1) << Shown(findings);
    for (const check::Reader reader : {check::Reader::Console, check::Reader::Window}) {
        const bool window = reader == check::Reader::Window;
        const std::string report = check::Report(".", files, findings, true, reader);
        const std::size_t summary = report.find("таблица.txt   75 строк из 75");
        const std::size_t fault = report.find("Ошибка: таблица.txt, строка 7");
        const std::size_t verdict = report.find("Итог: тест не готов — найдено ошибок: 1.");
        const std::size_t key = report.find("Ключ ответов");
        ASSERT_NE(summary, std::string::npos) << report;
        ASSERT_NE(fault, std::string::npos) << report;
        ASSERT_NE(verdict, std::string::npos) << report;
        ASSERT_NE(key, std::string::npos) << report;
        EXPECT_LT(summary, window ? fault : key) << report;
        EXPECT_LT(fault, verdict) << report;
        EXPECT_EQ(window, verdict < key) << (window ? "window" : "console") << "\n" << report;
        if (!window) {
            EXPECT_LT(key, fault) << report;
        }
        // Without the key, the two readers' reports are the same.
        EXPECT_EQ(check::Report(".", files, findings, false, reader),
                  check::Report(".", files, findings, false, check::Reader::Console));
    }
}
