#pragma once

// A test as a teacher describes it: each task's text, its five items each with its right
// answer, and the options that are right for no item. The test maker reads it, fits it to the
// built-in key and writes the three data files.
//
//     # a comment; blank lines are skipped too
//     Задание: Определите вид глагола.
//     читать = несовершенный вид
//     ...
//     Лишний вариант: возвратный вид

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "Encoding.h"
#include "QuizContent.h"

namespace make {

// The texts below are Windows-1251, as they go into the data files.
struct Item {
    int Line = 0;       // the description's line, from 1
    quiz::Text Text;    // without a letter the teacher wrote ("А) ")
    quiz::Text Answer;  // the right answer, as written
};

struct WrongOption {
    int Line = 0;
    quiz::Text Text;
};

struct Task {
    int Line = 0;  // the line "Задание: ..."
    quiz::Text Text;
    std::vector<Item> Items;
    std::vector<WrongOption> Wrong;
};

// What the reader found in a description, as data: the rule, the line and the values its
// message needs. The words are made in Messages.cpp, and nowhere else.
enum class Rule {
    // The file as a whole.
    Utf16,           // UTF-16 behind its mark, broken (an odd byte, a lone surrogate)
    NullBytes,       // a line holds null bytes: no plain text
    BomNotUtf8,      // a UTF-8 byte order mark, and this line is not UTF-8
    MixedEncodings,  // Lines: the UTF-8 lines; Others: the lines that are not
    OtherCodePage,   // the file reads as a description in Encoding only
    // A line.
    MissingCharacters,  // Codes: the characters Windows-1251 lacks, each once
    EmptyTaskText,
    WrongBeforeTask,
    EmptyWrong,
    TextBeforeTask,       // Texts[0]: the line; told for the first such line only
    NoSeparator,          // Texts[0]: the line
    TaskKeywordNoColon,   // Texts[0]: the line, which begins "Задание" without a colon
    EqualsWithoutBlanks,  // Texts[0]: the line, which has a "=" but no " = "
    EmptyItem,
    EmptyAnswer,
    SameItem,       // Lines[0]: the earlier item; Texts[0]: the item
    WrongIsAnswer,  // Lines[0]: the item whose answer it is; Texts[0]: the option
    SameWrong,      // Lines[0]: the earlier option; Texts[0]: the option
    LetterKept,     // a note: Texts[0] the item's start that may be a letter, kept as text
    // A task (its line "Задание: ...").
    ItemCount,  // Count: its items; Lines[0]: where the next task seems to begin, if so
    // The description: Count its tasks, Lines their lines; Line the last line (the 16th task
    // when too many, 0 when none).
    TaskCount,
    // The fitting: the tasks are not of the kinds the places are. Kinds: each kind against
    // the places; Answers: the answers of the tasks concerned; Count: wrong options to add
    // to (above 0) or take from (below 0) one of the tasks on Lines, 0 when that is no help.
    KindsDoNotFit,
    // Two options of a task that a pupil cannot tell apart, though they differ (a Latin
    // letter, a no-break space, a tab, a doubled blank): Line the later one's (an answer's
    // first item, or a wrong option), Lines[0] the earlier one's; Texts the two; How.
    OptionsLookAlike,
};

// How two answers of a task that look alike differ.
enum class Difference { LatinLetter, UkrainianI, Yo, DoubledBlank, NoBreakSpace, Tab };

// One kind of task (Kind, as in Fit.h) against the places of the test.
struct KindRow {
    std::vector<int> Kind;
    std::vector<int> TaskLines;  // the description's tasks of the kind
    int Places = 0;              // the test's places of the kind
    friend bool operator==(const KindRow&, const KindRow&) = default;
};

// A task's answers, each with the number of items it is right for, in the order they first
// appear; and the pairs of them (indexes) that read alike but are not equal.
struct TaskAnswers {
    int Line = 0;
    std::vector<std::string> Texts;  // UTF-8
    std::vector<int> Items;
    struct Alike {
        int First = 0, Second = 0;
        std::vector<Difference> How;
        friend bool operator==(const Alike&, const Alike&) = default;
    };
    std::vector<Alike> Alikes;
    friend bool operator==(const TaskAnswers&, const TaskAnswers&) = default;
};

// Whether a finding of `rule` must be fixed before the test is made (false for a note).
bool IsProblem(Rule rule);

struct Finding {
    make::Rule Rule = Rule::NoSeparator;
    int Line = 0;  // the description's line, from 1; 0 for the whole file
    std::vector<int> Lines;
    std::vector<int> Others;
    std::vector<std::string> Texts;  // UTF-8, as written
    std::u32string Codes;
    long long Count = 0;
    check::Encoding Encoding = check::Encoding::Windows1251;
    std::vector<KindRow> Kinds;
    std::vector<TaskAnswers> Answers;
    std::vector<Difference> How;

    friend bool operator==(const Finding&, const Finding&) = default;
};

struct Description {
    std::vector<Task> Tasks;
    // What is wrong with it (and the notes), in the order of their lines.
    std::vector<Finding> Faults;
};

// Whether any of `findings` must be fixed.
bool HasProblems(const std::vector<Finding>& findings);

// Reads a description from the bytes of its file: UTF-8 (with or without a byte order mark),
// Windows-1251, or UTF-16 behind its byte order mark (little or big endian, as Notepad saves
// «Юникод»), with lines ending in CR LF, LF or CR. A description is a fault when a text
// holds a character that Windows-1251 lacks, and when it is not fifteen tasks of five items
// each, with no empty text and no two equal items or options in one task. A file in another
// Cyrillic code page is a fault naming it.
//
// An item may begin with a letter or number its teacher put before it, which is dropped:
// А–Д, the Latin A–E or a digit 1–5, either case, as "А)" or "(А)" (a blank after it or not),
// always; as "А.", "А:" or "А -" (a blank after it; a digit only as "1."), only when all
// five items of the task begin so in the order А to Д and stay distinct without it (else such
// a start is kept, and a note names it: it may be the text's own, as in "г. Москва").
Description ReadDescription(std::string_view bytes);

// Why a description's file could not be read (None: it was).
enum class FileFault { None, Missing, Folder, NotAFile, DeviceName, Denied, ReadFailed };

struct DescriptionFile {
    std::string Bytes;
    FileFault Fault = FileFault::None;
    // What lies under the name, for NotAFile: a pipe, a socket, a device...
    std::filesystem::file_type Type = std::filesystem::file_type::regular;
};

// The bytes of the description at `path`. Only a regular file is read: a folder, a pipe, a
// device (on Windows also a name such as "CON" or "AUX.txt", which the system takes for one)
// is refused before anything is read, so that reading never waits.
DescriptionFile ReadDescriptionFile(const std::filesystem::path& path);

// Whether Windows takes a file name (without its folder) for a device wherever it stands:
// CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9 in any case, with any extension ("AUX.txt") and
// blanks before it. Elsewhere such names are plain files.
bool IsWindowsDeviceName(std::u32string_view name);

// How the reader takes a line apart, for a writer of descriptions that must read back the
// same: the blanks that are dropped around texts (space, tab and the no-break space), where
// a line's " = " is (a blank, "=", a blank; npos when none), and whether an item's text would
// lose something at its start (a letter like "А)" or "Б.", "#", a keyword) unless a letter is
// put before it.
bool IsBlank(char32_t code);
std::size_t SeparatorAt(std::u32string_view line);
bool ItemNeedsLetter(std::u32string_view text);

// A finding about line `line` of the description (0: the whole file).
check::Finding Fault(int line);

}  // namespace make
