#include "TestFiles.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <system_error>

#include "Output.h"
#include "QuizTables.h"
#include "Text.h"
#include "Tool.h"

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

Written WriteTest(const fs::path& folder, const std::array<std::string, 3>& files, bool force) {
    const std::array<fs::path, 3> names = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    const std::string shown = "«" + tool::Shown(tool::Utf8Of(folder)) + "»";
    Written written;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        written.Error = "под именем " + shown + " уже есть файл, а не папка.";
        return written;
    }
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) {
            written.Error =
                "не удалось создать папку " + shown + ": " + tool::FileError(error) + ".";
            return written;
        }
    } else if (!force) {
        std::vector<std::string> present;
        for (const fs::path& name : names) {
            if (fs::exists(fs::symlink_status(folder / name, error))) {
                present.push_back("«" + tool::Utf8Of(name) + "»");
            }
        }
        if (!present.empty()) {
            std::string list;
            for (std::size_t i = 0; i < present.size(); ++i) {
                list += (i == 0 ? "" : i + 1 == present.size() ? " и " : ", ") + present[i];
            }
            written.Existed = true;
            written.Error = "в папке " + shown + " уже есть " +
                            (present.size() == 1 ? "файл теста " : "файлы теста ") + list +
                            ", и они не перезаписаны.";
            return written;
        }
    }

    // Only a file can be replaced: found now, a folder under a data file's name stops the
    // writing before any file is touched.
    for (const fs::path& name : names) {
        const fs::file_status target = fs::symlink_status(folder / name, error);
        if (fs::exists(target) && !fs::is_regular_file(target)) {
            written.Error = "в папке " + shown + " под именем «" + tool::Utf8Of(name) +
                            "» лежит не файл (папка или ссылка), и его не заменить.";
            return written;
        }
    }

    // Every file to a temporary one of its own; then the old files aside, each under a
    // temporary name; then the new ones into place. A file that cannot be moved aside (on
    // Windows, one an editor holds open) stops the writing while every name still holds its
    // old file, and should a new file fail to go into place, the old ones come back: a test is
    // never left half old, half new. The old files are removed last.
    std::random_device random;
    const auto freeName = [&](const fs::path& name, const char* suffix) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path free(".");
            free += name;
            free += ".";
            free += std::to_string(random());
            free += suffix;
            std::error_code ignored;
            if (!fs::exists(fs::symlink_status(folder / free, ignored))) return folder / free;
        }
        return fs::path();
    };
    std::array<fs::path, 3> temporary;
    std::array<fs::path, 3> aside;
    const auto removeTemporary = [&] {
        for (const fs::path& path : temporary) {
            std::error_code ignored;
            if (!path.empty()) fs::remove(path, ignored);
        }
    };
    // Puts back the old files moved aside, the first `placed` names holding new ones; what is
    // said of the folder's old files after a failure.
    const auto restore = [&](std::size_t placed) {
        std::string kept;
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::error_code failed;
            if (!aside[i].empty()) {
                tool::Rename(aside[i], folder / names[i], failed);
            } else if (i < placed) {
                fs::remove(folder / names[i], failed);
            }
            if (failed && !aside[i].empty()) {
                kept += " Прежний «" + tool::Utf8Of(names[i]) + "» остался под именем «" +
                        tool::Shown(tool::Utf8Of(aside[i].filename())) + "».";
            }
        }
        removeTemporary();
        return kept.empty() ? std::string(" Прежние файлы папки не тронуты.") : kept;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        temporary[i] = freeName(names[i], ".tmp");
        std::ofstream out(temporary[i], std::ios::binary | std::ios::trunc);
        if (out) out.write(files[i].data(), static_cast<std::streamsize>(files[i].size()));
        if (out) out.close();
        if (!out) {
            const int code = errno;
            removeTemporary();
            written.Error =
                "не удалось записать " + shown + ": " +
                tool::FileError(std::error_code(code != 0 ? code : EIO, std::generic_category())) +
                ". Прежние файлы папки не тронуты.";
            return written;
        }
    }
    std::size_t stuck = names.size();  // the file that could not be moved aside
    for (std::size_t i = 0; i < names.size() && stuck == names.size(); ++i) {
        if (!fs::exists(fs::symlink_status(folder / names[i], error))) continue;
        aside[i] = freeName(names[i], ".old");
        error = std::make_error_code(std::errc::file_exists);
        if (!aside[i].empty()) tool::Rename(folder / names[i], aside[i], error);
        if (error) {
            aside[i].clear();
            stuck = i;
        }
    }
    if (stuck < names.size()) {
        written.Error = "не удалось заменить «" + tool::Utf8Of(names[stuck]) + "» в папке " +
                        shown + ": " + tool::FileError(error) + "." + restore(0);
        return written;
    }
    std::size_t placed = 0;
    while (placed < files.size()) {
        tool::Rename(temporary[placed], folder / names[placed], error);
        if (error) break;
        temporary[placed++].clear();
    }
    if (placed < files.size()) {
        written.Error = "не удалось записать «" + tool::Utf8Of(names[placed]) + "» в папку " +
                        shown + ": " + tool::FileError(error) + "." + restore(placed);
        return written;
    }
    for (const fs::path& path : aside) {
        std::error_code ignored;
        if (!path.empty()) fs::remove(path, ignored);
    }
    written.Ok = true;
    return written;
}

}  // namespace make
