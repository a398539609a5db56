// The shipped sample compared with its own description, its files changed in memory as a
// teacher's hand would: each difference a finding on the line where it is, as data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Check.h"
#include "Compare.h"
#include "Messages.h"
#include "Report.h"
#include "Tool.h"

namespace {

using check::DataFile;
using check::FileKind;
using check::Finding;

// Checks that the comparison of a test folder with its description names each difference on its
// line. The sample is read from disk, edited only in memory and handed to `CompareWithDescription`
// with the description's text. The findings that are problems are then reduced to pairs of file
// and line and matched against the expected list. A second test gives a faulty description and
// expects the reason instead of a comparison.
std::array<DataFile, 3> Sample() {
    return check::ReadFolder(std::filesystem::path(MATCHTEST_EXAMPLES_DIR) / "sample");
}

std::string Description() {
    // Binary mode keeps the bytes as they are on disk, line ends included.
    std::ifstream in(
        std::filesystem::path(MATCHTEST_EXAMPLES_DIR) / "sample" / tool::PathOf("описание.txt"),
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kind's numeric value is the index, so the order of `FileKind` must match the order of files
// in the array. The reference points into the caller's array, so edits through it change what is
// compared.
std::vector<check::Line>& LinesOf(std::array<DataFile, 3>& files, FileKind kind) {
    return files[static_cast<std::size_t>(kind)].Lines;
}

// A difference as data: the file and the line it is on.
struct Difference {
    FileKind Kind;
    int Line;
    bool operator==(const Difference&) const = default;
};

TEST(Compare, EveryDifferenceIsNamedOnItsLine) {
    struct Case {
        const char* what;
        std::function<void(std::array<DataFile, 3>&)> change;
        std::vector<Difference> differences;
    };
    const auto extra = [](const char* text) {
        check::Line line;
        line.Text = text;
        return line;
    };
    const Case cases[] = {
        {"the test as described", [](auto&) {}, {}},
        {"an option lost in the middle and one added at the end",
         [&](auto& files) {
             auto& lines = LinesOf(files, FileKind::Variants);
             lines.erase(lines.begin() + 9);
             lines.push_back(extra("x"));
         },
         {{FileKind::Variants, 10}, {FileKind::Variants, 36}}},
        {"a task's text changed",
         [](auto& files) { LinesOf(files, FileKind::Questions)[2].Text += "?"; },
         {{FileKind::Questions, 3}}},
        {"two items swapped",
         [](auto& files) {
             auto& lines = LinesOf(files, FileKind::Items);
             // Only the texts trade places; the other fields of both lines stay put.
             std::swap(lines[5].Text, lines[6].Text);
         },
         {{FileKind::Items, 6}, {FileKind::Items, 7}}},
        {"a line put in among the items, the last pushed out",
         [&](auto& files) {
             auto& lines = LinesOf(files, FileKind::Items);
             lines.insert(lines.begin() + 20, extra("Задание 5"));
             lines.pop_back();
         },
         {{FileKind::Items, 21}, {FileKind::Items, 76}}},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, since `change` edits the array in place.
        auto files = Sample();
        c.change(files);
        const std::vector<Finding> findings =
            check::CompareWithDescription(".", files, tool::PathOf("описание.txt"), Description());
        std::vector<Difference> found;
        for (const Finding& f : findings) {
            EXPECT_EQ(f.Of, check::Rule::Differs) << c.what;
            if (f.Problem())
                found.push_back(
                    {f.Kind.value_or(FileKind::Questions), f.Lines.empty() ? 0 : f.Lines[0]});
        }
        // Vectors compare element by element, so the order of the findings matters too.
        EXPECT_EQ(found, c.differences) << c.what << "\n" << check::List(findings);
        // With differences, a note gives the command that makes the test again.
        EXPECT_EQ(findings.size(), c.differences.empty() ? 0 : c.differences.size() + 1) << c.what;
    }
}

TEST(Compare, ADescriptionWithFaultsIsNotComparedAndSaysWhy) {
    const auto findings = check::CompareWithDescription(".", Sample(), tool::PathOf("описание.txt"),
                                                        "Задание: одно\nа = б\n");
    // Stops the test here if the list is empty, before `findings[0]` is read.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].File, "описание.txt");
    const std::string what = check::Worded(findings[0]).What;
    // `rfind` from position 0 can match only at the start, so this tests the opening words and
    // leaves the rest of the message free.
    EXPECT_EQ(what.rfind("описание не собирается в тест, и сравнить с ним нельзя", 0), 0u) << what;
}

}  // namespace
