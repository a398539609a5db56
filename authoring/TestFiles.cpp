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

namespace {

const char32_t LetterCodes[] = {U'А', U'Б', U'В', U'Г', U'Д'};

// The data-file lines a finding is about, from its place: "строка 12 (…)", "строки 3, 5–7".
std::vector<int> LinesOf(const check::Finding& finding) {
    std::vector<int> lines;
    const std::string where = finding.Where.substr(0, finding.Where.find(" ("));
    const std::string dash = "–";
    for (std::size_t at = 0; at < where.size();) {
        if (where[at] < '0' || where[at] > '9') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < where.size() && where[end] >= '0' && where[end] <= '9') ++end;
        const int first = std::stoi(where.substr(at, end - at));
        int last = first;
        if (where.compare(end, dash.size(), dash) == 0) {
            std::size_t to = end + dash.size();
            std::size_t stop = to;
            while (stop < where.size() && where[stop] >= '0' && where[stop] <= '9') ++stop;
            if (stop > to) {
                last = std::stoi(where.substr(to, stop - to));
                end = stop;
            }
        }
        for (int n = first; n <= last; ++n) lines.push_back(n);
        at = end;
    }
    if (lines.empty() && finding.Line > 0) lines.push_back(finding.Line);
    return lines;
}

}  // namespace

Entries EntriesOf(const Description& description, const Fitting& fitting) {
    Entries entries;
    for (int t = 1; t <= TaskCount; ++t) {
        const Placement& place = fitting.Places[static_cast<std::size_t>(t - 1)];
        const Task& task = description.Tasks[static_cast<std::size_t>(place.Task)];
        entries[0].push_back({task.Text, task.Line, "текст задания"});
        for (int p = 1; p <= PositionCount; ++p) {
            const Item& item = task.Items[static_cast<std::size_t>(place.Items[p - 1])];
            std::string letter;
            EncodeCp1251(std::u32string(1, LetterCodes[p - 1]) + U") ", letter);
            entries[1].push_back({letter + item.Text, item.Line, "пункт"});
        }
        for (const Option& option : place.Options) {
            entries[2].push_back(
                {option.Text, option.Line, option.Wrong ? "лишний вариант" : "ответ"});
        }
    }
    return entries;
}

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
    std::vector<check::Finding> findings = check::Check(folder, files, window);
    for (check::Finding& finding : findings) {
        const auto file = std::find_if(files.begin(), files.end(), [&](const check::DataFile& f) {
            return f.Name == finding.File;
        });
        if (file == files.end()) continue;
        const std::vector<Entry>& of = entries[static_cast<std::size_t>(file->Kind)];
        std::set<int> lines;
        std::string role;
        for (const int n : LinesOf(finding)) {
            if (n < 1 || n > static_cast<int>(of.size())) continue;
            const Entry& entry = of[static_cast<std::size_t>(n - 1)];
            lines.insert(entry.Line);
            if (role.empty()) role = entry.Role;
        }
        // Where the entry stands in the test, as the checker names it: "задание 3, пункт Б".
        std::string place;
        if (const std::size_t open = finding.Where.find(" ("); open != std::string::npos) {
            place = finding.Where.substr(open + 2);
            if (!place.empty() && place.back() == ')') place.pop_back();
        }
        std::string where;
        if (!lines.empty()) {
            where = lines.size() == 1 ? "строка " : "строки ";
            bool first = true;
            for (const int line : lines) {
                where += (first ? "" : ", ") + std::to_string(line);
                first = false;
            }
            where += " (" + role;
            if (!place.empty()) where += "; в тесте — " + place;
            where += ")";
        } else {
            where = "файл теста " + finding.File;
        }
        finding.Where = where;
        finding.Line = lines.empty() ? 0 : *lines.begin();
        finding.File.clear();
    }
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const check::Finding& a, const check::Finding& b) { return a.Line < b.Line; });
    return findings;
}

authoring::Replaced WriteTest(const fs::path& folder, const std::array<std::string, 3>& files,
                              bool force, const fs::path& description) {
    const std::array<fs::path, 3> names = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    std::vector<authoring::NewFile> replacing;
    for (std::size_t i = 0; i < files.size(); ++i) replacing.push_back({names[i], files[i]});
    authoring::ReplaceOptions options;
    options.MakeFolder = true;
    options.Replace = force;
    options.Protected = description;
    return authoring::ReplaceFiles(folder, replacing, options);
}

}  // namespace make
