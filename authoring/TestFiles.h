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
#include "Replace.h"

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

// Writes the three files into `folder`, made when missing, with authoring::ReplaceFiles (so
// that at every instant each name holds a whole file, the old or the new, and a run stopped
// midway is put right by the next). Without `force` a folder that holds any of the three files
// is left alone; the file `description` is never replaced, whatever its name there.
authoring::Replaced WriteTest(const std::filesystem::path& folder,
                              const std::array<std::string, 3>& files, bool force,
                              const std::filesystem::path& description);

}  // namespace make
