// --describe: a test told as a description gives, made again, the same entries; what no
// description can carry is a fault naming the file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Describe.h"
#include "Description.h"
#include "Fit.h"
#include "MakerFindings.h"
#include "Messages.h"
#include "QuizTables.h"
#include "TestFiles.h"
#include "Text.h"

namespace {

using check::FileKind;
using Files = std::array<check::DataFile, 3>;

// Binary mode keeps CR LF as it stands, which the byte-for-byte comparisons need. A file that
// can't be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Files FilesOf(const std::array<std::string, 3>& bytes) {
    Files files;
    for (std::size_t i = 0; i < 3; ++i) {
        // The index doubles as the FileKind, so the arrays here must keep the enum's order:
        // questions, items, options.
        files[i] = check::ReadBytes(".", static_cast<FileKind>(i), bytes[i]);
    }
    return files;
}

// One line per finding, so an empty string means no faults, and a failed comparison with "" prints
// what was found.
std::string Faults(const std::vector<check::Finding>& faults) {
    std::string out;
    for (const check::Finding& f : faults) {
        out += f.File + ":" + std::to_string(f.Line) + ": " + check::Worded(f).What + "\n";
    }
    return out;
}

// The description made into files again: their bytes, or the faults on the way.
std::array<std::string, 3> MadeAgain(const std::string& description, std::string& faults) {
    // Goes through reading, fitting and writing out, and stops at the first stage with faults,
    // since the next one needs a sound result. `faults` is overwritten by each stage; when it
    // comes back non-empty, the three returned strings are empty.
    const make::Description read = make::ReadDescription(description);
    faults = Faults(make::Found(read.Faults));
    if (!faults.empty()) return {};
    const make::Fitting fitting = make::Fit(read);
    faults = Faults(make::Found(fitting.Faults));
    if (!faults.empty()) return {};
    const make::Entries entries = make::EntriesOf(read, fitting);
    return {make::FileBytes(entries[0]), make::FileBytes(entries[1]), make::FileBytes(entries[2])};
}

// The entries of the files, one a line, for comparing.
std::string EntriesOf(const Files& files) {
    // Line breaks are left out of the comparison on purpose: RandomFiles ends its items in a bare
    // LF, so files made again may differ in their breaks and still hold the same entries.
    std::string out;
    for (const check::DataFile& file : files) {
        for (const check::Line& line : file.Lines) out += line.Text + "\n";
    }
    return out;
}

// The blanks a description drops at the ends of a text: space, tab, no-break space.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }

// A random text that a description can carry: any byte of the code page but the line breaks,
// null and Ctrl-Z, no blank at either end; and now and then a start that the reader must not
// take for something else.
std::string RandomText(std::mt19937& random) {
    static const char* const starts[] = {
        "#", "А) ", "д)", "Задание:", "ЛИШНИЙ ВАРИАНТ: ", "задание 3 :", "= ", "&&"};
    std::string text;
    if (random() % 4 == 0) text = starts[random() % std::size(starts)];
    // A target from 1 to 30 bytes. A start that is already longer is kept whole, as the loop then
    // adds nothing.
    const std::size_t length = 1 + random() % 30;
    while (text.size() < length) {
        // The range is 1 to 255, so a null never comes up; the other three forbidden bytes are
        // drawn again.
        const auto byte = static_cast<unsigned char>(1 + random() % 255);
        if (byte == '\n' || byte == '\r' || byte == 26) continue;
        text += static_cast<char>(byte);
    }
    while (!text.empty() && Blank(text.back())) text.pop_back();
    while (!text.empty() && Blank(text.front())) text.erase(0, 1);
    return text.empty() ? "x" : text;
}

// Where the first "=" with a blank on both sides stands in Windows-1251 bytes, or npos.
std::size_t Separator(const std::string& text) {
    // Starts at 1 and stops before the last byte so that both neighbours exist. Writing the bound
    // as at + 1 also keeps an empty text from wrapping size() - 1 around.
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        if (text[at] == '=' && Blank(text[at - 1]) && Blank(text[at + 1])) return at;
    }
    return std::string::npos;
}

// Random files that a description can carry (distinct items and options in each task, no
// " = " in an item).
std::array<std::string, 3> RandomFiles(unsigned seed) {
    // The same seed gives the same sequence of numbers on each run, so the seed printed by a
    // failing test is enough to repeat it.
    std::mt19937 random(seed);
    std::array<std::string, 3> bytes;
    // Indexed by position below, so it needs at least PositionCount letters.
    const char letters[] = {'\xC0', '\xC1', '\xC2', '\xC3', '\xC4'};  // А to Д
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        bytes[0] += RandomText(random) + "\r\n";
        std::vector<std::string> items;
        while (items.size() < quiz::PositionCount) {
            std::string item = RandomText(random);
            // With " = " added, the first separator must be the added one, at item.size() + 1; an
            // earlier one belongs to the item and its "=" becomes "-". For "a = b" the search
            // gives 2, not 6, and the item turns into "a - b". Searching the joined text also
            // catches "a =", which would form a separator only with the blank that follows it.
            for (std::size_t at; (at = Separator(item + " = ")) != item.size() + 1;) {
                item[at] = '-';
            }
            // Compared after the replacement, which can make two different texts equal.
            if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
        }
        for (std::size_t p = 0; p < items.size(); ++p) {
            bytes[1] += std::string(1, letters[p]) + ") " + items[p] + "\n";
        }
        std::vector<std::string> options;
        while (options.size() < static_cast<std::size_t>(quiz::OptionCounts[t])) {
            std::string option = RandomText(random);
            // Only items must be free of the separator, so one option in five gets two of them, to
            // show that a description is split at the first.
            if (random() % 5 == 0) option += " = F = mg";
            if (std::find(options.begin(), options.end(), option) == options.end())
                options.push_back(option);
        }
        for (const std::string& option : options) bytes[2] += option + "\r\n";
    }
    return bytes;
}

TEST(Describe, MadeAgainADescribedTestHasTheSameEntries) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Files files = FilesOf(RandomFiles(seed));
        const make::Described described = make::Describe(files);
        ASSERT_EQ(Faults(described.Faults), "") << "seed " << seed;
        // The entries are arbitrary code-page bytes, yet the description must be valid UTF-8.
        ASSERT_TRUE(text::DecodeUtf8(described.Text)) << "seed " << seed;
        std::string faults;
        const auto again = MadeAgain(described.Text, faults);
        ASSERT_EQ(faults, "") << "seed " << seed << "\n" << described.Text;
        EXPECT_EQ(EntriesOf(FilesOf(again)), EntriesOf(files)) << "seed " << seed << "\n"
                                                               << described.Text;
    }
}

TEST(Describe, TheSamplesDescriptionIsItsDescribeAndMakesItByteForByte) {
    const std::filesystem::path sample = MATCHTEST_EXAMPLES_DIR "/sample";
    const make::Described described = make::Describe(check::ReadFolder(sample));
    ASSERT_EQ(Faults(described.Faults), "");
    // The u8 prefix makes the path convert the Cyrillic name from UTF-8 instead of the platform's
    // narrow encoding.
    EXPECT_EQ(described.Text, ReadFile(sample / u8"описание.txt"));
    std::string faults;
    const auto again = MadeAgain(described.Text, faults);
    ASSERT_EQ(faults, "");
    const std::filesystem::path names[] = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i], ReadFile(sample / names[i]));
}

TEST(Describe, TheTemplatesDescriptionGoesRoundToo) {
    std::string faults;
    const auto made = MadeAgain(
        ReadFile(std::filesystem::path(MATCHTEST_EXAMPLES_DIR "/template") / u8"описание.txt"),
        faults);
    ASSERT_EQ(faults, "");
    // This round starts from a description, not from files. The new description needn't match the
    // template's wording; only the files made from the two must be equal.
    const make::Described described = make::Describe(FilesOf(made));
    ASSERT_EQ(Faults(described.Faults), "");
    EXPECT_EQ(MadeAgain(described.Text, faults), made);
    EXPECT_EQ(faults, "");
}

TEST(Describe, WhatNoDescriptionCarriesIsAFault) {
    struct Case {
        const char* Name;
        FileKind Kind;
        int Line;
        const char* Text;  // UTF-8
        const char* What;
    };
    const Case cases[] = {
        {"an empty task text", FileKind::Questions, 3, "", "пустой"},
        {"a blank at an end", FileKind::Variants, 7, "1-е склонение ", "пробелом"},
        {"an item without its letter", FileKind::Items, 12, "Нам пора", "своей буквы «Б) »"},
        {"an item with the separator", FileKind::Items, 1, "А) F = mg", "« = »"},
        {"an item ending the separator's way", FileKind::Items, 2, "Б) строить =", "« = »"},
        {"two equal options", FileKind::Variants, 2, "несовершенный вид",
         "такой же, как в строке 1"},
        {"two equal items", FileKind::Items, 5, "Д) читать", "такой же, как в строке 1"},
    };
    const std::filesystem::path sample = MATCHTEST_EXAMPLES_DIR "/sample";
    for (const Case& c : cases) {
        // Read afresh for each case so that the changes don't pile up.
        Files files = check::ReadFolder(sample);
        std::string text;
        // Entries are held in Windows-1251, so the UTF-8 text of the case has to be converted
        // before it takes an entry's place.
        ASSERT_TRUE(text::EncodeCp1251(*text::DecodeUtf8(c.Text), text));
        files[static_cast<std::size_t>(c.Kind)].Lines[static_cast<std::size_t>(c.Line - 1)].Text =
            text;
        const make::Described described = make::Describe(files);
        ASSERT_EQ(described.Faults.size(), 1u) << c.Name << "\n" << Faults(described.Faults);
        // A description with a fault is withheld altogether, not given in part.
        EXPECT_EQ(described.Text, "") << c.Name;
        const check::Finding& fault = described.Faults[0];
        EXPECT_EQ(fault.File, files[static_cast<std::size_t>(c.Kind)].Name) << c.Name;
        EXPECT_EQ(fault.Line, c.Line) << c.Name;
        const std::string what = check::Worded(fault).What;
        EXPECT_NE(what.find(c.What), std::string::npos) << c.Name << ": " << what;
    }
}

}  // namespace
