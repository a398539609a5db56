#pragma once

// The one renderer of the teachers' tools: findings (Check.h) into the words of the report,
// for the checker, the maker and --describe alike. Every place a finding is about is data
// until here.

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Check.h"

namespace check {

// "3, 5–7" for {3, 5, 6, 7}.
std::string Ranges(std::vector<int> numbers);

// "строка 3" for {3}, "строки 3, 5–7" for {3, 5, 6, 7}.
std::string LinesWords(const std::vector<int>& lines);

// The task of an entry of the options file (1..36), and the option's number within it.
std::pair<int, int> VariantPlace(int n);

// Where line n of a data file stands in the test: "задание 3, пункт Б".
std::string PlaceWords(const Place& place);

// Line n of a data file with its place: "строка 12 (задание 3, пункт Б)".
std::string LineWhere(FileKind kind, int n);

// Where a finding is, as the report names it: "строка 12 (задание 3, пункт Б)", "строки 3,
// 5–7", "строки с 76", or for the maker "строки 4, 9 (пункт; в тесте — задание 2, пункт В)";
// empty for a whole file.
std::string Where(const Finding& finding);

// The program's own error message for an I/O error code, as its error box shows it.
std::string ProgramMessage(int code);

// How many faults a list shows one by one; the rest are counted in a line of their own.
inline constexpr std::size_t ListedFaults = 20;

// The findings listed as the report shows them, each with its file (`file` where it names
// none), place, what, details, what to do and the commands; the first ListedFaults faults
// (and the notes among them) one by one, then «…и ещё N ошибок».
std::string List(const std::vector<Finding>& findings, const std::string& file = {});

// The number of findings that are faults.
int Problems(const std::vector<Finding>& findings);

// The answer key task by task: for each item, the option line that the key marks right and
// its text.
std::string KeyTable(const std::array<DataFile, 3>& files);

// 0 when the test is ready, 1 when something must be fixed, 2 when a file could not be read.
int ExitCode(const std::array<DataFile, 3>& files, const std::vector<Finding>& findings);

// The checker's report: the folder and its files, the key (when `withKey`), the findings and
// the verdict («Итог»). In a console the verdict comes last, where the reader's eye is when
// the report ends; in a window, read from its top, the key comes after the verdict.
std::string Report(const std::filesystem::path& folder, const std::array<DataFile, 3>& files,
                   const std::vector<Finding>& findings, bool withKey,
                   Reader reader = Reader::Console);

}  // namespace check
