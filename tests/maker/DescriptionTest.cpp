// Reading descriptions: what a teacher may write, what is a fault and on which line, and the
// encodings and line ends a description may come in.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Description.h"
#include "Model.h"
#include "Text.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of a valid description of the test that stands in place: line 1 a comment, then
// per task a blank line, "Задание: Задание t" and its five items (task 1 on lines 3 to 8,
// task 2 on 10 to 15, task 4 on 24 to 29 with its wrong option on 30).
Lines Base() {
    Lines lines;
    std::istringstream in(model::DescriptionOf(model::InPlace()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Join(const Lines& lines, const std::string& end = "\n") {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

std::string Utf8(const quiz::Text& cp1251) { return text::EncodeUtf8(make::DecodeCp1251(cp1251)); }

std::string Faults(const make::Description& description) {
    std::string out;
    for (const check::Finding& f : description.Faults) {
        out += std::to_string(f.Line) + ": " + f.What + " / " + f.ToDo + "\n";
    }
    return out;
}

// The description in a form to compare: every task's line and texts.
std::string Flat(const make::Description& description) {
    std::string out;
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

TEST(Description, FaultsNameTheirLines) {
    struct Case {
        const char* Name;
        std::function<void(Lines&)> Change;
        std::vector<std::pair<int, std::string>> Faults;  // line, a piece of What
    };
    const Case cases[] = {
        {"no separator", [](Lines& l) { l[3] = "пункт 1 - ответ 1"; }, {{4, "нет « = »"}}},
        {"an equals sign without blanks",
         [](Lines& l) { l[3] = "пункт 1=ответ 1"; },
         {{4, "знак «=» есть, но без пробела"}}},
        {"a task keyword without its colon",
         [](Lines& l) { l[9] = "Задание Задание 2"; },
         {{3, "в задании 11 пунктов"}, {10, "нет двоеточия"}, {Base().size(), "14 заданий"}}},
        {"a task line lost",
         [](Lines& l) { l.erase(l.begin() + 9); },
         {{3, "в задании 10 пунктов"}, {Base().size() - 1, "14 заданий"}}},
        {"an empty task text", [](Lines& l) { l[2] = "Задание:   "; }, {{3, "нет текста"}}},
        {"an empty answer", [](Lines& l) { l[3] = "пункт 1 = "; }, {{4, "нет ответа"}}},
        {"an empty item", [](Lines& l) { l[3] = "= ответ 1"; }, {{4, "нет текста"}}},
        {"only a letter for the item",
         [](Lines& l) { l[3] = "А) = ответ 1"; },
         {{4, "нет текста"}}},
        {"a character Windows-1251 lacks",
         [](Lines& l) { l[4] = "пункт 2 = ответ − 1 😀"; },
         {{5, "«−» (U+2212), знак «😀» (U+1F600)"}}},
        {"six items",
         [](Lines& l) { l.insert(l.begin() + 8, "пункт 6 = ответ 1"); },
         {{3, "в задании 6 пунктов"}}},
        {"four items", [](Lines& l) { l.erase(l.begin() + 7); }, {{3, "в задании 4 пункта"}}},
        {"two equal items",
         [](Lines& l) { l[4] = "пункт 1 = ответ 2"; },
         {{5, "пункт такой же, как в строке 4"}}},
        {"a wrong option equal to an answer",
         [](Lines& l) { l[29] = "Лишний вариант: ответ 1"; },
         {{30, "совпадает с ответом пункта в строке 25"}}},
        {"two equal wrong options",
         [](Lines& l) { l.insert(l.begin() + 30, "Лишний вариант: лишний 2"); },
         {{31, "такой же, как в строке 30"}}},
        {"an empty wrong option",
         [](Lines& l) { l[29] = "Лишний вариант:"; },
         {{30, "нет текста"}}},
        {"a wrong option before the first task",
         [](Lines& l) { l.insert(l.begin() + 1, "Лишний вариант: x"); },
         {{2, "раньше первого задания"}}},
        {"text before the first task, told once",
         [](Lines& l) {
             l.insert(l.begin() + 1, {"Русский язык", "5 класс"});
         },
         {{2, "раньше первого задания"}}},
        {"sixteen tasks",
         [](Lines& l) {
             l.insert(l.end(), {"Задание: ещё одно", "а = б", "в = б", "г = б", "д = е", "ж = е"});
         },
         {{Base().size() + 1, "в описании 16 заданий"}}},
        {"fourteen tasks",
         [](Lines& l) { l.resize(l.size() - 7); },
         {{Base().size() - 7, "в описании 14 заданий"}}},
        {"no task at all", [](Lines& l) { l = {"# пусто"}; }, {{0, "в описании 0 заданий"}}},
    };
    for (const Case& c : cases) {
        Lines lines = Base();
        c.Change(lines);
        const make::Description description = make::ReadDescription(Join(lines));
        const std::string faults = Faults(description);
        ASSERT_EQ(description.Faults.size(), c.Faults.size()) << c.Name << "\n" << faults;
        for (std::size_t i = 0; i < c.Faults.size(); ++i) {
            const check::Finding& fault = description.Faults[i];
            EXPECT_EQ(fault.Line, c.Faults[i].first) << c.Name << "\n" << faults;
            EXPECT_NE(fault.What.find(c.Faults[i].second), std::string::npos) << c.Name << "\n"
                                                                              << faults;
            EXPECT_FALSE(fault.ToDo.empty()) << c.Name;
        }
    }
}

TEST(Description, WhatATeacherMayWrite) {
    struct Case {
        const char* Name;
        std::function<void(Lines&)> Change;
        std::string Line4;  // how line 4 (task 1's first item) reads: "item -> answer"
    };
    const Case cases[] = {
        {"a letter before the item", [](Lines& l) { l[3] = "А) пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"a small letter, another position's", [](Lines& l) { l[3] = "в)пункт 1 = ответ 1"; },
         "пункт 1 -> ответ 1"},
        {"an answer holding the separator", [](Lines& l) { l[3] = "пункт 1 = F = mg"; },
         "пункт 1 -> F = mg"},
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
             l.insert(l.begin() + 3, {"   # пояснение", ""});
         },
         ""},
    };
    const std::string base = Flat(make::ReadDescription(Join(Base())));
    for (const Case& c : cases) {
        Lines lines = Base();
        c.Change(lines);
        const make::Description description = make::ReadDescription(Join(lines));
        ASSERT_EQ(Faults(description), "") << c.Name;
        ASSERT_EQ(description.Tasks.size(), 15u) << c.Name;
        if (c.Line4.empty()) continue;
        const make::Item& item = description.Tasks[0].Items[0];
        EXPECT_EQ(item.Line, 4) << c.Name;
        EXPECT_EQ(Utf8(item.Text) + " -> " + Utf8(item.Answer), c.Line4) << c.Name;
        EXPECT_EQ(Utf8(description.Tasks[0].Text), "Задание 1") << c.Name;
        EXPECT_EQ(Utf8(description.Tasks[3].Wrong.at(0).Text), "лишний 2") << c.Name;
    }
}

TEST(Description, EncodingsAndLineEndsReadAlike) {
    Lines lines = Base();
    lines[3] = "ёжик «в тумане» — №1 = ответ 1";  // letters and signs Windows-1251 has
    const std::string utf8 = Join(lines);
    std::string cp1251;
    ASSERT_TRUE(make::EncodeCp1251(*text::DecodeUtf8(utf8), cp1251));
    const std::string expected = Flat(make::ReadDescription(utf8));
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
             for (const char c : cp1251) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         }()},
        {"no line end after the last line", utf8.substr(0, utf8.size() - 1)},
    };
    for (const Case& c : cases) {
        const make::Description description = make::ReadDescription(c.Bytes);
        EXPECT_EQ(Faults(description), "") << c.Name;
        EXPECT_EQ(Flat(description), expected) << c.Name;
    }
}

TEST(Description, FilesNotInEitherEncodingAreFaults) {
    Lines lines = Base();
    const std::string utf8 = Join(lines);
    std::string cp1251Line;
    ASSERT_TRUE(make::EncodeCp1251(U"пункт 2 = ответ 1", cp1251Line));
    lines[4] = cp1251Line;  // one line in Windows-1251 among UTF-8 ones
    struct Case {
        const char* Name;
        std::string Bytes;
        int Line;
        std::string What;
    };
    std::u16string utf16 = u"\uFEFFЗадание: x\n";
    const Case cases[] = {
        {"UTF-16", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2), 1,
         "UTF-16"},
        {"a Windows-1251 line in UTF-8", "# Русский язык\n" + Join(lines), 6,
         "в разных кодировках"},
        {"a byte order mark on Windows-1251", "\xEF\xBB\xBF" + Join(lines), 5, "метки UTF-8"},
        {"null bytes", utf8.substr(0, 3) + std::string(1, '\0') + utf8.substr(3), 1,
         "нулевые байты"},
    };
    for (const Case& c : cases) {
        const make::Description description = make::ReadDescription(c.Bytes);
        ASSERT_EQ(description.Faults.size(), 1u) << c.Name << "\n" << Faults(description);
        EXPECT_EQ(description.Faults[0].Line, c.Line) << c.Name;
        EXPECT_NE(description.Faults[0].What.find(c.What), std::string::npos)
            << c.Name << "\n"
            << Faults(description);
    }
}

}  // namespace
