#pragma once

// The three data files of a fitted description: their entries, the checker's findings on them
// told in the description's lines, and their writing into a folder.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Check.h"
#include "Description.h"
#include "Fit.h"

namespace make {

// One entry of a data file and the line of the description it comes from.
struct Entry {
    quiz::Text Text;  // as the program reads it
    int Line = 0;
    std::string Role;  // "текст задания", "пункт", "ответ" or "лишний вариант"
};

// The entries of "Вопросы.txt", "таблица.txt" and "варианты.txt", by check::FileKind: 15, 75
// and 36. An item's entry is its letter ("А) " to "Д) ") and its text.
using Entries = std::array<std::vector<Entry>, 3>;
Entries EntriesOf(const Description& description, const Fitting& fitting);

// A data file's bytes: the entries in Windows-1251, each line ending in CR LF.
std::string FileBytes(const std::vector<Entry>& entries);

// What the checker finds in the files before they are written to `folder` (measured in
// `window`, or not measured when it is null), each about the lines of the description that
// the entries come from; their File is left empty.
std::vector<check::Finding> CheckEntries(const std::filesystem::path& folder,
                                         const Entries& entries, check::Window* window);

struct Written {
    bool Ok = false;
    bool Existed = false;  // not written: the folder already holds a data file
    std::string Error;     // why not, for the teacher
};

// Writes the three files into `folder`, made when missing. Each is written to a temporary file
// in the folder first; only when all three are written are the old ones moved aside and the
// new ones renamed into place, and the old ones removed once all three are, so that a failure
// (a write, or on Windows a file an editor holds open) leaves the files that were there as
// they were. Without `force`, a folder that holds any of the three files is left alone.
Written WriteTest(const std::filesystem::path& folder, const std::array<std::string, 3>& files,
                  bool force);

}  // namespace make
