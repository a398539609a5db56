#pragma once

// The test maker's two tasks from end to end, for its command line: make a test from a
// description, and describe a test.

#include <filesystem>
#include <functional>
#include <string>

#include "Check.h"

namespace make {

// What a run says and how it ends: 0 done, 1 the description (or the test to describe) has a
// fault, 2 a file could not be read or written, or the folder already holds a test.
struct Outcome {
    int Code = 0;
    std::string Out;  // for standard output (the description, or the report)
    std::string Err;  // for standard error (why a description could not be printed)
    // Not made because the folder holds another test, which Making::Force would replace.
    bool Present = false;
};

// The folder a description's test goes to when none is named: its file name without the
// extension, beside it ("мой тест.txt" → "мой тест"). Empty when the name has no extension.
std::filesystem::path DefaultFolder(const std::filesystem::path& description);

// How a test is made, and for whom the report is.
struct Making {
    bool Force = false;  // replace the data files the folder holds
    // The report is read in a window: no command to type in its advice, and a test that is
    // present is offered to be replaced by the window's «Заменить».
    bool InWindow = false;
};

// Reads the description, fits it to the key, checks the files with the checker's checks
// (measured in the window that `window` gives, called only when the texts come that far; it
// may give null) and writes them into `folder`, and the key sheet beside it (KeySheet.h).
// Nothing is written unless the test is ready; a folder that holds these very files already is
// left as it is, without Force too.
Outcome MakeTest(const std::filesystem::path& description, const std::filesystem::path& folder,
                 const Making& making, const std::function<check::Window*()>& window);

// The description of the test in `folder`; `inWindow`: the report is read in a window, and its
// advice names no command.
Outcome DescribeTest(const std::filesystem::path& folder, bool inWindow = false);

}  // namespace make
