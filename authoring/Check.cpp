/*
 * Reads a test's three data files into DataFile records and passes the records to rules::Checker,
 * which collects the findings. ReadFolder takes them from disk and ReadBytes from memory, but both
 * go through Unread and ReadLines, so bytes about to be written meet the same line rules as a
 * file. An open or read error is kept in the record for later steps to look at, while running out
 * of memory is thrown as std::bad_alloc.
 */
#include "Check.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "Commands.h"
#include "Cp1251.h"
#include "Encoding.h"
#include "Guide.h"
#include "Output.h"
#include "QuizTables.h"
#include "ReadOnlyFile.h"
#include "Report.h"
#include "String.h"
#include "Text.h"
#include "Tool.h"
#include "rules/Checker.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace check {

namespace fs = std::filesystem;
using quiz::PositionCount;
using quiz::TaskCount;
using quiz::Text;

namespace {

// How many lines past the last one read are counted before the checker stops looking.
constexpr int ExtraLineLimit = 100000;

using tool::Utf8Of;

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == Text::npos; }

}  // namespace

// ReadLines stores an entry for a line past the end too, so Lines.size() can't tell how long the
// file is: with 5 lines needed and 3 in the file, Lines holds 5 and this returns 3.
int DataFile::Present() const {
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(),
                                          [](const Line& line) { return !line.Notes.PastEnd; }));
}

namespace {

// File `kind` of `folder`, not yet read.
DataFile Unread(const fs::path& folder, FileKind kind) {
    // Both tables are indexed by the value of FileKind, so they must keep the enum's order.
    const fs::path names[] = {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName};
    const int needed[] = {TaskCount, TaskCount * PositionCount, quiz::VariantCount};
    const auto i = static_cast<std::size_t>(kind);
    DataFile file;
    file.Kind = kind;
    file.Name = Utf8Of(names[i]);
    file.Path = folder / names[i];
    file.Needed = needed[i];
    return file;
}

// Reads `file`'s entries from `in` as the program does, and counts the lines after them.
void ReadLines(DataFile& file, quiz::ByteSource& in) {
    try {
        // Taken before the first ReadLine, while the source still stands at the file's start.
        file.Head = std::string(in.Available().substr(0, DataFile::HeadSize));
        for (int n = 1; n <= file.Needed; ++n) {
            Line line;
            line.Text = quiz::ReadLine(in, line.Notes);
            file.Lines.push_back(std::move(line));
        }
        for (;;) {
            quiz::LineNotes notes;
            const Text text = quiz::ReadLine(in, notes);
            if (notes.PastEnd) break;
            // Tested once a further line has been read, so a file with exactly ExtraLineLimit
            // extra lines is counted in full and not marked as cut.
            if (file.ExtraLines == ExtraLineLimit) {
                file.ExtraCountCut = true;
                break;
            }
            ++file.ExtraLines;
            if (!IsBlank(text)) {
                ++file.ExtraWithText;
                // ExtraLines already counts this line, so the sum is its number in the file: with
                // 10 lines needed, text on the second extra line gives 12.
                if (file.FirstExtraWithText == 0)
                    file.FirstExtraWithText = file.Needed + file.ExtraLines;
            }
        }
    } catch (const quiz::EInOutError& error) {
        // A line too long for the memory left is no fault of the file: said as such.
        if (error.ErrorCode() == quiz::ReadFaultCode && tool::MemoryRanOut())
            throw std::bad_alloc();
        // Past the lines the program reads, a failure is none of its business.
        if (static_cast<int>(file.Lines.size()) < file.Needed) file.ReadError = error.ErrorCode();
    }
}

}  // namespace

std::array<DataFile, 3> ReadFolder(const fs::path& folder) {
    const FileKind kinds[] = {FileKind::Questions, FileKind::Items, FileKind::Variants};

    std::array<DataFile, 3> files;
    // Holds the files open between the two loops, so that all three are opened before any is read;
    // a null pointer marks one that failed to open.
    std::array<std::unique_ptr<quiz::ReadOnlyFile>, 3> opened;
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i] = Unread(folder, kinds[i]);
        try {
            opened[i] = std::make_unique<quiz::ReadOnlyFile>(files[i].Path.c_str());
        } catch (const quiz::EInOutError& error) {
            files[i].OpenError = error.ErrorCode();
            // With an error code, status reports a failure instead of throwing. Type then keeps
            // its default, regular, as it does when nothing lies under the name.
            std::error_code statusError;
            const fs::file_type type = fs::status(files[i].Path, statusError).type();
            if (type != fs::file_type::none && type != fs::file_type::not_found)
                files[i].Type = type;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!opened[i]) continue;
        quiz::ByteSource in(*opened[i]);
        ReadLines(files[i], in);
    }
    return files;
}

DataFile ReadBytes(const fs::path& folder, FileKind kind, std::string_view bytes) {
    DataFile file = Unread(folder, kind);
    quiz::ByteSource in(bytes);
    ReadLines(file, in);
    return file;
}

// The choice is joined to the option without a space, as in "--fix=CP866". The folder is compared
// as written, so another spelling of the current folder is still put into the command.
std::string FixCommand(const fs::path& folder, std::optional<Encoding> choice) {
    std::string command = CheckerCommand() + " --fix";
    if (choice) command.append("=").append(ChoiceNameOf(*choice));
    if (folder != fs::path(".")) command += " " + CommandPath(Utf8Of(folder));
    return command;
}

fs::path BlockingFolder(const fs::path& folder) {
#ifdef _WIN32
    (void)folder;
#else
    std::error_code error;
    const fs::path whole = fs::absolute(folder, error).lexically_normal();
    fs::path way;
    // If no absolute path can be made, the folder is walked as given. Otherwise each round adds
    // one part and tests the path so far: "/a/b/../c" is normalized first, then tried as "/", "/a"
    // and "/a/c".
    for (const fs::path& part : error ? folder : whole) {
        way /= part;
        if (access(way.c_str(), X_OK) != 0) return way;
    }
#endif
    return {};
}

FileEncoding EncodingOf(const DataFile& file) {
    if (file.Own) return {};
    // The views borrow the entries' text from the file's Lines, which spares copying it.
    std::vector<std::string_view> texts;
    texts.reserve(file.Lines.size());
    std::transform(file.Lines.begin(), file.Lines.end(), std::back_inserter(texts),
                   [](const Line& line) { return std::string_view(line.Text); });
    return TellEncoding(texts);
}

std::vector<Finding> Check(const fs::path& folder, const std::array<DataFile, 3>& files,
                           Window* window, Origin origin, Reader reader) {
    rules::Checker checker(folder, files, window, origin, reader);
    // Files under each other's names: what their lines say is not checked.
    const std::array<bool, 3> swapped =
        origin == Origin::HandEdited ? checker.Swapped() : std::array<bool, 3>{};
    // Becomes true at the first file that did not open, so the checker is told "first failure"
    // once: if the items and the options both fail, only the items get it.
    bool failed = false;
    for (const DataFile& file : files) {
        checker.File(file, file.OpenError && !failed,
                     !swapped[static_cast<std::size_t>(file.Kind)]);
        failed = failed || file.OpenError;
    }
    checker.Font();
    return checker.Take();
}

}  // namespace check
