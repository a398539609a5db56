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

#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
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

struct Description {
    std::vector<Task> Tasks;
    // What is wrong with it, in the order of its lines; each names its line ("строка 12").
    // Their File is left empty for the caller.
    std::vector<check::Finding> Faults;
};

// Reads a description from the bytes of its file: UTF-8 (with or without a byte order mark),
// Windows-1251, or UTF-16 behind its byte order mark (little or big endian, as Notepad saves
// «Юникод»), with lines ending in CR LF, LF or CR. A description is a fault when a text
// holds a character that Windows-1251 lacks, and when it is not fifteen tasks of five items
// each, with no empty text and no two equal items or options in one task.
Description ReadDescription(std::string_view bytes);

// How the reader takes a line apart, for a writer of descriptions that must read back the
// same: the blanks that are dropped around texts, and whether an item's text would lose
// something at its start (a letter like "А)", "#", a keyword) unless a letter is put before it.
bool IsBlank(char32_t code);
bool ItemNeedsLetter(std::u32string_view text);

// Windows-1251 text as code points and back: every byte stands for one character (0x98, which
// the code page leaves unassigned, for U+0098). Encode gives false when a character has no
// byte, and leaves those characters out.
std::u32string DecodeCp1251(std::string_view bytes);
bool EncodeCp1251(std::u32string_view codes, std::string& bytes);

// A finding about line `line` of the description (0: the whole file).
check::Finding Fault(int line, std::string what, std::string todo,
                     std::vector<std::string> details = {});

}  // namespace make
