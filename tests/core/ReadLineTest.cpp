/*
 * Pins down how ReadLine cuts a ByteSource into entries, what it gives once the bytes run out, and
 * which EInOutError codes come out when a source fails. The table of line cases runs through one
 * parameterized test that reads the same bytes whole, one by one and in threes, so a rule that
 * depended on where a piece ends would show. The failure and end-of-data tests use sources that
 * count their fetches, which lets them check that an ended or failed source is left alone. The
 * last tests need no source and check the error texts and the mapping from errno and system codes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "InOutError.h"
#include "QuizContent.h"
#include "ReadOnlyFile.h"

using namespace quiz;

namespace {

struct LineCase {
    const char* name;
    // A std::string made from a plain literal stops at the first NUL, so a case with a NUL inside
    // must build this with Bytes.
    std::string bytes;
    // Its length is also the number of reads made: a trailing "" asserts a read past the end, and
    // a case without one doesn't look at what follows.
    std::vector<std::string> entries;  // what successive reads give, empty ones included
};

// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// a dump of the object's raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

// A source that hands out `bytes` `size` bytes at a time, so that lines, CR LFs and the bytes
// after a Ctrl-Z cross from one piece to the next.
ByteSource InPieces(std::string_view bytes, std::size_t size) {
    // The lambda keeps its own view and shortens it at each call, but not the bytes themselves, so
    // the text behind it must outlive the source. Once the view is empty the pieces are empty too,
    // which marks the end.
    return ByteSource([bytes, size]() mutable {
        const std::string_view piece = bytes.substr(0, size);
        // Removes what was really handed out, not `size`: with 2 bytes left and a size of 3,
        // substr gives 2, and removing 3 would be undefined behaviour.
        bytes.remove_prefix(piece.size());
        return piece;
    });
}

class ReadLineRules : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineRules, GivesTheEntriesOfTheRules) {
    const LineCase& c = GetParam();
    ByteSource whole(c.bytes);
    ByteSource byteByByte = InPieces(c.bytes, 1);
    ByteSource threeAtATime = InPieces(c.bytes, 3);
    // The three sources advance in step, so a failure that names only one way of reading points at
    // the handling of piece borders rather than at the line rules.
    for (std::size_t n = 0; n < c.entries.size(); ++n) {
        EXPECT_EQ(ReadLine(whole), c.entries[n]) << "entry " << n + 1;
        EXPECT_EQ(ReadLine(byteByByte), c.entries[n]) << "entry " << n + 1 << ", byte by byte";
        EXPECT_EQ(ReadLine(threeAtATime), c.entries[n]) << "entry " << n + 1 << ", in threes";
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// All 128 upper byte values. The counter is an int because an unsigned char could never pass 0xFF
// and the loop would not end.
const std::string AllHighBytes = [] {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b) s += static_cast<char>(b);
    return s;
}();

// In "a\r\r\nb\r\n" the first CR has no LF after it and is dropped, while the second forms the CR
// LF that ends "a". The Ctrl-Z literal before "cd" is split in two because c and d are hex digits
// and would otherwise be read as part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineRules,
    testing::Values(
        LineCase{"lf", "один\nдва\n", {"один", "два", ""}},
        LineCase{"crlf", "один\r\nдва\r\n", {"один", "два", ""}},
        LineCase{"lone cr is dropped and does not end the line", "a\rb\nc\n", {"ab", "c"}},
        LineCase{"cr cr lf", "a\r\r\nb\r\n", {"a", "b"}},
        LineCase{"cr at the very end", "a\r", {"a", ""}},
        LineCase{"blanks are kept", "  a b  \r\n\t\r\n", {"  a b  ", "\t"}},
        LineCase{"empty lines", "\n\r\nx\n", {"", "", "x"}},
        LineCase{"ctrl-z ends the entry, the rest of its line is skipped",
                 "ab\x1a"
                 "cd\r\nnext\r\n",
                 {"ab", "next"}},
        LineCase{"ctrl-z at the start of a line",
                 "\x1a"
                 "zz\nq\n",
                 {"", "q"}},
        LineCase{"ctrl-z after the last line changes nothing", "a\r\nb\r\n\x1a", {"a", "b", ""}},
        LineCase{"no final line break", "a\nlast", {"a", "last", ""}},
        LineCase{"reading past the end gives empty texts", "a\n", {"a", "", "", ""}},
        LineCase{"no bytes at all", "", {"", ""}},
        LineCase{"nul bytes are kept", Bytes({'a', 0, 'b', '\n'}), {Bytes({'a', 0, 'b'})}},
        LineCase{"bytes 0x80 to 0xff are kept", AllHighBytes + "\r\n", {AllHighBytes}},
        LineCase{"a line of 1000 characters is read whole",
                 std::string(1000, 'x') + "\r\ny",
                 {std::string(1000, 'x'), "y"}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Test names may hold only letters, digits and underscores, so the index stands in for the
        // wordy name. It counts from 0: case3 is "cr cr lf".
        return "case" + std::to_string(info.index);
    });

// A source that serves its text (if any) and then fails the way a broken disk does, counting
// the times it was asked for more.
struct FailingSource {
    // The callback holds `this` to count fetches, so a FailingSource must stay where it was built;
    // a copy's or moved object's source would still count in the old one. The text lives inside
    // the callback, which keeps the returned view valid.
    FailingSource(std::string text, std::function<void()> fail)
        : source([this, text = std::move(text), fail = std::move(fail)]() -> std::string_view {
              // With an empty text the very first fetch fails.
              if (++fetches == 1 && !text.empty()) return text;
              fail();
              return {};
          }) {}
    int fetches = 0;
    ByteSource source;
};

TEST(ReadLineErrors, TheSourcesIoErrorComesThroughWithItsCode) {
    // The first fetch serves both pieces of text. The second read finds "partial" without a line
    // break, has to fetch again and gets the error, so the unfinished line is not passed off as an
    // entry.
    FailingSource in("ok\npartial", [] { throw EInOutError(21); });
    EXPECT_EQ(ReadLine(in.source), "ok");
    try {
        ReadLine(in.source);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 21);
        EXPECT_STREQ(e.what(), "I/O error 21");
    }
}

TEST(ReadLineErrors, AnyOtherFailureIsAReadFault) {
    // An exception that isn't an EInOutError carries no code of its own, so it must surface as the
    // general read fault.
    FailingSource in("", [] { throw std::runtime_error("device gone"); });
    try {
        ReadLine(in.source);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ReadFaultCode);
    }
}

// A process's own memory opens as a file and fails at its first read: a read fault on both
// systems (Windows reaches it through Wine's drive of the Unix root).
TEST(ReadLineErrors, AFileThatOpensButCannotBeReadIsAReadFault) {
#ifdef _WIN32
    const wchar_t* const path = L"Z:\\proc\\self\\mem";
#else
    const char* const path = "/proc/self/mem";
#endif
    // Held by pointer so that opening has a try block of its own: a failure to open skips the
    // test, while a failure to read is what the test is about.
    std::unique_ptr<ReadOnlyFile> file;
    try {
        file = std::make_unique<ReadOnlyFile>(path);
    } catch (const EInOutError& e) {
        GTEST_SKIP() << path << " does not open here: " << e.what();
    }
    ByteSource in(*file);
    try {
        ReadLine(in);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ReadFaultCode);
        EXPECT_STREQ(e.what(), "I/O error 30");
    }
}

TEST(ReadLineErrors, ASourceThatFailedStaysFailedAndIsNotAskedAgain) {
    FailingSource in("", [] { throw EInOutError(21); });
    EXPECT_THROW(ReadLine(in.source), EInOutError);
    try {
        // The second failure carries ReadFaultCode, not the 21 of the first: the source remembers
        // that it failed, not why.
        ReadLine(in.source);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ReadFaultCode);
    }
    EXPECT_EQ(in.fetches, 1);
}

// A file with fewer lines than the program needs: the entries after its end cost no reads.
TEST(ReadLineEnd, ASourceAtItsEndIsNotAskedAgain) {
    int fetches = 0;
    ByteSource in([&fetches]() -> std::string_view { return ++fetches == 1 ? "a\nb" : ""; });
    EXPECT_EQ(ReadLine(in), "a");
    EXPECT_EQ(ReadLine(in), "b");
    for (int n = 0; n < 5; ++n) EXPECT_EQ(ReadLine(in), "") << "entry " << n + 3;
    // One fetch brings "a\nb"; "b" has no line break, so the second read fetches again and learns
    // of the end. The five reads after that add nothing.
    EXPECT_EQ(fetches, 2);
}

TEST(IoErrorMessages, AreTheRunTimeLibrarysTexts) {
    // Codes without words of their own, zero and negative ones included, fall back to "I/O error"
    // and the number.
    const std::pair<int, const char*> cases[] = {{2, "File not found"},
                                                 {3, "Invalid filename"},
                                                 {4, "Too many open files"},
                                                 {5, "File access denied"},
                                                 {100, "Read beyond end of file"},
                                                 {101, "Disk full"},
                                                 {106, "Invalid numeric input"},
                                                 {30, "I/O error 30"},
                                                 {0, "I/O error 0"},
                                                 {-7, "I/O error -7"},
                                                 {1117, "I/O error 1117"}};
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(IoErrorMessage(code), message) << "code " << code;
        EInOutError error(code);
        EXPECT_STREQ(error.what(), message) << "code " << code;
        EXPECT_EQ(error.ErrorCode(), code);
    }
}

TEST(IoErrorMessages, ErrnoMapsToTheCodeOfTheSameFailure) {
    // Several errno values share a code, so the mapping can't be turned back into an errno.
    const std::pair<int, int> cases[] = {{ENOENT, 2}, {ENOTDIR, 3},  {ENAMETOOLONG, 3},
                                         {EINVAL, 3}, {EMFILE, 4},   {ENFILE, 4},
                                         {EACCES, 5}, {EPERM, 5},    {EISDIR, 5},
                                         {ENXIO, 5},  {ENOSPC, 101}, {EIO, ReadFaultCode}};
    for (const auto& [errnoValue, code] : cases) {
        EXPECT_EQ(IoErrorCodeFromErrno(errnoValue), code) << "errno " << errnoValue;
    }
}

// Windows' own code is the error code, words or none; errno only where the system gave none.
TEST(IoErrorMessages, TheSystemsCodeIsTheCode) {
    struct Case {
        unsigned long system;
        int errnoValue;
        int code;
        const char* message;
    };
    // The rows with 32 and 33 show which side wins: EACCES alone would give 5, but a nonzero
    // system code is passed through. Only the rows with system code 0 get their code from errno.
    const Case cases[] = {
        {2, ENOENT, 2, "File not found"},    {5, EACCES, 5, "File access denied"},
        {32, EACCES, 32, "I/O error 32"},  // held open by another program
        {33, EACCES, 33, "I/O error 33"},  // part of it locked
        {123, EINVAL, 123, "I/O error 123"}, {0, EACCES, 5, "File access denied"},
        {0, ENOENT, 2, "File not found"},
    };
    for (const Case& c : cases) {
        const int code = IoErrorCodeFromSystem(c.system, c.errnoValue);
        EXPECT_EQ(code, c.code) << "system " << c.system << ", errno " << c.errnoValue;
        EXPECT_EQ(IoErrorMessage(code), c.message) << "system " << c.system;
    }
}

}  // namespace
