#pragma once

// The key sheet: which of the teacher's tasks the maker put at which place of the test, and the
// right answer of every position, for the teacher to read and print. A pupil's report names
// places («Задание 3, позиция 2») that the fitting chose, not the teacher; the sheet turns them
// back into the teacher's tasks and items.

#include <filesystem>
#include <string>
#include <string_view>

#include "Description.h"
#include "Fit.h"

namespace make {

// Where the sheet of the test in `folder` goes: beside the folder, never inside it (the folder
// is what goes to the pupils' machines), named after it: "физика" → "физика-ключ.txt" in the
// folder's parent. A folder named "." or ending in a separator is named by its absolute path.
std::filesystem::path KeySheetPath(const std::filesystem::path& folder);

// The sheet as UTF-8 text with "\n" line ends. `test` names the test's folder and `source` the
// description, both as they are to be shown. For each place 1 to 15: the task's text, its number
// among the description's tasks and its line there; for each position А to Д, the item and its
// right answer with the answer's option number; then the wrong options.
std::string KeySheetText(std::string_view test, std::string_view source,
                         const Description& description, const Fitting& fitting);

// The text as a text file of this system: on Linux as it is (UTF-8, LF); on Windows UTF-8
// behind a byte order mark, with CR LF line ends, which Notepad of any age opens right.
std::string KeySheetBytes(std::string_view text);

// Writes `bytes` to `path` through a temporary file beside it that is renamed into place, so
// that a failure leaves whatever sheet was there before. Empty when written, else why not, in
// the report's words.
std::string WriteKeySheet(const std::filesystem::path& path, std::string_view bytes);

}  // namespace make
