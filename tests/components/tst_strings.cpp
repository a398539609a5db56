/*
 * Checks the String class and the helpers built on it: decoding of Windows-1251 bytes, sharing of
 * buffers between copies, the closing full stop of messages and the title made from a program's
 * path. Inputs go in as raw bytes or UTF-8, and results are read back through Utf8(), either as
 * bytes or as a QString by way of Q. The tests share no data, but the file handle test has to run
 * first, since it depends on a process that has not decoded yet.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <string>

#include "String.h"

using forms::String;

namespace {

// fromStdString reads the bytes as UTF-8 and replaces malformed ones, so tests of broken input
// compare Utf8() directly.
QString Q(const String& s) { return QString::fromStdString(s.Utf8()); }

}  // namespace

class StringsTest : public QObject {
    Q_OBJECT

  private slots:
    // First, before anything here has decoded: once the decoder is prepared, decoding needs no
    // file handle (a shortage of them is then reported by what ran short, not as a missing
    // converter).
    void decodesWithNoFileHandleLeft() {
        // The limit is lowered in a child process, so the test program keeps its own handles. The
        // child leaves through _exit on every path, so it never returns into the test run or
        // flushes output buffers copied from the parent.
        const pid_t child = fork();
        if (child == 0) {
            forms::PrepareDecoder();
            // UBSan opens a pipe the first time it checks a type; meet String's types first.
            const String warm = String::FromUtf8("warm");
            const String warmCopy = warm;  // NOLINT(performance-unnecessary-copy-initialization)
            // dup returns the lowest free number, and the limit is one above the highest number
            // allowed. With 0, 1 and 2 open it gives 3; after the close, a limit of 3 refuses any
            // new handle, while those already open go on working.
            const int lowestFree = dup(0);
            if (lowestFree >= 0) close(lowestFree);
            rlimit none{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
            // Exit code 2 means that the shortage could not be set up, so decoding was not tried.
            if (lowestFree < 0 || setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(2);
            try {
                _exit(String::FromAnsi("\xC7\xE0\xE4\xE0\xED\xE8\xE5").Utf8() == "Задание" ? 0 : 3);
            } catch (...) {
                _exit(1);
            }
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The exit status means something only if the child ended by itself; one killed by a
        // signal fails here.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);  // 1: it threw; 3: it decoded wrong
    }

    // A copy of a text is the same text, not a new buffer: a text of megabytes costs nothing
    // to pass around.
    void copiesShareOneBuffer() {
        // A megabyte is far beyond what a std::string keeps inside itself, so the text has a
        // buffer on the heap.
        const String original = String::FromUtf8(std::string(1 << 20, 'x'));
        const String copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
        // Compared as void pointers because QCOMPARE on two char pointers compares the texts,
        // which would be equal for separate buffers too.
        QCOMPARE(static_cast<const void*>(copy.Utf8().data()),
                 static_cast<const void*>(original.Utf8().data()));
        QVERIFY(copy == original);
        // These two are made separately, so equality has to come from the contents, not from a
        // shared buffer.
        QVERIFY(String("x") == String::FromUtf8("x"));
        QVERIFY(!(String("x") == String("y")));
        QVERIFY(String() == String(""));
    }

    // Decoding takes the room its result needs and no more, whichever bytes make it (one, two
    // and three UTF-8 bytes per character).
    void fromAnsiTakesTheExactRoom() {
        std::string bytes;
        for (int i = 0; i < 100000; ++i) bytes += "a\xE0\x96\x98";
        const String decoded = String::FromAnsi(bytes);
        // The four bytes become "a" (1 byte), U+0430 (2), U+2013 (3) and U+0098 (2): 8 bytes a
        // round, 800000 in all from 400000.
        QCOMPARE(decoded.Utf8().size(), std::size_t{100000} * (1 + 2 + 3 + 2));
        QCOMPARE(decoded.Utf8().capacity(), decoded.Utf8().size());
    }

    // The rows fix the rule that a stop is added when the last character sorts above "." (0x2E).
    // Thus ")" (0x29) gets none, while "/" (0x2F) and even "?" (0x3F) do.
    void fullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter gets one") << "File not found"
                                           << "File not found.";
        QTest::newRow("a digit gets one") << "I/O error 103"
                                          << "I/O error 103.";
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("a full stop stays") << "Done."
                                           << "Done.";
        QTest::newRow("below the full stop: !") << "Stop!"
                                                << "Stop!";
        QTest::newRow("below the full stop: space") << "Trailing "
                                                    << "Trailing ";
        QTest::newRow("below the full stop: )") << "(see)"
                                                << "(see)";
        QTest::newRow("above the full stop: ?") << "Why?"
                                                << "Why?.";
        QTest::newRow("above the full stop: /") << "a/"
                                                << "a/.";
        // The last letter ends in the byte 0xBD, which is negative as a signed char; a signed
        // comparison would place it below the full stop.
        QTest::newRow("a Cyrillic letter gets one") << "Файл не найден"
                                                    << "Файл не найден.";
    }
    void fullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Q(forms::WithFullStop(String::FromUtf8(message.toStdString()))), shown);
    }

    // The title is what follows the last folder separator, up to the first dot, with the first
    // letter kept and the rest in lower case: "/opt/x/QuizRun.exe" gives "QuizRun", then
    // "Quizrun".
    void title_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("folder and extension go") << "/opt/x/QuizRun.exe"
                                                 << "Quizrun";
        QTest::newRow("up to the first dot") << "/usr/bin/Match.test.bin"
                                             << "Match";
        QTest::newRow("no extension") << "/usr/local/bin/MATCHTEST"
                                      << "Matchtest";
        QTest::newRow("first letter kept in lower case") << "/a/project1"
                                                         << "project1";
        QTest::newRow("backslash separates folders") << "C:\\Tests\\PROJECT1.EXE"
                                                     << "Project1";
        QTest::newRow("no folder") << "Project1.exe"
                                   << "Project1";
        // The folder has to be removed before the dot is looked for, or the name would be cut
        // inside "u.v".
        QTest::newRow("dot in a folder name") << "/home/u.v/Run"
                                              << "Run";
        QTest::newRow("digits and signs unchanged") << "/x/A1_B-2"
                                                    << "A1_b-2";
        QTest::newRow("name starts with a dot") << "/x/.Hidden"
                                                << "";
        QTest::newRow("Cyrillic letters too") << "/x/ТЕСТ.exe"
                                              << "Тест";
        // These letters lie outside the А to Я range, where lower case is 0x20 higher: Ё (U+0401)
        // goes to U+0451 and Ґ (U+0490) to U+0491.
        QTest::newRow("Ё and Ґ") << "/x/ЁЁҐ"
                                 << "Ёёґ";
        QTest::newRow("Latin-1 capitals") << "/x/ÉCOLE"
                                          << "École";
    }
    void title() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(Q(forms::TitleFromExecutable(String::FromUtf8(path.toStdString()))), title);
    }

    void titleKeepsMalformedBytes() {
        // 0xFF never occurs in UTF-8, and 0xD0 starts a two-byte character whose second byte is
        // absent. Both must come through unchanged while the B before them is lowered.
        const std::string path = "/x/AB\xFF\xD0";
        QCOMPARE(forms::TitleFromExecutable(String::FromUtf8(path)).Utf8(),
                 std::string("Ab\xFF\xD0"));
    }

    void fromAnsiAscii() {
        std::string bytes;
        for (int b = 1; b < 0x80; ++b) bytes += static_cast<char>(b);
        QCOMPARE(String::FromAnsi(bytes).Utf8(), bytes);
        // The explicit length keeps the zero byte, which the loop above leaves out, from ending
        // the text.
        QCOMPARE(String::FromAnsi(std::string_view("a\0b", 3)).Utf8(), std::string("a\0b", 3));
    }

    // Every byte of the upper half, one character each, as the code page assigns them.
    void fromAnsiUpperHalf() {
        static const char32_t k80toBF[64] = {
            0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
            0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
            0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
            0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
            0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
            0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
            0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
            0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
        };
        // Bytes from 0xC0 on are the alphabet in order, capitals first: 0xC7 is index 7, "З".
        const QString letters =
            QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const QString decoded = Q(String::FromAnsi(std::string_view(&byte, 1)));
            const QList<uint> codes = decoded.toUcs4();
            // b stays an int, so the index cannot turn negative as the char could: 0x88 takes
            // entry 8 of the table, U+20AC.
            const char32_t expected = b < 0xC0 ? k80toBF[b - 0x80] : letters.at(b - 0xC0).unicode();
            // The size is tested first, so codes[0] is not read from an empty list; in the
            // message, value(0) gives 0 in that case.
            QVERIFY2(codes.size() == 1 && codes[0] == expected,
                     qPrintable(QStringLiteral("byte 0x%1 gave %2 characters, first U+%3")
                                    .arg(b, 2, 16)
                                    .arg(codes.size())
                                    .arg(codes.value(0), 4, 16, QLatin1Char('0'))));
        }
    }

    void fromAnsiText() {
        // "Задание" and "Ёж & <b>" in Windows-1251.
        QCOMPARE(Q(String::FromAnsi("\xC7\xE0\xE4\xE0\xED\xE8\xE5")), QStringLiteral("Задание"));
        // The first byte comes from the table half, the second from the alphabet, and the ASCII
        // markup passes through unescaped.
        QCOMPARE(Q(String::FromAnsi("\xA8\xE6 & <b>")), QStringLiteral("Ёж & <b>"));
        QVERIFY(String::FromAnsi("").IsEmpty());
    }
};

// No application object is created, as nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(StringsTest)
#include "tst_strings.moc"
