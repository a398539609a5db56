// Reading descriptions: what a teacher may write, what is a fault and on which line, and the
// encodings and line ends a description may come in.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Description.h"
#include "Encoding.h"
#include "MakerFindings.h"
#include "Messages.h"
#include "Model.h"
#include "Text.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of a valid description of the test that stands in place: line 1 a comment, then
// per task a blank line, "Задание: Задание t" and its five items (task 1 on lines 3 to 8,
// task 2 on 10 to 15, task 4 on 24 to 29 with its wrong option on 30).
Lines Base() {
    Lines lines;
    // std::getline drops each '\n' and gives no empty entry for the one that ends the text, so
    // index n holds line n + 1 and size() is the number of the last line. The cases below rely on
    // both.
    std::istringstream in(model::DescriptionOf(model::InPlace()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The end goes after the last line too. A caller that wants a text without its final line end has
// to cut it off, as the encodings test does.
std::string Join(const Lines& lines, const std::string& end = "\n") {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

// The reader hands over its texts in Windows-1251, while the literals in these tests are UTF-8.
// Texts pass through here before they are compared or printed.
std::string Utf8(const quiz::Text& cp1251) { return text::EncodeUtf8(text::DecodeCp1251(cp1251)); }

// The findings in words, to print when a case fails.
std::string Faults(const make::Description& description) {
    std::string out;
    // One output line per finding, so an empty result stands for no findings. Two tests below
    // compare against "" for that reason: a failure then shows the findings in words instead of a
    // bare count.
    for (const check::Finding& f : make::Found(description.Faults)) {
        const check::Words words = check::Worded(f);
        out += std::to_string(f.Line) + ": " + words.What + " / " + words.ToDo + "\n";
    }
    return out;
}

using make::Rule;
using Found = std::vector<std::pair<int, Rule>>;  // line, rule

Found RulesOf(const make::Description& description) {
    Found found;
    // The reader's order is kept and nothing is merged. A comparison with an expected list
    // therefore also fails on an extra finding, a repeated one or one out of turn.
    for (const make::Finding& f : description.Faults) found.emplace_back(f.Line, f.Rule);
    return found;
}

// The description in a form to compare: every task's line and texts.
std::string Flat(const make::Description& description) {
    std::string out;
    // Line numbers are part of the form on purpose. If CR LF were counted as two line ends, the
    // texts would still agree but the numbers would not, and the comparison would fail.
    for (const make::Task& task : description.Tasks) {
        out += std::to_string(task.Line) + " " + Utf8(task.Text) + "\n";
        for (const make::Item& item : task.Items) {
            out += "  " + std::to_string(item.Line) + " " + Utf8(item.Text) + " -> " +
                   Utf8(item.Answer) + "\n";
        }
        for (const make::WrongOption& wrong : task.Wrong) {
            out += "  " + std::to_string(wrong.Line) + " x " + Utf8(wrong.Text) + "\n";
        }
    }
    return out;
}

// Task 1's five items (lines 4 to 8) with these starts before them.
void Lettered(Lines& lines, const std::vector<std::string>& starts) {
    for (std::size_t p = 0; p < starts.size(); ++p) lines[3 + p] = starts[p] + lines[3 + p];
}

// The change of a case that puts `starts` before task 1's items (a table entry that
// clang-format 14 and 19 lay out alike, which a lambda holding the list is not).
std::function<void(Lines&)> LetteredBy(std::vector<std::string> starts) {
    // The closure owns the list, because the argument is gone by the time a case runs. Lettered
    // only reads it, so the same entry can be called again.
    return [starts = std::move(starts)](Lines& l) { Lettered(l, starts); };
}

// Each case breaks the valid description in one way and expects the full list of findings, so a
// fault that drags further findings along must name those as well.
TEST(Description, FaultsNameTheirLines) {
    struct Case {
        const char* Name;
        std::function<void(Lines&)> Change;
        Found Faults;
    };
    // Cases that leave too few tasks expect the fault on the description's last line. It is taken
    // from Base() so that the table holds when the model's description grows or shrinks; a case
    // that removes lines subtracts them.
    const int last = static_cast<int>(Base().size());
    const Case cases[] = {
        {"no separator", [](Lines& l) { l[3] = "пункт 1 - ответ 1"; }, {{4, Rule::NoSeparator}}},
        {"an equals sign without blanks",
         [](Lines& l) { l[3] = "пункт 1=ответ 1"; },
         {{4, Rule::EqualsWithoutBlanks}}},
        {"an equals sign with a blank on one side",
         [](Lines& l) { l[3] = "пункт 1 =ответ 1"; },
         {{4, Rule::EqualsWithoutBlanks}}},
        {"a task keyword without its colon",
         [](Lines& l) { l[9] = "Задание Задание 2"; },
         {{3, Rule::ItemCount}, {10, Rule::TaskKeywordNoColon}, {last, Rule::TaskCount}}},
        {"a task line lost",
         [](Lines& l) { l.erase(l.begin() + 9); },
         {{3, Rule::ItemCount}, {last - 1, Rule::TaskCount}}},
        {"an empty task text", [](Lines& l) { l[2] = "Задание:   "; }, {{3, Rule::EmptyTaskText}}},
        {"a task text of no-break spaces",
         [](Lines& l) { l[2] = "Задание:\u00A0\u00A0"; },
         {{3, Rule::EmptyTaskText}}},
        {"an empty answer", [](Lines& l) { l[3] = "пункт 1 = "; }, {{4, Rule::EmptyAnswer}}},
        {"an empty item", [](Lines& l) { l[3] = "= ответ 1"; }, {{4, Rule::EmptyItem}}},
        {"only a letter for the item",
         [](Lines& l) { l[3] = "А) = ответ 1"; },
         {{4, Rule::EmptyItem}}},
        {"only a letter in brackets for the item",
         [](Lines& l) { l[3] = "(Б) = ответ 1"; },
         {{4, Rule::EmptyItem}}},
        {"a character Windows-1251 lacks",
         [](Lines& l) { l[4] = "пункт 2 = ответ − 1 😀"; },
         {{5, Rule::MissingCharacters}}},
        {"six items",
         [](Lines& l) { l.insert(l.begin() + 8, "пункт 6 = ответ 1"); },
         {{3, Rule::ItemCount}}},
        {"four items", [](Lines& l) { l.erase(l.begin() + 7); }, {{3, Rule::ItemCount}}},
        {"two equal items", [](Lines& l) { l[4] = "пункт 1 = ответ 2"; }, {{5, Rule::SameItem}}},
        {"two items equal once their letters are dropped",
         [](Lines& l) { l[4] = "(A) пункт 1 = ответ 2"; },
         {{5, Rule::SameItem}}},
        {"a wrong option equal to an answer",
         [](Lines& l) { l[29] = "Лишний вариант: ответ 1"; },
         {{30, Rule::WrongIsAnswer}}},
        {"two equal wrong options",
         [](Lines& l) { l.insert(l.begin() + 30, "Лишний вариант: лишний 2"); },
         {{31, Rule::SameWrong}}},
        {"an empty wrong option",
         [](Lines& l) { l[29] = "Лишний вариант:"; },
         {{30, Rule::EmptyWrong}}},
        {"a wrong option before the first task",
         [](Lines& l) { l.insert(l.begin() + 1, "Лишний вариант: x"); },
         {{2, Rule::WrongBeforeTask}}},
        {"text before the first task, told once",
         [](Lines& l) {
             l.insert(l.begin() + 1, "5 класс");
             l.insert(l.begin() + 1, "Русский язык");
         },
         {{2, Rule::TextBeforeTask}}},
        {"sixteen tasks",
         [](Lines& l) {
             // Too many tasks are reported where the surplus begins: the new keyword line is last
             // + 1. The added task has five different items, so it brings no finding but the
             // count.
             l.insert(l.end(), {"Задание: ещё одно", "а = б", "в = б", "г = б", "д = е", "ж = е"});
         },
         {{last + 1, Rule::TaskCount}}},
        {"fourteen tasks", [](Lines& l) { l.resize(l.size() - 7); }, {{last - 7, Rule::TaskCount}}},
        {"no task at all", [](Lines& l) { l = {"# пусто"}; }, {{0, Rule::TaskCount}}},
        // A start that may be a letter or the text's own is kept, and named in a note.
        {"one item with a letter and a full stop",
         [](Lines& l) { l[4] = "Б. пункт 2 = ответ 1"; },
         {{5, Rule::LetterKept}}},
        {"an abbreviation that reads as a letter",
         [](Lines& l) { l[3] = "г. Москва = ответ 1"; },
         {{4, Rule::LetterKept}}},
        {"letters with full stops out of order",
         LetteredBy({"А. ", "Б. ", "Г. ", "В. ", "Д. "}),
         {{4, Rule::LetterKept},
          {5, Rule::LetterKept},
          {6, Rule::LetterKept},
          {7, Rule::LetterKept},
          {8, Rule::LetterKept}}},
        {"a series that would leave equal items",
         [](Lines& l) {
             for (std::size_t p = 0; p < 5; ++p)
                 l[3 + p] = std::string("АБВГД").substr(2 * p, 2) + ". x = ответ";
         },
         {{4, Rule::LetterKept},
          {5, Rule::LetterKept},
          {6, Rule::LetterKept},
          {7, Rule::LetterKept},
          {8, Rule::LetterKept}}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        Lines lines = Base();
        c.Change(lines);
        const make::Description description = make::ReadDescription(Join(lines));
        EXPECT_EQ(RulesOf(description), c.Faults) << c.Name << "\n" << Faults(description);
        // A finding needs both halves of its wording, what is wrong and what to do. A rule that
        // has no text yet fails here even when its line is right.
        for (const make::Finding& f : description.Faults) {
            const check::Words words = make::Worded(f);
            EXPECT_FALSE(words.What.empty() || words.ToDo.empty()) << c.Name;
        }
    }
}

TEST(Description, WhatATeacherMayWrite) {
    struct Case {
        const char* Name;
        std::function<void(Lines&)> Change;
        std::string Line4;  // how line 4 (task 1's first item) reads: "item -> answer"
    };
    // The table fixes when a start is dropped. A letter or number with a closing bracket goes by
    // itself, whatever its position, and only once. With a full stop, a colon or a dash, letters
    // go when all five items carry them in order, and a Latin A or B may stand in for the Cyrillic
    // letter it resembles. Numbers go with full stops, but "1 - " to "5 - " stay, since they may
    // be sums.
    const Case cases[] = {
        {"a letter before the item", [](Lines& l) { l[3] = "А) пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"a small letter, another position's", [](Lines& l) { l[3] = "в)пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"a Latin letter", [](Lines& l) { l[3] = "A) пункт 1 = ответ 1"; }, "пункт 1 -> ответ 1"},
        {"a letter in brackets", [](Lines& l) { l[3] = "(Д) пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"a number", [](Lines& l) { l[3] = "3) пункт 1 = ответ 1"; }, "пункт 1 -> ответ 1"},
        {"a number in brackets, no blank", [](Lines& l) { l[3] = "(1)пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"only one letter is dropped", [](Lines& l) { l[3] = "А) Б) пункт 1 = ответ 1"; },
         "Б) пункт 1 -> ответ 1"},
        {"five letters with full stops in order", LetteredBy({"А. ", "Б. ", "В. ", "Г. ", "Д. "}),
         "пункт 1 -> ответ 1"},
        {"five small letters with colons", LetteredBy({"а: ", "б: ", "в: ", "г: ", "д: "}),
         "пункт 1 -> ответ 1"},
        {"five Latin letters with dashes", LetteredBy({"A - ", "B - ", "C - ", "D - ", "E - "}),
         "пункт 1 -> ответ 1"},
        {"Latin look-alikes among Cyrillic letters",
         LetteredBy({"A. ", "Б. ", "B. ", "Г. ", "Д. "}), "пункт 1 -> ответ 1"},
        {"five numbers with full stops", LetteredBy({"1. ", "2. ", "3. ", "4. ", "5. "}),
         "пункт 1 -> ответ 1"},
        {"numbered sums are the text's", LetteredBy({"1 - ", "2 - ", "3 - ", "4 - ", "5 - "}),
         "1 - пункт 1 -> ответ 1"},
        {"a ratio is the text's", [](Lines& l) { l[3] = "1: 2 = ответ 1"; }, "1: 2 -> ответ 1"},
        {"a number with a hyphen is the text's", [](Lines& l) { l[3] = "1-й пункт = ответ 1"; },
         "1-й пункт -> ответ 1"},
        {"an abbreviation of no letter is the text's",
         [](Lines& l) { l[3] = "т. е. пункт 1 = ответ 1"; }, "т. е. пункт 1 -> ответ 1"},
        {"an answer holding the separator", [](Lines& l) { l[3] = "пункт 1 = F = mg"; },
         "пункт 1 -> F = mg"},
        {"no-break spaces around the separator",
         [](Lines& l) { l[3] = "пункт 1\u00A0=\u00A0ответ 1"; }, "пункт 1 -> ответ 1"},
        {"no-break spaces at the ends",
         [](Lines& l) { l[3] = "\u00A0пункт 1 = ответ 1\u00A0\u00A0"; }, "пункт 1 -> ответ 1"},
        {"a no-break space inside kept", [](Lines& l) { l[3] = "пункт\u00A01 = ответ 1"; },
         "пункт\u00A01 -> ответ 1"},
        {"blanks and tabs around", [](Lines& l) { l[3] = " \t пункт 1  =  ответ 1\t "; },
         "пункт 1 -> ответ 1"},
        {"blanks inside kept", [](Lines& l) { l[3] = "пункт  1 = ответ\t1"; },
         "пункт  1 -> ответ\t1"},
        {"keywords in any case, a numbered task",
         [](Lines& l) {
             l[2] = "ЗАДАНИЕ 1 : Задание 1";
             l[29] = "лишний  ВАРИАНТ : лишний 2";
         },
         "пункт 1 -> ответ 1"},
        {"comments anywhere, indented too",
         [](Lines& l) {
             l.insert(l.begin() + 3, "");
             l.insert(l.begin() + 3, "   # пояснение");
         },
         ""},
    };
    const std::string base = Flat(make::ReadDescription(Join(Base())));
    for (const Case& c : cases) {
        Lines lines = Base();
        c.Change(lines);
        const make::Description description = make::ReadDescription(Join(lines));
        // ASSERT ends the test at the first bad case, because the checks below index into the
        // tasks and would read past the end if any were lost.
        ASSERT_EQ(Faults(description), "") << c.Name;
        ASSERT_EQ(description.Tasks.size(), 15u) << c.Name;
        // An empty expectation marks a case whose first item has moved. That the description has
        // no findings and 15 tasks is all it has to show.
        if (c.Line4.empty()) continue;
        const make::Item& item = description.Tasks[0].Items[0];
        EXPECT_EQ(item.Line, 4) << c.Name;
        EXPECT_EQ(Utf8(item.Text) + " -> " + Utf8(item.Answer), c.Line4) << c.Name;
        EXPECT_EQ(Utf8(description.Tasks[0].Text), "Задание 1") << c.Name;
        EXPECT_EQ(Utf8(description.Tasks[3].Wrong.at(0).Text), "лишний 2") << c.Name;
    }
}

// `utf8` as UTF-16 behind its byte order mark, as Notepad saves «Юникод» (little endian) and
// «Юникод big endian»; the characters are all of the Basic Multilingual Plane.
std::string Utf16(std::string_view utf8, bool big) {
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    // The result stays in a named variable because the loop refers to the string inside it.
    // value() throws if the input is not valid UTF-8, which fails the test.
    const std::optional<std::u32string> codes = text::DecodeUtf8(utf8);
    for (const char32_t code : codes.value()) {
        // Two bytes hold each character, with no surrogate pairs, so a code above 0xFFFF would
        // lose its upper bits. The letter З, U+0417, gives high 04 and low 17, written 17 04 in
        // little endian.
        const char high = static_cast<char>(code >> 8), low = static_cast<char>(code & 0xFF);
        // Building from a list of two characters keeps zero bytes. The digit 1 is 31 00 in little
        // endian, and a C string would end at the 00.
        out += big ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// The same description is written in several byte forms, and each must read exactly like the plain
// UTF-8 one, line numbers included.
TEST(Description, EncodingsAndLineEndsReadAlike) {
    Lines lines = Base();
    lines[3] = "ёжик «в тумане» — №1 = ответ 1";  // letters and signs Windows-1251 has
    const std::string utf8 = Join(lines);
    std::string cp1251;
    ASSERT_TRUE(text::EncodeCp1251(*text::DecodeUtf8(utf8), cp1251));
    const std::string expected = Flat(make::ReadDescription(utf8));
    // The reference comes from the reader itself, so it is checked first. Otherwise all cases
    // could agree with each other on the same wrong reading.
    ASSERT_NE(expected.find("ёжик «в тумане» — №1 -> ответ 1"), std::string::npos) << expected;
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8},
        {"Windows-1251", cp1251},
        {"UTF-8, CR LF", Join(lines, "\r\n")},
        {"UTF-8, CR", Join(lines, "\r")},
        {"Windows-1251, CR LF",
         [&] {
             std::string out;
             // Windows-1251 has one byte per character, so going through it byte by byte cannot
             // split a letter. Only '\n' is widened.
             for (const char c : cp1251) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         }()},
        {"no line end after the last line", utf8.substr(0, utf8.size() - 1)},
        {"UTF-16 little endian, CR LF", Utf16(Join(lines, "\r\n"), false)},
        {"UTF-16 big endian", Utf16(utf8, true)},
    };
    for (const Case& c : cases) {
        const make::Description description = make::ReadDescription(c.Bytes);
        EXPECT_EQ(Faults(description), "") << c.Name;
        EXPECT_EQ(Flat(description), expected) << c.Name;
    }
}

// UTF-8 text in a single-byte Cyrillic code page (its characters all there).
std::string InCodePage(check::Encoding encoding, const std::string& utf8) {
    std::string out;
    // The string is copied out of the temporary optional before the loop. Looping over value() of
    // the temporary directly could leave the loop reading a destroyed string.
    const std::u32string codes = text::DecodeUtf8(utf8).value();
    for (const char32_t code : codes) {
        // The table is searched backwards: the first byte that stands for the character is taken.
        // Bytes below 0x80 also match as plain ASCII, so digits, blanks and line ends do not
        // depend on SingleByteChar. A character without a byte would be dropped silently, hence
        // the condition above. The counter is an int because an unsigned char never reaches 256.
        for (int byte = 0; byte < 256; ++byte) {
            if (check::SingleByteChar(encoding, static_cast<unsigned char>(byte)) != code &&
                !(byte < 0x80 && static_cast<char32_t>(byte) == code))
                continue;
            out += static_cast<char>(byte);
            break;
        }
    }
    return out;
}

TEST(Description, FilesNotInEitherEncodingAreFaults) {
    Lines lines = Base();
    const std::string utf8 = Join(lines);
    std::string cp1251Line;
    ASSERT_TRUE(text::EncodeCp1251(U"пункт 2 = ответ 1", cp1251Line));
    lines[4] = cp1251Line;  // one line in Windows-1251 among UTF-8 ones
    struct Case {
        const char* Name;
        std::string Bytes;
        // 0 is used where the fault concerns the file as a whole and no single line, as with a
        // foreign code page.
        int Line;
        Rule Fault;
        check::Encoding Encoding = check::Encoding::Windows1251;  // that it names
    };
    const std::string prose =
        "# Русский язык\nЗадание: Определите вид глагола.\nчитать = несовершенный вид\n";
    // The cut UTF-16 text keeps 9 bytes: the mark, three whole characters and half of a fourth.
    // The null byte is built with a count, since a literal "\0" would be taken as an empty string.
    const Case cases[] = {
        {"UTF-16 cut short by a byte", Utf16(utf8, false).substr(0, 9), 1, Rule::Utf16},
        {"a Windows-1251 line in UTF-8", "# Русский язык\n" + Join(lines), 6, Rule::MixedEncodings},
        {"a byte order mark on Windows-1251", "\xEF\xBB\xBF" + Join(lines), 5, Rule::BomNotUtf8},
        {"null bytes", utf8.substr(0, 3) + std::string(1, '\0') + utf8.substr(3), 1,
         Rule::NullBytes},
        {"KOI8-R", InCodePage(check::Encoding::Koi8R, utf8), 0, Rule::OtherCodePage,
         check::Encoding::Koi8R},
        {"CP866", InCodePage(check::Encoding::Cp866, utf8), 0, Rule::OtherCodePage,
         check::Encoding::Cp866},
        {"Mac Cyrillic", InCodePage(check::Encoding::MacCyrillic, utf8), 0, Rule::OtherCodePage,
         check::Encoding::MacCyrillic},
        {"ISO-8859-5", InCodePage(check::Encoding::Iso8859_5, utf8), 0, Rule::OtherCodePage,
         check::Encoding::Iso8859_5},
        {"KOI8-R with no task keyword, told by the guess",
         InCodePage(check::Encoding::Koi8R,
                    "# Русский язык: вид глагола, задания для пятого класса\nчитать = "
                    "несовершенный вид\n"),
         0, Rule::OtherCodePage, check::Encoding::Koi8R},
    };
    for (const Case& c : cases) {
        const make::Description description = make::ReadDescription(c.Bytes);
        // Exactly one finding is expected. A text in the wrong encoding must not also be reported
        // for missing tasks or separators, which would hide the real cause. ASSERT also guards the
        // access to Faults[0] below.
        ASSERT_EQ(RulesOf(description), (Found{{c.Line, c.Fault}})) << c.Name << "\n"
                                                                    << Faults(description);
        EXPECT_EQ(description.Faults[0].Encoding, c.Encoding) << c.Name;
    }
    // A short description in Windows-1251 is read as it is.
    std::string cp1251;
    ASSERT_TRUE(text::EncodeCp1251(*text::DecodeUtf8(prose), cp1251));
    EXPECT_EQ(RulesOf(make::ReadDescription(cp1251)),
              (Found{{2, Rule::ItemCount}, {3, Rule::TaskCount}}));
}

TEST(Description, WindowsDeviceNames) {
    // The part before the first dot decides, in any case and without blanks at its end:
    // "Com1.описание.txt" and "PRN .txt" are devices. That part must match as a whole, so
    // "CONSOLE", "AUX1" and "x.AUX" are ordinary names, and so is "COM0".
    const std::pair<std::u32string, bool> cases[] = {
        {U"AUX.txt", true},       {U"con", true},
        {U"NUL", true},           {U"Com1.описание.txt", true},
        {U"lpt9", true},          {U"PRN .txt", true},
        {U"COM0", false},         {U"AUX1.txt", false},
        {U"описание.txt", false}, {U"CONSOLE.txt", false},
        {U"x.AUX", false},
    };
    for (const auto& [name, device] : cases) {
        EXPECT_EQ(make::IsWindowsDeviceName(name), device) << text::EncodeUtf8(name);
    }
}

}  // namespace
