// Data files as people really leave them: empty, binary, saved with the wrong line ends, huge,
// replaced by a folder or a broken link, unreadable. Each one either loads as the line rules
// say or fails with the run-time library's error, never anything in between.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "QuizContent.h"
#include "QuizTables.h"
#include "TempDir.h"

using namespace quiz;
namespace fs = std::filesystem;

namespace {

const fs::path SampleDir = MATCHTEST_SAMPLE_DIR;

// UTF-8 text in Windows-1251, for the ASCII range and the Russian letters.
std::string Cp1251(const std::u8string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto next = static_cast<unsigned char>(utf8[++i]);
        const int code = ((c & 0x1f) << 6) | (next & 0x3f);
        if (code >= 0x410 && code <= 0x44f) {
            bytes += static_cast<char>(code - 0x410 + 0xc0);
        } else if (code == 0x401) {
            bytes += '\xa8';  // Ё
        } else if (code == 0x451) {
            bytes += '\xb8';  // ё
        } else {
            ADD_FAILURE() << "no Windows-1251 byte for U+" << std::hex << code;
        }
    }
    return bytes;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The entries of one list, from the first on.
std::vector<Text> EntriesOf(const QuizContent& content, const fs::path& file) {
    std::vector<Text> entries;
    if (file == QuestionsFileName) {
        entries.assign(content.Questions.begin(), content.Questions.end());
    } else if (file == ItemsFileName) {
        for (const auto& task : content.ItemTable)
            entries.insert(entries.end(), task.begin(), task.end());
    } else {
        entries.assign(content.Variants.begin(), content.Variants.end());
    }
    return entries;
}

std::string Shown(const Text& text) {
    std::string shown;
    for (const unsigned char c : text.substr(0, 40)) {
        static const char* const Hex = "0123456789abcdef";
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            shown += {'\\', 'x', Hex[c >> 4], Hex[c & 15]};
        }
    }
    return text.size() > 40 ? shown + "... (" + std::to_string(text.size()) + " bytes)" : shown;
}

class BadInputTest : public testing::Test {
  protected:
    // Lines "q1".. of the right counts in all three files.
    void WriteGoodFiles() {
        dir.Write(QuestionsFileName, NumberedLines("q", TaskCount));
        dir.Write(ItemsFileName, NumberedLines("i", TaskCount * PositionCount));
        dir.Write(VariantsFileName, NumberedLines("v", VariantCount));
    }

    // Loads and returns the error code, or 0 when the load succeeded.
    int LoadCode() {
        content = {};
        message.clear();
        return LoadErrorCode(content, message);
    }

    // The list read from `file` holds `first` and then empty texts.
    void ExpectEntries(const fs::path& file, const std::vector<Text>& first) {
        const std::vector<Text> entries = EntriesOf(content, file);
        ASSERT_LE(first.size(), entries.size());
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const Text& want = n < first.size() ? first[n] : Text{};
            EXPECT_EQ(entries[n], want)
                << file.string() << " entry " << n + 1 << ": got \"" << Shown(entries[n])
                << "\", want \"" << Shown(want) << "\"";
        }
    }

    TempWorkDir dir;
    QuizContent content;
    std::string message;
};

// One bad file among good ones, and what the list read from it holds.
struct ReadCase {
    const char* name;
    fs::path file;
    std::string bytes;
    std::vector<Text> entries;  // the first entries; all later ones are empty
};

// A few kilobytes of every byte value, in lines of known entries. Line breaks are LF or CR LF,
// and stray CRs stand inside the lines: the entries are the lines without any CR.
ReadCase BinaryJunk() {
    std::mt19937 random(20240607);
    ReadCase c{"binary junk: every byte but LF, CR and 26 is kept", VariantsFileName, {}, {}};
    for (int n = 0; n < VariantCount; ++n) {
        Text entry;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            const auto b = static_cast<char>(random() % 256);
            if (b == '\n' || b == '\x1a') continue;
            if (b == '\r') {
                c.bytes += '\r';  // dropped, and the line goes on
                continue;
            }
            entry += b;
            c.bytes += b;
        }
        c.bytes += random() % 2 ? "\r\n" : "\n";
        c.entries.push_back(entry);
    }
    return c;
}

TEST_F(BadInputTest, AnyBytesLoadAsTheLineRulesSay) {
    const std::string sampleQuestions = ReadBytes(SampleDir / QuestionsFileName);
    const std::string sampleItems = ReadBytes(SampleDir / ItemsFileName);
    ASSERT_FALSE(sampleQuestions.empty());
    const std::string fiveMegabytes(5 * 1024 * 1024, '\xe0');  // "а" in Windows-1251
    const std::string nuls(1000, '\0');

    const ReadCase cases[] = {
        {"an empty file", QuestionsFileName, "", {}},
        {"a file of line breaks only", ItemsFileName, "\r\n\n\r\n", {}},
        BinaryJunk(),
        {"nul bytes are text like any other",
         ItemsFileName,
         std::string("a\0b\r\n\0\r\n", 8) + nuls,
         {std::string("a\0b", 3), std::string(1, '\0'), nuls}},
        {"CR-only line ends make one long line without the CRs",
         QuestionsFileName,
         Replace(sampleQuestions, "\r\n", "\r"),
         {Replace(sampleQuestions, "\r\n", "")}},
        {"CR-only items: task 1 item А holds every item",
         ItemsFileName,
         Replace(sampleItems, "\r\n", "\r"),
         {Replace(sampleItems, "\r\n", "")}},
        {"a single line of 5 MB is read whole", QuestionsFileName, fiveMegabytes, {fiveMegabytes}},
        {"a line of 5 MB and the next one",
         VariantsFileName,
         fiveMegabytes + "\r\n" + Cp1251(u8"Дальше"),
         {fiveMegabytes, Cp1251(u8"Дальше")}},
        {"the unassigned byte 0x98 is kept and ends nothing",
         ItemsFileName,
         "\x98\r\na\x98"
         "b\r\n\x98\x98\x98",
         {"\x98",
          "a\x98"
          "b",
          "\x98\x98\x98"}},
        {"markup and & are plain text",
         QuestionsFileName,
         Cp1251(u8"<b>Жирный</b> &amp; &Далее && <br/>\r\n<script>x</script>\r\n&\r\n"),
         {Cp1251(u8"<b>Жирный</b> &amp; &Далее && <br/>"), "<script>x</script>", "&"}},
        {"Ctrl-Z as the first byte empties only its own entry",
         VariantsFileName,
         "\x1a"
         "\xff\xfe\r\n\x1a\r\nlast\r\n",
         {"", "", "last"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGoodFiles();
        dir.Write(c.file, c.bytes);
        ASSERT_EQ(LoadCode(), 0) << message;
        ExpectEntries(c.file, c.entries);
        if (c.file != QuestionsFileName) {
            EXPECT_EQ(content.Questions[15], "q15");
        }
        if (c.file != VariantsFileName) {
            EXPECT_EQ(content.Variants[36], "v36");
        }
    }
}

// A long line is read into one buffer of about its size: the reader reserves what is left
// of the file instead of doubling its buffer as the line grows, so a line never holds more
// room than the file has bytes.
TEST_F(BadInputTest, AHugeLineTakesNoMoreRoomThanTheFile) {
    const std::size_t size = std::size_t{5} * 1024 * 1024 + 12345;
    const std::string oneLine(size, '\xe0');
    const std::string withRest = oneLine + "\r\n" + NumberedLines("q", TaskCount - 1);
    for (const std::string* bytes : {&oneLine, &withRest}) {
        SCOPED_TRACE(bytes == &oneLine ? "no line break at all" : "a line and then the rest");
        WriteGoodFiles();
        dir.Write(QuestionsFileName, *bytes);
        ASSERT_EQ(LoadCode(), 0) << message;
        ASSERT_EQ(content.Questions[1].size(), size);
        EXPECT_LE(content.Questions[1].capacity(), bytes->size())
            << "the line's buffer grew past the file";
    }
}

TEST_F(BadInputTest, ThreeEmptyFilesLoadAsEmptyTextsWithoutAnError) {
    dir.Write(QuestionsFileName, "");
    dir.Write(ItemsFileName, "");
    dir.Write(VariantsFileName, "");
    content.Questions[1] = "stale";
    EXPECT_EQ(LoadCode(), 0) << message;
    EXPECT_TRUE(content == QuizContent{});
}

#ifndef _WIN32  // pipes, sockets and devices are POSIX cases
// What a load in a child process gave: its error code (0 for none) and message, and whether
// every list stayed empty; or `finished` false when it did not end within the time allowed.
struct ChildLoad {
    bool finished = false;
    int code = -1;
    std::string message;
    bool allEmpty = false;
};

// Loads in a child process, so that a load that blocks fails the test instead of hanging it.
ChildLoad LoadInChild(std::chrono::milliseconds allowed) {
    int report[2];
    if (::pipe(report) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        QuizContent content;
        std::string message;
        const int code = LoadErrorCode(content, message);
        const std::string out =
            std::to_string(code) + (content == QuizContent{} ? " 1 " : " 0 ") + message;
        [[maybe_unused]] const auto written = ::write(report[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(report[1]);
    ChildLoad load;
    pollfd wait{report[0], POLLIN, 0};
    if (child > 0 && ::poll(&wait, 1, static_cast<int>(allowed.count())) == 1) {
        char bytes[512];
        const auto count = ::read(report[0], bytes, sizeof bytes);
        std::istringstream in(std::string(bytes, count > 0 ? static_cast<std::size_t>(count) : 0));
        int empty = 0;
        in >> load.code >> empty;
        in.get();
        std::getline(in, load.message);
        load.allEmpty = empty == 1;
        load.finished = !in.fail();
    }
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::close(report[0]);
    return load;
}

// Something other than a regular file under a data file's name; `make` may return a
// descriptor that the case holds open while the load runs (-1 for none).
struct SpecialCase {
    const char* name;
    std::function<int(const fs::path&)> make;
};

// Only a regular file is read: a pipe, a socket or a device is refused as a folder is, and
// opening it never waits for a writer or reads forever.
TEST_F(BadInputTest, AnythingButARegularFileIsAccessDeniedAndNothingWaits) {
    const SpecialCase cases[] = {
        {"a FIFO with no writer", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600); }},
        {"a FIFO with a writer that writes nothing",
         [](const fs::path& p) {
             if (::mkfifo(p.c_str(), 0600) != 0) return -2;
             return ::open(p.c_str(), O_RDWR | O_NONBLOCK);  // a writer that stays silent
         }},
        {"a link to /dev/zero",
         [](const fs::path& p) {
             fs::create_symlink("/dev/zero", p);
             return -1;
         }},
        {"a link to /dev/null",
         [](const fs::path& p) {
             fs::create_symlink("/dev/null", p);
             return -1;
         }},
        {"a Unix socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = p.string();
             if (fd < 0 || name.size() >= sizeof address.sun_path) return -2;
             name.copy(address.sun_path, name.size());
             if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                 ::listen(fd, 1) != 0) {
                 ::close(fd);
                 return -2;
             }
             return fd;
         }},
    };
    for (const fs::path file : {QuestionsFileName, ItemsFileName, VariantsFileName}) {
        for (const SpecialCase& c : cases) {
            SCOPED_TRACE(file.string() + ": " + c.name);
            for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry);
            WriteGoodFiles();
            fs::remove(file);
            const int held = c.make(file);
            ASSERT_NE(held, -2) << "could not make the case: " << std::strerror(errno);
            const ChildLoad load = LoadInChild(std::chrono::seconds(5));
            if (held >= 0) ::close(held);
            ASSERT_TRUE(load.finished) << "the load blocked";
            EXPECT_EQ(load.code, 5);
            EXPECT_EQ(load.message, "File access denied");
            EXPECT_TRUE(load.allEmpty) << "not even the task texts are read";
        }
    }
}
#endif

// A data file that can't be opened stops the load before anything is read.
struct OpenCase {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    int code;
    const char* message;
};

TEST_F(BadInputTest, AFileThatCantBeOpenedGivesTheErrorAndNoTexts) {
    const OpenCase cases[] = {
        {"a directory in its place", [](const fs::path& p) { fs::create_directory(p); }, 5,
         "File access denied"},
#ifndef _WIN32
        {"a dangling symbolic link",
         [](const fs::path& p) { fs::create_symlink("Вопросы-старые.txt", p); }, 2,
         "File not found"},
        {"a link to a directory", [](const fs::path& p) { fs::create_directory_symlink(".", p); },
         5, "File access denied"},
        {"a loop of symbolic links",
         [](const fs::path& p) {
             fs::create_symlink(p.filename().string() + ".loop", p);
             fs::create_symlink(p.filename(), p.string() + ".loop");
         },
         3, "Invalid filename"},
#endif
    };
    for (const fs::path file : {QuestionsFileName, ItemsFileName, VariantsFileName}) {
        for (const OpenCase& c : cases) {
            SCOPED_TRACE(file.string() + ": " + c.name);
            for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry);
            WriteGoodFiles();
            fs::remove(file);
            c.breakIt(file);
            EXPECT_EQ(LoadCode(), c.code);
            EXPECT_EQ(message, c.message);
            EXPECT_TRUE(content == QuizContent{}) << "not even the task texts are read";
        }
    }
}

#ifdef _WIN32
// Another program holds the file open and lets no one else read it (a sharing violation,
// system error 32): the system's code, which the run-time library has no words for.
TEST_F(BadInputTest, AFileHeldOpenByAnotherProgramIsIoError32) {
    for (const fs::path file : {QuestionsFileName, ItemsFileName, VariantsFileName}) {
        SCOPED_TRACE(file.string());
        WriteGoodFiles();
        const HANDLE held = CreateFileW((dir.Path() / file).c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(LoadCode(), 32);
        CloseHandle(held);
        EXPECT_EQ(message, "I/O error 32");
        EXPECT_TRUE(content == QuizContent{});
    }
}
#endif

TEST_F(BadInputTest, AnUnreadableFileIsAccessDeniedForEveryFile) {
    if (const char* why = WhyPermissionsCantDenyReading()) GTEST_SKIP() << why;
    for (const fs::path file : {QuestionsFileName, ItemsFileName, VariantsFileName}) {
        SCOPED_TRACE(file.string());
        WriteGoodFiles();
        fs::permissions(file, fs::perms::none);
        EXPECT_EQ(LoadCode(), 5);
        EXPECT_EQ(message, "File access denied");
        EXPECT_TRUE(content == QuizContent{});
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
}

}  // namespace
