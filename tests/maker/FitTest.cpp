// The fitting of descriptions to the key, judged by an oracle of its own: it knows nothing of
// how the maker fits, only what a fitted test must be.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "Description.h"
#include "Fit.h"
#include "MakerFindings.h"
#include "Messages.h"
#include "Model.h"
#include "QuizTables.h"
#include "TestFiles.h"
#include "Text.h"

namespace {

using quiz::AnswerKey;
using quiz::PositionCount;
using quiz::TaskCount;

const char* const Letters[] = {"А) ", "Б) ", "В) ", "Г) ", "Д) "};

std::string Utf8(const quiz::Text& cp1251) { return text::EncodeUtf8(text::DecodeCp1251(cp1251)); }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Made {
    make::Description Description;
    make::Fitting Fitting;
    make::Entries Entries;
};

Made MakeFrom(const std::string& text) {
    Made made;
    made.Description = make::ReadDescription(text);
    if (!made.Description.Faults.empty()) return made;
    made.Fitting = make::Fit(made.Description);
    if (made.Fitting.Faults.empty()) made.Entries = make::EntriesOf(made.Description, made.Fitting);
    return made;
}

// The kind of a task as the oracle sees it: the number of items of each answer, and a 0 for
// each wrong option, largest first.
std::vector<int> KindOf(const model::Task& task) {
    std::map<std::string, int> counts;
    for (const auto& item : task.Items) ++counts[item.second];
    std::vector<int> kind;
    for (const auto& [answer, count] : counts) kind.push_back(count);
    kind.insert(kind.end(), task.Wrong.size(), 0);
    std::sort(kind.rbegin(), kind.rend());
    return kind;
}

// The answers of a task in the order they first appear, then its wrong options.
std::vector<std::string> TeacherOptions(const model::Task& task) {
    std::vector<std::string> options;
    for (const auto& item : task.Items) {
        if (std::find(options.begin(), options.end(), item.second) == options.end())
            options.push_back(item.second);
    }
    options.insert(options.end(), task.Wrong.begin(), task.Wrong.end());
    return options;
}

// Every way to put `task`'s items at place t that the key accepts, with the items of one
// answer in the task's order: position p - 1 -> item index. Found by trying all orders.
std::vector<std::array<int, PositionCount>> Arrangements(const model::Task& task, int t) {
    std::vector<std::array<int, PositionCount>> ways;
    std::array<int, PositionCount> way;
    std::iota(way.begin(), way.end(), 0);
    do {
        bool ok = true;
        for (int p = 1; p <= PositionCount && ok; ++p) {
            for (int q = 1; q <= PositionCount && ok; ++q) {
                const auto& a = task.Items[static_cast<std::size_t>(way[p - 1])].second;
                const auto& b = task.Items[static_cast<std::size_t>(way[q - 1])].second;
                if ((AnswerKey[t][p] == AnswerKey[t][q]) != (a == b)) ok = false;
                if (a == b && p < q && way[p - 1] > way[q - 1]) ok = false;
            }
        }
        if (ok) ways.push_back(way);
    } while (std::next_permutation(way.begin(), way.end()));
    return ways;
}

int Moved(const std::array<int, PositionCount>& way) {
    int moved = 0;
    for (int p = 0; p < PositionCount; ++p) moved += way[static_cast<std::size_t>(p)] != p;
    return moved;
}

// The options of place t that `way` implies, by the key: option k is the answer of the items
// at k's positions; an option right for no item takes the wrong options in the task's order.
std::vector<std::string> OptionsOf(const model::Task& task, int t,
                                   const std::array<int, PositionCount>& way) {
    std::vector<std::string> options(static_cast<std::size_t>(quiz::OptionCounts[t]));
    for (int p = 1; p <= PositionCount; ++p) {
        options[static_cast<std::size_t>(AnswerKey[t][p] - 1)] =
            task.Items[static_cast<std::size_t>(way[p - 1])].second;
    }
    std::size_t wrong = 0;
    for (std::string& option : options) {
        if (option.empty() && wrong < task.Wrong.size()) option = task.Wrong[wrong++];
    }
    return options;
}

int OptionsMoved(const model::Task& task, const std::vector<std::string>& options) {
    const std::vector<std::string> teacher = TeacherOptions(task);
    int moved = 0;
    for (std::size_t k = 0; k < options.size(); ++k)
        moved += k >= teacher.size() || options[k] != teacher[k];
    return moved;
}

// What is wrong with `entries` as the test made of `test`; empty when nothing.
std::string Oracle(const model::Test& test, const make::Entries& entries) {
    std::ostringstream out;
    if (entries[0].size() != TaskCount || entries[1].size() != TaskCount * PositionCount ||
        entries[2].size() != static_cast<std::size_t>(quiz::VariantCount)) {
        return "the files do not have 15, 75 and 36 entries";
    }
    std::vector<int> taskAt(TaskCount + 1, -1);
    std::set<int> used;
    for (int t = 1; t <= TaskCount; ++t) {
        const std::string question = Utf8(entries[0][static_cast<std::size_t>(t - 1)].Text);
        for (std::size_t j = 0; j < test.size(); ++j) {
            if (test[j].Text == question) taskAt[t] = static_cast<int>(j);
        }
        if (taskAt[t] < 0 || !used.insert(taskAt[t]).second) {
            out << "place " << t << " holds no task of its own: " << question << "\n";
            continue;
        }
        const model::Task& task = test[static_cast<std::size_t>(taskAt[t])];
        // Its five items, each once, with their letters.
        std::array<int, PositionCount> way{};
        std::set<int> items;
        for (int p = 1; p <= PositionCount; ++p) {
            const std::string entry =
                Utf8(entries[1][static_cast<std::size_t>((t - 1) * PositionCount + p - 1)].Text);
            const std::string letter = Letters[p - 1];
            int found = -1;
            for (std::size_t i = 0; i < task.Items.size(); ++i) {
                if (entry == letter + task.Items[i].first) found = static_cast<int>(i);
            }
            if (found < 0 || !items.insert(found).second) {
                out << "place " << t << " position " << p << ": " << entry << " is no item of "
                    << task.Text << "\n";
                found = 0;
            }
            way[static_cast<std::size_t>(p - 1)] = found;
        }
        // Its options, each once, and each item's answer at the option the key names.
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        std::vector<std::string> options;
        for (int n = range.First; n <= range.Last; ++n) {
            options.push_back(Utf8(entries[2][static_cast<std::size_t>(n - 1)].Text));
        }
        std::vector<std::string> wanted = TeacherOptions(task), got = options;
        std::sort(wanted.begin(), wanted.end());
        std::sort(got.begin(), got.end());
        if (wanted != got) out << "place " << t << ": the options are not the task's\n";
        for (int p = 1; p <= PositionCount; ++p) {
            const std::string& answer = task.Items[static_cast<std::size_t>(way[p - 1])].second;
            if (options[static_cast<std::size_t>(AnswerKey[t][p] - 1)] != answer) {
                out << "place " << t << " position " << p << ": the key's option is not " << answer
                    << "\n";
            }
        }
        // Of all the ways the key allows, one that moves the fewest items, then options.
        const auto ways = Arrangements(task, t);
        if (std::find(ways.begin(), ways.end(), way) == ways.end()) {
            out << "place " << t << ": the items of one answer are not in the task's order\n";
            continue;
        }
        std::pair<int, int> best{PositionCount + 1, 0};
        for (const auto& w : ways) {
            best = std::min(best, {Moved(w), OptionsMoved(task, OptionsOf(task, t, w))});
        }
        const std::pair<int, int> made{Moved(way), OptionsMoved(task, options)};
        if (made != best) {
            out << "place " << t << ": moves " << made.first << " items and " << made.second
                << " options, where " << best.first << " and " << best.second << " would do\n";
        }
    }
    // Tasks of one kind in the description's order.
    for (int a = 1; a <= TaskCount; ++a) {
        for (int b = a + 1; b <= TaskCount; ++b) {
            if (taskAt[a] < 0 || taskAt[b] < 0) continue;
            if (KindOf(test[static_cast<std::size_t>(taskAt[a])]) ==
                    KindOf(test[static_cast<std::size_t>(taskAt[b])]) &&
                taskAt[a] > taskAt[b]) {
                out << "places " << a << " and " << b << " hold tasks of one kind out of order\n";
            }
        }
    }
    return out.str();
}

TEST(Fit, TheSampleStandsAsItIs) {
    const std::filesystem::path sample = MATCHTEST_EXAMPLES_DIR "/sample";
    const Made made = MakeFrom(ReadFile(sample / u8"описание.txt"));
    ASSERT_TRUE(made.Description.Faults.empty());
    ASSERT_TRUE(made.Fitting.Faults.empty());
    const std::filesystem::path names[] = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(make::FileBytes(made.Entries[i]), ReadFile(sample / names[i]))
            << names[i].string();
    }
    for (const make::Placement& place : made.Fitting.Places) EXPECT_EQ(place.ItemsMoved, 0);
}

TEST(Fit, RandomTestsFitTheKeyAsTheOracleWants) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const model::Test test = model::RandomTest(seed);
        const Made made = MakeFrom(model::DescriptionOf(test));
        ASSERT_TRUE(made.Description.Faults.empty()) << "seed " << seed;
        ASSERT_TRUE(made.Fitting.Faults.empty()) << "seed " << seed;
        EXPECT_EQ(Oracle(test, made.Entries), "") << "seed " << seed;
    }
}

// One task changed in a test that otherwise stands in place: where its items and options go.
TEST(Fit, ATaskGoesWhereTheKeyWantsMovingLeast) {
    struct Case {
        const char* Name;
        int Place;
        std::vector<std::pair<std::string, std::string>> Items;
        std::vector<std::string> Wrong;
        std::vector<std::string> Positions;  // the items at А..Д
        std::vector<std::string> Options;    // the place's options in order
        int Moved;
    };
    const Case cases[] = {
        // Place 1's key: 1 1 2 2 1.
        {"in place",
         1,
         {{"a", "X"}, {"b", "X"}, {"c", "Y"}, {"d", "Y"}, {"e", "X"}},
         {},
         {"a", "b", "c", "d", "e"},
         {"X", "Y"},
         0},
        {"answers the other way round",
         1,
         {{"a", "Y"}, {"b", "Y"}, {"c", "X"}, {"d", "X"}, {"e", "X"}},
         {},
         {"c", "d", "a", "b", "e"},
         {"X", "Y"},
         4},
        {"one answer's items kept in order",
         1,
         {{"a", "X"}, {"b", "Y"}, {"c", "X"}, {"d", "Y"}, {"e", "X"}},
         {},
         {"a", "c", "b", "d", "e"},
         {"X", "Y"},
         2},
        // Place 10's key: 2 1 3 1 2; two answers of two items each may take options 1 or 2.
        {"of two equal answers, the one that moves least",
         10,
         {{"a", "P"}, {"b", "Q"}, {"c", "P"}, {"d", "Q"}, {"e", "R"}},
         {},
         {"a", "b", "e", "d", "c"},
         {"Q", "P", "R"},
         2},
        {"equal answers standing already",
         10,
         {{"a", "P"}, {"b", "Q"}, {"c", "R"}, {"d", "Q"}, {"e", "P"}},
         {},
         {"a", "b", "c", "d", "e"},
         {"Q", "P", "R"},
         0},
        // Place 4's key: 1 3 3 1 3, option 2 right for none.
        {"the wrong option where the key has none right",
         4,
         {{"a", "X"}, {"b", "Y"}, {"c", "Y"}, {"d", "X"}, {"e", "Y"}},
         {"W"},
         {"a", "b", "c", "d", "e"},
         {"X", "W", "Y"},
         0},
        // Place 11's key: 4 3 2 2 1.
        {"four answers",
         11,
         {{"a", "P"}, {"b", "P"}, {"c", "Q"}, {"d", "R"}, {"e", "S"}},
         {},
         {"c", "d", "a", "b", "e"},
         {"S", "P", "R", "Q"},
         4},
    };
    for (const Case& c : cases) {
        model::Test test = model::InPlace();
        model::Task& task = test[static_cast<std::size_t>(c.Place - 1)];
        task.Items = c.Items;
        task.Wrong = c.Wrong;
        const Made made = MakeFrom(model::DescriptionOf(test));
        ASSERT_TRUE(made.Description.Faults.empty()) << c.Name;
        ASSERT_TRUE(made.Fitting.Faults.empty()) << c.Name;
        EXPECT_EQ(Oracle(test, made.Entries), "") << c.Name;
        std::vector<std::string> positions, options;
        for (int p = 1; p <= PositionCount; ++p) {
            positions.push_back(
                Utf8(
                    made.Entries[1][static_cast<std::size_t>((c.Place - 1) * PositionCount + p - 1)]
                        .Text)
                    .substr(std::string(Letters[p - 1]).size()));
        }
        const quiz::OptionRange range = quiz::OptionRangeOf(c.Place);
        for (int n = range.First; n <= range.Last; ++n) {
            options.push_back(Utf8(made.Entries[2][static_cast<std::size_t>(n - 1)].Text));
        }
        EXPECT_EQ(positions, c.Positions) << c.Name;
        EXPECT_EQ(options, c.Options) << c.Name;
        EXPECT_EQ(made.Fitting.Places[static_cast<std::size_t>(c.Place - 1)].ItemsMoved, c.Moved)
            << c.Name;
    }
}

TEST(Fit, TasksOfOneKindKeepTheirOrderAndOthersStay) {
    model::Test test = model::InPlace();
    // Place 1's and place 14's tasks swap (both of the common kind): they keep the
    // description's order, so each goes back to the first and the second place of the kind.
    std::swap(test[0], test[13]);
    const Made made = MakeFrom(model::DescriptionOf(test));
    ASSERT_TRUE(made.Fitting.Faults.empty());
    EXPECT_EQ(Oracle(test, made.Entries), "");
    EXPECT_EQ(Utf8(made.Entries[0][0].Text), "Задание 14");
    EXPECT_EQ(Utf8(made.Entries[0][1].Text), "Задание 2");
    EXPECT_EQ(Utf8(made.Entries[0][11].Text), "Задание 12");
    EXPECT_EQ(Utf8(made.Entries[0][13].Text), "Задание 1");
    // Tasks of the other kinds keep their places.
    for (const int t : {4, 10, 11, 13, 15}) {
        EXPECT_EQ(Utf8(made.Entries[0][static_cast<std::size_t>(t - 1)].Text),
                  "Задание " + std::to_string(t));
    }
}

TEST(Fit, KindsThatDoNotMatchThePlacesAreAFaultNamingTheTasks) {
    struct Case {
        const char* Name;
        void (*Change)(model::Test&);
        std::vector<std::string> Details;  // pieces of the details, in order
        std::string ToDo;
    };
    const Case cases[] = {
        {"a wrong option missing",
         [](model::Test& test) { test[3].Wrong.clear(); },
         {"2 ответа — к 3 и 2 пунктам, и 1 лишний вариант: в описании 0 заданий, мест в тесте 1",
          "2 ответа — к 3 и 2 пунктам, без лишних вариантов: в описании 11 заданий",
          "мест в тесте 10 — на 1 больше, чем мест"},
         "Добавьте к одному из заданий в строках"},
        {"a wrong option too many",
         [](model::Test& test) { test[0].Wrong.push_back("ещё один"); },
         {"2 ответа — к 3 и 2 пунктам, и 1 лишний вариант: в описании 2 задания",
          "мест в тесте 1 — на 1 больше, чем мест", "без лишних вариантов: в описании 9 заданий",
          "мест в тесте 10 — не хватает 1 задания"},
         "Уберите у одного из заданий"},
        {"a kind with no place",
         [](model::Test& test) {
             test[0].Items[2].second = "ответ 3";  // 3 and 1 and 1
         },
         {"3 ответа — к 3, 1 и 1 пункту, без лишних вариантов: в описании 1 задание",
          "мест в тесте 0 — таких мест нет"},
         "Измените ответы заданий"},
    };
    for (const Case& c : cases) {
        model::Test test = model::InPlace();
        c.Change(test);
        const Made made = MakeFrom(model::DescriptionOf(test));
        ASSERT_TRUE(made.Description.Faults.empty()) << c.Name;
        ASSERT_EQ(made.Fitting.Faults.size(), 1u) << c.Name;
        const check::Finding found = make::Found(made.Fitting.Faults.front());
        const check::Words fault = check::Worded(found);
        std::string details;
        for (const std::string& d : fault.Details) details += d + "\n";
        std::size_t at = 0;
        for (const std::string& piece : c.Details) {
            at = details.find(piece, at);
            EXPECT_NE(at, std::string::npos) << c.Name << ": " << piece << "\n" << details;
            if (at == std::string::npos) break;
        }
        EXPECT_EQ(fault.ToDo.rfind(c.ToDo, 0), 0u) << c.Name << ": " << fault.ToDo;
        EXPECT_GT(found.Line, 0) << c.Name;
    }
}

// A task that fits no place because two of its answers only look alike: the fault lists its
// answers with their items, and names the pair and how they differ.
TEST(Fit, AnswersThatLookAlikeAreNamed) {
    using D = make::Difference;
    struct Case {
        const char* Name;
        std::string Other;  // task 1's answer of items 3 and 4, instead of "ответ 2"
        std::vector<D> How;
    };
    const Case cases[] = {
        {"a Latin letter", "oтвет 2", {D::LatinLetter}},
        {"a doubled blank", "ответ  2", {D::DoubledBlank}},
        {"a no-break space", "ответ\u00A02", {D::NoBreakSpace}},
        {"a tab", "ответ\t2", {D::Tab}},
        {"і for и", "ответ 2 и", {D::UkrainianI}},
        {"ё for е", "отвёт 2", {D::Yo}},
    };
    for (const Case& c : cases) {
        model::Test test = model::InPlace();
        // Place 1's key is 1 1 2 2 1: item 4 gets the look-alike of item 3's answer, making
        // three answers of 3, 1 and 1 items.
        test[0].Items[3].second = c.Other;
        if (std::string(c.Name) == "і for и") {
            test[0].Items[2].second = "ответ 2 і";
        } else {
            test[0].Items[2].second = "ответ 2";
        }
        const Made made = MakeFrom(model::DescriptionOf(test));
        ASSERT_TRUE(made.Description.Faults.empty()) << c.Name;
        ASSERT_EQ(made.Fitting.Faults.size(), 1u) << c.Name;
        const make::Finding& fault = made.Fitting.Faults.front();
        EXPECT_EQ(fault.Rule, make::Rule::KindsDoNotFit) << c.Name;
        ASSERT_EQ(fault.Answers.size(), 1u) << c.Name;
        const make::TaskAnswers& answers = fault.Answers.front();
        EXPECT_EQ(answers.Line, 3) << c.Name;
        EXPECT_EQ(answers.Items, (std::vector<int>{3, 1, 1})) << c.Name;
        ASSERT_EQ(answers.Alikes.size(), 1u) << c.Name;
        EXPECT_EQ(answers.Alikes[0].First, 1) << c.Name;
        EXPECT_EQ(answers.Alikes[0].Second, 2) << c.Name;
        EXPECT_EQ(answers.Alikes[0].How, c.How) << c.Name;
        // In words: the answers with their items, and the pair.
        const check::Words words = make::Worded(fault);
        std::string details;
        for (const std::string& d : words.Details) details += d + "\n";
        EXPECT_NE(details.find("Ответы задания в строке 3: «ответ 1» — 3 пункта"),
                  std::string::npos)
            << c.Name << "\n"
            << details;
        EXPECT_NE(details.find("выглядят одинаково, но это разные ответы"), std::string::npos)
            << c.Name << "\n"
            << details;
    }
}

// A test that fits, but where two options of a task would look the same to the pupil.
TEST(Fit, OptionsThatLookTheSameAreAFault) {
    using D = make::Difference;
    struct Case {
        const char* Name;
        void (*Change)(model::Test&);
        std::vector<std::pair<int, int>> Lines;  // the fault's line and the earlier option's
        std::vector<D> How;
    };
    // Place 1's items (lines 4 to 8) are right for options 1 1 2 2 1; place 4's task is on
    // lines 24 to 30, its wrong option on 30.
    const Case cases[] = {
        {"two answers, a Latin letter",
         [](model::Test& t) { t[0].Items[2].second = t[0].Items[3].second = "oтвет 1"; },
         {{6, 4}},
         {D::LatinLetter}},
        {"a wrong option like an answer, a no-break space",
         [](model::Test& t) { t[3].Wrong = {"ответ\u00A01"}; },
         {{30, 25}},
         {D::NoBreakSpace}},
        {"a wrong option like an answer but for ё: seen",
         [](model::Test& t) { t[3].Wrong = {"отвёт 1"}; },
         {},
         {}},
        {"two answers but for the case: seen",
         [](model::Test& t) { t[0].Items[2].second = t[0].Items[3].second = "Ответ 1"; },
         {},
         {}},
    };
    for (const Case& c : cases) {
        model::Test test = model::InPlace();
        c.Change(test);
        const Made made = MakeFrom(model::DescriptionOf(test));
        ASSERT_TRUE(made.Description.Faults.empty()) << c.Name;
        std::vector<std::pair<int, int>> lines;
        for (const make::Finding& f : made.Fitting.Faults) {
            EXPECT_EQ(f.Rule, make::Rule::OptionsLookAlike) << c.Name;
            lines.emplace_back(f.Line, f.Lines.at(0));
            EXPECT_EQ(f.How, c.How) << c.Name;
            EXPECT_NE(make::Worded(f).What.find("ученик увидит одинаковыми"), std::string::npos)
                << c.Name;
        }
        EXPECT_EQ(lines, c.Lines) << c.Name;
    }
}

}  // namespace
