#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ByteSource.h"
#include "InOutError.h"  // the error every load throws
#include "OneBased.h"
#include "QuizTables.h"
#include "ReadOnlyFile.h"  // FileNameChar

namespace quiz {

// A text of the test: bytes exactly as read from a data file, in Windows-1251, any length,
// possibly empty. Nothing here converts, trims or checks them.
using Text = std::string;

// Every text the test shows, as read from the three data files. All entries are empty until
// loaded.
struct QuizContent {
    OneBased<Text, TaskCount> Questions;                           // by task
    OneBased<OneBased<Text, PositionCount>, TaskCount> ItemTable;  // by task, then position
    OneBased<Text, VariantCount> Variants;                         // all options back to back

    bool operator==(const QuizContent&) const = default;
};

// The data files' names, looked up in the current working directory; in the system's own
// characters (those of ReadOnlyFile's names), so that opening them needs no std::filesystem.
#ifdef _WIN32
inline constexpr FileNameChar QuestionsFileName[] = L"Вопросы.txt";
inline constexpr FileNameChar ItemsFileName[] = L"таблица.txt";
inline constexpr FileNameChar VariantsFileName[] = L"варианты.txt";
#else
inline constexpr FileNameChar QuestionsFileName[] = "Вопросы.txt";
inline constexpr FileNameChar ItemsFileName[] = "таблица.txt";
inline constexpr FileNameChar VariantsFileName[] = "варианты.txt";
#endif

// Reads the next entry of a data file: the text up to the line break (LF or CR LF), without
// the break. Every CR is dropped; a byte 26 (Ctrl-Z) ends the entry and the rest of its line
// is skipped. At the end of the bytes it gives empty text, and no error. Only the bytes up to
// the end of this line are consumed, and the source fetches more only while the line has not
// ended, so a long file costs only the lines that are read. A line that does not end among
// the bytes at hand is read into room reserved for the rest of the file (ByteSource's
// LineRoomHint), not into a string that grows as it goes.
//
// A failed read throws EInOutError: the one that the source threw if it threw one, code
// ReadFaultCode otherwise (memory running out included); so does a source that failed before.
Text ReadLine(ByteSource& in);

// What a ReadLine did to its line, for a program that explains a data file to its author.
struct LineNotes {
    bool PastEnd = false;     // no line was left to read: the entry is empty text
    bool CutAtCtrlZ = false;  // a Ctrl-Z ended the entry and the rest of the line was skipped
    std::size_t LoneCrs = 0;  // CRs dropped from the entry (not counting the CR of a CR LF)
};

// ReadLine, telling in `notes` what the line rules did; the entry is the same.
Text ReadLine(ByteSource& in, LineNotes& notes);

// Called once the task texts are read, before the items and options are.
using QuestionsReadHandler = std::function<void(const QuizContent&)>;

// Fills `content` from the three sources, in order: 15 task texts, then the 75 items (task
// by task, А to Д within a task), then the 36 options. A source with too few lines leaves the
// missing entries empty; lines after the last one needed are never read. A failed read throws
// EInOutError and `content` keeps what was read before it.
void ReadQuizContent(ByteSource& questions, ByteSource& items, ByteSource& variants,
                     QuizContent& content, const QuestionsReadHandler& questionsRead = {});

// Opens "Вопросы.txt", "таблица.txt" and "варианты.txt" in the current working directory, in
// that order and all three before any reading, for reading only (other programs may read them
// meanwhile); then reads them as ReadQuizContent does and closes them. A file that can't be
// opened or read throws EInOutError; nothing after that step happens, `content` keeps what was
// read before it (nothing when a file failed to open), and every opened file is closed.
void LoadQuizContent(QuizContent& content, const QuestionsReadHandler& questionsRead = {});

}  // namespace quiz
