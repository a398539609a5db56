#pragma once

// matchtest-check --fix: the data files of a folder saved again as the program reads them, in
// Windows-1251 with CR LF line ends, each original kept beside it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "Encoding.h"

namespace check {

// What a data file's bytes become.
struct Conversion {
    enum class Outcome {
        Right,          // the program reads the file right: nothing to do
        Converted,      // Bytes holds the file in Windows-1251 with CR LF
        Unconvertible,  // a character Windows-1251 lacks, or bytes invalid in their encoding
        // Its letters leave two code pages open (FileEncoding::Or) and no choice names one of
        // them: left as it was, for the teacher to choose.
        Undecided,
    } Result = Outcome::Right;
    std::string Bytes;
    FileEncoding From;     // what the file was in
    bool CrEnds = false;   // its lines ended in CR alone
    int Line = 0;          // Unconvertible: the line (0 when the bytes could not be decoded)
    char32_t Missing = 0;  // Unconvertible: the character, 0 when the bytes could not be decoded
    bool Chosen = false;   // Converted from the code page the teacher chose
};

// Converts a whole data file. A file the program reads right (Windows-1251 without a byte
// order mark, lines ending in CR LF or LF) is Right; a file of another encoding or a byte order
// mark, or whose lines end in CR alone, is Converted: every line break becomes CR LF, a CR
// that does not end a line in a file of LF line ends stays as it is. A file whose letters leave
// two code pages open is converted from `choice` when it is one of them (and left as it is
// when that is Windows-1251), and is Undecided otherwise; `choice` changes nothing else: a
// file whose code page is told is converted from it, and a file in Windows-1251 stays.
// `sibling`: the code page the test's other files are in (SiblingCodePage), for a file whose
// own letters tell nothing (WithSibling).
Conversion Convert(std::string_view bytes, std::optional<Encoding> choice = std::nullopt,
                   std::optional<Encoding> sibling = std::nullopt);

// What --fix did with one data file.
struct FixedFile {
    std::string Name;  // UTF-8
    enum class Outcome {
        Absent,  // no regular file under the name: the check says what is wrong
        Right,
        Fixed,
        Unconvertible,
        Undecided,
        // Not converted while another file of the folder is Undecided: converted, this file's
        // letters would no longer tell what that one is in.
        Waiting,
        Failed,  // could not be read, or the new file could not be written
    } Result = Outcome::Absent;
    Conversion Change;
    std::string Backup;  // Fixed: the name the original is kept under
    std::string Error;   // Failed: why
};

// Converts each of the three data files of `folder` that needs it, all together with
// authoring::ReplaceFiles: each name holds a whole file, the original or the converted one, at
// every instant, and the original is kept as «NAME.bak» (or «NAME.1.bak» and so on when that
// name is taken). A file that can't be converted whole, or that another program holds open, is
// left as it was, and so is a file whose code page is not told (Convert, with `choice`); while
// one is, no other file is converted either. When the writing fails, every file is left.
std::vector<FixedFile> FixFolder(const std::filesystem::path& folder,
                                 std::optional<Encoding> choice = std::nullopt);

// What FixFolder did, a line for each file, for the report; for Reader::Window naming no
// option.
std::string FixReport(const std::vector<FixedFile>& files, Reader reader = Reader::Console);

// The fixes that would change something in `folder` as FixFolder makes them: none when no
// file needs one or none can be converted; one without a choice (nullopt) when every file to
// convert tells its code page; else each reading that a file's letters leave open besides
// Windows-1251 (a choice for FixFolder), in the order the files and their readings come.
std::vector<std::optional<Encoding>> FixChoices(const std::filesystem::path& folder);

}  // namespace check
