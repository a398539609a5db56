/*
 * Compares the data files' lines with the entries that a description yields.
 * CompareWithDescription first reads the description and fits it; faults that stop this are
 * returned in place of a comparison. Otherwise Diff finds the steps between the two lists for each
 * file, and each step other than Same becomes a finding at a line of the file. A closing note with
 * the number of differences is added only when there are some, so an empty result means that every
 * line matches.
 */
#include "Compare.h"

#include <algorithm>

#include "Commands.h"
#include "Description.h"
#include "Fit.h"
#include "Guide.h"
#include "MakerFindings.h"
#include "Output.h"
#include "Report.h"
#include "TestFiles.h"
#include "Text.h"
#include "Tool.h"

namespace check {

namespace {

using tool::Quoted;

// One step of turning the file's lines into the description's.
enum class Step { Same, Lacks, Extra, Changed };

// An index that the step does not use stays 0, which is also a valid index, so What must be looked
// at first.
struct Edit {
    Step What;
    int Expected = 0;  // the index in the description's entries (Lacks, Changed, Same)
    int Actual = 0;    // the index in the file's lines (Extra, Changed, Same)
};

// The fewest steps from `actual` to `expected`: a line changed, lacking or extra counts one;
// of equal ways, lines changed in place come first, so that two lines swapped are told as
// two lines changed, not as one gone and one more.
std::vector<Edit> Diff(const std::vector<make::Entry>& expected,
                       const std::vector<const quiz::Text*>& actual) {
    const std::size_t e = expected.size(), a = actual.size();
    // cost[i][j]: the fewest steps from actual[j..] to expected[i..].
    std::vector<std::vector<int>> cost(e + 1, std::vector<int>(a + 1, 0));
    // Filled from the ends backwards, because each cell needs its neighbours at i + 1 and j + 1.
    for (std::size_t i = e + 1; i-- > 0;) {
        for (std::size_t j = a + 1; j-- > 0;) {
            // One list is used up, so each entry left in the other is a step of its own: two
            // expected entries and no lines cost 2.
            if (i == e || j == a) {
                cost[i][j] = static_cast<int>((e - i) + (a - j));
                continue;
            }
            const int same = expected[i].Text == *actual[j] ? 0 : 1;
            cost[i][j] =
                std::min({cost[i + 1][j + 1] + same, cost[i + 1][j] + 1, cost[i][j + 1] + 1});
        }
    }
    // Walks from the start of both lists, taking at each point a step that agrees with the costs,
    // so the total is cost[0][0].
    std::vector<Edit> edits;
    std::size_t i = 0, j = 0;
    while (i < e || j < a) {
        const auto at = [](std::size_t n) { return static_cast<int>(n); };
        if (i < e && j < a) {
            const bool equal = expected[i].Text == *actual[j];
            // Tried before the other steps, which settles ties: for A, B expected and B, A in the
            // file, two changes and one line lacking plus one extra both cost 2, and the changes
            // are chosen.
            if (cost[i][j] == cost[i + 1][j + 1] + (equal ? 0 : 1)) {
                edits.push_back({equal ? Step::Same : Step::Changed, at(i++), at(j++)});
                continue;
            }
        }
        // Here i == e must be tested before the cost. When neither this nor the pairing above
        // holds, the remaining way to reach the cost is a lacking line, and i is then below e.
        if (j < a && (i == e || cost[i][j] == cost[i][j + 1] + 1)) {
            edits.push_back({Step::Extra, 0, at(j++)});
        } else {
            edits.push_back({Step::Lacks, at(i++), 0});
        }
    }
    return edits;
}

}  // namespace

std::vector<Finding> CompareWithDescription(const std::filesystem::path& folder,
                                            const std::array<DataFile, 3>& files,
                                            const std::filesystem::path& description,
                                            std::string_view bytes, Reader reader) {
    const std::string name = tool::Utf8Of(description.filename());
    const make::Description described = make::ReadDescription(bytes);
    std::vector<check::Finding> faults;
    make::Fitting fitting;
    if (make::HasProblems(described.Faults)) {
        faults = make::Found(described.Faults);
        // Notes are dropped, since the faults returned here are told as what stops the comparison.
        std::erase_if(faults, [](const Finding& fault) { return !fault.Problem(); });
    } else {
        fitting = make::Fit(described);
        faults = make::Found(fitting.Faults);
    }
    if (!faults.empty()) {
        for (Finding& fault : faults) fault.File = name;
        // Only the first fault carries the mark.
        faults.front().With.Numbers = {1};  // told as what stops the comparison
        return faults;
    }
    const make::Entries entries = make::EntriesOf(described, fitting);

    std::vector<Finding> findings;
    for (const DataFile& file : files) {
        const std::vector<make::Entry>& expected = entries[static_cast<std::size_t>(file.Kind)];
        // Lines past the end are left out, so a short file yields lacking lines and not empty ones
        // that were changed. The pointers refer to the caller's files.
        std::vector<const quiz::Text*> actual;
        for (const Line& line : file.Lines)
            if (!line.Notes.PastEnd) actual.push_back(&line.Text);
        // `want` is null for an extra line and `have` for a lacking one; their values then become
        // 0 or an empty text, so that each number and text keeps its place in the lists.
        const auto add = [&](int line, Message says, const make::Entry* want,
                             const quiz::Text* have, bool below) {
            Finding finding;
            finding.Of = Rule::Differs;
            finding.File = file.Name;
            finding.Kind = file.Kind;
            finding.Line = line;
            finding.Lines = {line};
            if (line <= file.Needed) finding.At = Place{file.Kind, line};
            finding.Says = says;
            finding.ReadIn = reader;
            finding.With =
                Values{{want != nullptr ? want->Line : 0, have != nullptr && have->empty(),
                        want != nullptr && want->Text.empty(), below},
                       {have != nullptr ? text::Excerpt(*have, 60) : "",
                        want != nullptr ? text::Excerpt(want->Text, 60) : "",
                        want != nullptr ? want->Role : ""}};
            findings.push_back(std::move(finding));
        };
        // The file's line that a step of the description's is at: where the next line of the
        // file stands.
        int at = 1;
        for (const Edit& edit : Diff(expected, actual)) {
            const make::Entry* want = edit.What == Step::Extra
                                          ? nullptr
                                          : &expected[static_cast<std::size_t>(edit.Expected)];
            const quiz::Text* have =
                edit.What == Step::Lacks ? nullptr : actual[static_cast<std::size_t>(edit.Actual)];
            switch (edit.What) {
                case Step::Same:
                    break;
                case Step::Changed:
                    add(at, Message::LineChanged, want, have, false);
                    break;
                // Nothing of the file stands for this step, so line `at` itself, if there is one,
                // already lies below. For an extra line `at` is that very line, hence the strict
                // comparison there.
                case Step::Lacks:
                    add(at, Message::LineLacking, want, have,
                        at <= static_cast<int>(actual.size()));
                    break;
                case Step::Extra:
                    add(at, Message::LineExtra, want, have, at < static_cast<int>(actual.size()));
                    break;
            }
            if (edit.What != Step::Lacks) ++at;
        }
    }
    if (!findings.empty()) {
        // Counted before the closing note joins the list, so that the note does not count itself.
        const int differences = static_cast<int>(findings.size());
        Finding again;
        again.Of = Rule::Differs;
        again.Level = Severity::Note;
        again.Says = Message::DiffersFromDescription;
        again.ReadIn = reader;
        again.With = Values{{differences}, {name, tool::Utf8Of(description), tool::Utf8Of(folder)}};
        findings.push_back(std::move(again));
    }
    return findings;
}

}  // namespace check
