/*
 * Checks that the two forms of ReadLine return the same entries, and that the form with notes also
 * tells what was done to the bytes. Each case pairs a byte string with the results expected from
 * successive reads. The test walks two sources over the same bytes, because a read moves its
 * source on and the two forms must not disturb each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuizContent.h"

using namespace quiz;

namespace {

// What one ReadLine gives and tells.
struct Read {
    std::string entry;
    // Set only when no bytes were left to read: in "a\nlast" the read that gives "last" leaves it
    // false, and the read after that sets it.
    bool pastEnd = false;
    bool cutAtCtrlZ = false;
    // CRs dropped from the line that are not half of a CR LF: "a\r\r\n" has one, since its second
    // CR belongs to the break.
    std::size_t loneCrs = 0;
};

struct NotesCase {
    const char* name;
    std::string bytes;
    // May stop before the bytes run out; a case checks just the reads it lists.
    std::vector<Read> reads;  // successive reads of the bytes
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const NotesCase& c) { return out << c.name; }

class LineNotesRules : public testing::TestWithParam<NotesCase> {};

TEST_P(LineNotesRules, TellWhatTheRulesDidAndGiveTheSameEntries) {
    const NotesCase& c = GetParam();
    ByteSource withNotes(c.bytes);
    ByteSource plain(c.bytes);
    for (std::size_t n = 0; n < c.reads.size(); ++n) {
        const Read& want = c.reads[n];
        LineNotes notes;
        // No case expects 99, so a count added to the old value instead of reset would show.
        notes.LoneCrs = 99;  // every read starts from fresh notes
        EXPECT_EQ(ReadLine(withNotes, notes), want.entry) << "read " << n + 1;
        EXPECT_EQ(ReadLine(plain), want.entry) << "read " << n + 1 << " without notes";
        EXPECT_EQ(notes.PastEnd, want.pastEnd) << "read " << n + 1;
        EXPECT_EQ(notes.CutAtCtrlZ, want.cutAtCtrlZ) << "read " << n + 1;
        EXPECT_EQ(notes.LoneCrs, want.loneCrs) << "read " << n + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineNotesRules,
    testing::Values(
        NotesCase{"plain lines, then the end", "a\nb\n", {{"a"}, {"b"}, {"", true}, {"", true}}},
        NotesCase{"cr lf is a line break, not a lone cr", "a\r\nb\r\n", {{"a"}, {"b"}, {"", true}}},
        NotesCase{"an empty line is a line", "\n\r\n", {{""}, {""}, {"", true}}},
        NotesCase{"last line without a break", "a\nlast", {{"a"}, {"last"}, {"", true}}},
        NotesCase{"no bytes at all", "", {{"", true}}},
        NotesCase{"lone crs are counted", "a\rb\rc\r\nd\n", {{"abc", false, false, 2}, {"d"}}},
        NotesCase{"cr cr lf: one lone, one break", "a\r\r\n", {{"a", false, false, 1}}},
        NotesCase{"a cr at the very end is lone", "a\r", {{"a", false, false, 1}, {"", true}}},
        NotesCase{"lines ended by cr alone are one line",
                  "one\rtwo\rthree\r",
                  {{"onetwothree", false, false, 3}, {"", true}}},
        NotesCase{"ctrl-z cut; what follows it is not counted",
                  "ab\x1a"
                  "c\rd\r\nnext\r\n",
                  {{"ab", false, true, 0}, {"next"}}},
        NotesCase{
            "a cr before the ctrl-z is lone", "ab\r\x1a\r\n", {{"ab", false, true, 1}, {"", true}}},
        NotesCase{"a ctrl-z alone on the last line",
                  "a\r\n\x1a",
                  {{"a"}, {"", false, true, 0}, {"", true}}}),
    [](const testing::TestParamInfo<NotesCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the
        // descriptive case names, with their spaces, can't be used.
        return "case" + std::to_string(info.index);
    });

}  // namespace
