/*
 * Carries a fitted description to the three data files while remembering which description line
 * each entry came from. EntriesOf lays the entries out in file order, and FileBytes turns each
 * list into the content of a file. CheckEntries runs the checker on those bytes in memory and
 * translates its findings back into description lines; WriteTest puts finished bytes on disk. The
 * arrays of three share the order of check::FileKind, and an entry's index plus 1 is its line
 * number in the file.
 */
#include "TestFiles.h"

#include <algorithm>
#include <set>

#include "Output.h"
#include "QuizTables.h"
#include "Text.h"

namespace make {

namespace fs = std::filesystem;
using check::FileKind;
using quiz::PositionCount;
using quiz::TaskCount;

// Walks the test's tasks in their final order; the fitting gives, for each, the index of the
// description's task and of its items. Options are appended task by task in the order the fitting
// chose.
Entries EntriesOf(const Description& description, const Fitting& fitting) {
    Entries entries;
    for (int t = 1; t <= TaskCount; ++t) {
        const Placement& place = fitting.Places[static_cast<std::size_t>(t - 1)];
        const Task& task = description.Tasks[static_cast<std::size_t>(place.Task)];
        entries[0].push_back({task.Text, task.Line, "текст задания"});
        for (int p = 1; p <= PositionCount; ++p) {
            const Item& item = task.Items[static_cast<std::size_t>(place.Items[p - 1])];
            entries[1].push_back({text::ItemPrefix(p) + item.Text, item.Line, "пункт"});
        }
        for (const Option& option : place.Options) {
            entries[2].push_back(
                {option.Text, option.Line, option.Wrong ? "лишний вариант" : "ответ"});
        }
    }
    return entries;
}

// An empty entry still yields a line, so line numbers stay in step with entry indices.
std::string FileBytes(const std::vector<Entry>& entries) {
    std::string bytes;
    for (const Entry& entry : entries) bytes += entry.Text + "\r\n";
    return bytes;
}

std::vector<check::Finding> CheckEntries(const fs::path& folder, const Entries& entries,
                                         check::Window* window) {
    std::array<check::DataFile, 3> files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i] = check::ReadBytes(folder, static_cast<FileKind>(i), FileBytes(entries[i]));
        files[i].Own = true;  // written in Windows-1251 here: nothing to guess
    }
    std::vector<check::Finding> findings = check::Check(folder, files, window, check::Origin::Made);
    // Each finding told in the lines of the description that the entries come from.
    for (check::Finding& finding : findings) {
        if (!finding.Kind) continue;
        const std::vector<Entry>& of = entries[static_cast<std::size_t>(*finding.Kind)];
        std::set<int> lines;
        std::string role;
        for (const int n : finding.Lines) {
            // A finding may name lines that have no entry behind them; they are skipped.
            if (n < 1 || n > static_cast<int>(of.size())) continue;
            const Entry& entry = of[static_cast<std::size_t>(n - 1)];
            lines.insert(entry.Line);
            if (role.empty()) role = entry.Role;
        }
        if (finding.Onward) lines.clear();  // past the entries
        // Must come after the Onward step, which can empty the set, and before File is cleared
        // below. It keeps the generated file's name for check::Where to show when no description
        // line is left.
        if (lines.empty()) finding.MadeFile = finding.File;
        // Without a Kind, check::Where reads Lines as description lines and adds the role.
        finding.Kind.reset();
        finding.Lines.assign(lines.begin(), lines.end());
        finding.Onward = false;
        finding.Role = std::move(role);
        finding.Line = lines.empty() ? 0 : *lines.begin();
        finding.File.clear();
    }
    // Findings without a line have 0 and come first. Those on the same line keep the checker's
    // order.
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const check::Finding& a, const check::Finding& b) { return a.Line < b.Line; });
    return findings;
}

authoring::Replaced WriteTest(const fs::path& folder, const std::array<std::string, 3>& files,
                              bool force, const fs::path& description) {
    // Names are paired with contents by index, so files must follow the same order: questions,
    // items, options.
    const std::array<fs::path, 3> names = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    std::vector<authoring::NewFile> replacing;
    replacing.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) replacing.push_back({names[i], files[i]});
    authoring::ReplaceOptions options;
    options.MakeFolder = true;
    options.Replace = force;
    options.Protected = description;
    return authoring::ReplaceFiles(folder, replacing, options);
}

}  // namespace make
