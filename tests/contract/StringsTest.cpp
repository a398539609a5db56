// Texts: the error box's full stop, the title from the executable's name, the data files'
// code page both ways, the one buffer of a text, and the "&" marks of captions.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Allocations.h"
#include "Backend.h"
#include "Cp1251.h"
#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "String.h"

using forms::String;

namespace {

struct Conversion {
    const char* from;
    const char* to;
};

TEST(Strings, AFullStopIsAddedAfterACharacterAboveIt) {
    const std::vector<Conversion> cases = {
        {"File not found", "File not found."},  // a letter
        {"I/O error 103", "I/O error 103."},    // a digit
        {"", ""},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},  // below the full stop
        {"Trailing ", "Trailing "},
        {"(see)", "(see)"},
        {"Why?", "Why?."},  // above it
        {"a/", "a/."},
        {"Файл не найден", "Файл не найден."},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(forms::WithFullStop(c.from).Utf8(), c.to) << '"' << c.from << '"';
    }
}

TEST(Strings, TheTitleIsTheExecutablesNameUpToTheFirstDotInLowerCaseAfterItsFirstLetter) {
    const std::vector<Conversion> cases = {
        {"/opt/x/QuizRun.exe", "Quizrun"},
        {"/usr/bin/Match.test.bin", "Match"},
        {"/usr/local/bin/MATCHTEST", "Matchtest"},
        {"/a/project1", "project1"},
        {"C:\\Tests\\PROJECT1.EXE", "Project1"},
        {"Project1.exe", "Project1"},
        {"/home/u.v/Run", "Run"},
        {"/x/A1_B-2", "A1_b-2"},
        {"/x/.Hidden", ""},
        {"/x/ТЕСТ.exe", "Тест"},
        {"/x/ЁЁҐ", "Ёёґ"},
        {"/x/ÉCOLE", "École"},
        {"/x/AB\xFF\xD0", "Ab\uFFFD\uFFFD"},  // malformed bytes show as such
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(forms::TitleFromExecutable(c.from).Utf8(), c.to) << c.from;
    }
}

TEST(Strings, FromAnsiKeepsAscii) {
    std::string bytes;
    for (int b = 1; b < 0x80; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(String::FromAnsi(bytes).Utf8(), bytes);
    EXPECT_EQ(String::FromAnsi(std::string_view("a\0b", 3)).Utf8(), std::string("a\0b", 3));
    EXPECT_TRUE(String::FromAnsi("").IsEmpty());
}

std::string Utf8Of(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Every byte of the upper half, one character each, as the code page assigns them; 0x98,
// unassigned, is U+0098.
TEST(Strings, FromAnsiDecodesEveryByteOfTheUpperHalf) {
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
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char byte = static_cast<char>(b);
        // From 0xC0 on: А..Я and а..я in order.
        const char32_t expected = b < 0xC0 ? k80toBF[b - 0x80] : 0x0410 + (b - 0xC0);
        EXPECT_EQ(String::FromAnsi(std::string_view(&byte, 1)).Utf8(), Utf8Of(expected))
            << "byte 0x" << std::hex << b;
    }
}

// The writers of files (the checker's fixes, the test maker) encode by the same table: every
// character of the code page goes back to its byte, any other to none.
TEST(Strings, TheCodePageEncodesWhatItDecodes) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text::cp1251::Encode(text::cp1251::Decode(static_cast<unsigned char>(b))), b)
            << "byte 0x" << std::hex << b;
    }
    for (const char32_t code :
         {0x80u, 0x99u, 0xC0u, 0x0400u, 0x0450u, 0x2400u, 0xFFFDu, 0xD800u, 0x1F600u, 0x110000u}) {
        EXPECT_EQ(text::cp1251::Encode(code), -1) << "U+" << std::hex << unsigned(code);
        EXPECT_FALSE(text::cp1251::Has(code)) << "U+" << std::hex << unsigned(code);
    }
}

TEST(Strings, FromAnsiDecodesText) {
    EXPECT_EQ(String::FromAnsi("\xC7\xE0\xE4\xE0\xED\xE8\xE5").Utf8(), "Задание");
    EXPECT_EQ(String::FromAnsi("\xA8\xE6 & <b>").Utf8(), "Ёж & <b>");
}

// Decoding takes the room its result needs and no more: one UTF-16 unit a byte. The UTF-8
// made of it takes its exact room too, whichever bytes make it (one, two and three UTF-8
// bytes per character).
TEST(Strings, FromAnsiTakesTheExactRoom) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "a\xE0\x96\x98";
    std::size_t largest = 0;
    String decoded;
    {
        const contract::LargestAllocation watch;
        decoded = String::FromAnsi(bytes);
        largest = watch.Bytes();
    }
    EXPECT_EQ(decoded.Length(), bytes.size());
    EXPECT_LT(largest, 2 * bytes.size() + 64);
    const std::string utf8 = decoded.Utf8();
    EXPECT_EQ(utf8.size(), std::size_t{100000} * (1 + 2 + 3 + 2));
    EXPECT_EQ(utf8.capacity(), utf8.size());
}

// UTF-8 that is not valid shows a replacement character for each byte that is wrong, and
// nothing of it is lost or taken for another character; text out of the toolkits with an
// unpaired surrogate gives its UTF-8 the same way.
TEST(Strings, MalformedTextBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"valid", "a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u0416\u20AC\U0001F600"},
        {"a stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"a cut sequence", "\xE2\x82", u"\uFFFD\uFFFD"},
        {"a lead without its continuation", "\xD0x", u"\uFFFDx"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a byte of Windows-1251", "\xC7", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::FromUtf8(c.utf8).Utf16(), c.utf16) << c.what;
    }
    EXPECT_EQ(String::FromUtf16(u"a\xD800"
                                u"b\xDC00")
                  .Utf8(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(String::FromUtf16(u"\U0001F600").Utf8(), "\xF0\x9F\x98\x80");
}

// A copy of a text is the same text, not a new buffer: a text of megabytes costs nothing to
// pass around. Equal texts are equal however they were made.
TEST(Strings, CopiesShareOneBuffer) {
    const String original = String::FromUtf8(std::string(1 << 20, 'x'));
    const String copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.Utf16().data(), original.Utf16().data());
    EXPECT_EQ(copy, original);
    EXPECT_EQ(String("x"), String::FromUtf8("x"));
    EXPECT_NE(String("x"), String("y"));
    EXPECT_EQ(String(), String(""));
    EXPECT_TRUE(String("").IsEmpty());
    // What the wide API and QString read as a C string.
    for (const String& text : {String(), String(""), String("ab"), String::FromAnsi("\xE0")}) {
        EXPECT_EQ(text.Utf16().data()[text.Length()], u'\0') << text.Length();
    }
}

// Copies of one text are made, read and dropped in many threads at once; the text stays whole.
TEST(Strings, CopiesAreSharedAcrossThreads) {
    const String text = String::FromAnsi(std::string(1000, '\xE0'));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&text, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                const String copy = text;  // NOLINT(performance-unnecessary-copy-initialization)
                if (copy.Length() != 1000 || copy.Utf16()[999] != u'а' || !(copy == text)) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(text.Utf8().size(), 2000u);
}

// "&&" is one "&"; a lone "&" marks the next character; a lone "&" at the end marks nothing
// and is not shown.
TEST(Strings, CaptionMarksAreReadOnceForBothToolkits) {
    struct Case {
        std::string caption;
        std::string drawn;  // as handed to the toolkit
        std::string reads;  // without the marks
    };
    const std::vector<Case> cases = {
        {"Далее", "Далее", "Далее"},
        {"&Далее", "&Далее", "Далее"},
        {"A && B", "A && B", "A & B"},
        {"end&", "end", "end"},
        {"&", "", ""},
        {"&&&", "&&", "&"},
        {"&&&x", "&&&x", "&x"},
        {"&&&&", "&&&&", "&&"},
        {"a&&&", "a&&", "a&"},
        {"&Ж&", "&Ж", "Ж"},  // a mark before a letter of two bytes
        {"<b>x</b>", "<b>x</b>", "<b>x</b>"},
        {std::string(2001, '&'), std::string(2000, '&'), std::string(1000, '&')},
    };
    for (const Case& c : cases) {
        const String caption = String::FromUtf8(c.caption);
        EXPECT_EQ(forms::NormalizedCaption(caption).Utf8(), c.drawn) << c.caption.substr(0, 20);
        EXPECT_EQ(forms::WithoutMarks(caption).Utf8(), c.reads) << c.caption.substr(0, 20);
    }
}

// The same rule on UTF-16, as the toolkits read a part of a caption: only the end is read,
// and a caption that keeps all its characters is the same text, not a copy.
TEST(Strings, CaptionMarksOfTheToolkitsForm) {
    struct Case {
        std::u16string caption;
        std::size_t drawn;
    };
    const std::vector<Case> cases = {
        {u"", 0},     {u"&", 0},           {u"end&", 3},         {u"&&&", 2},
        {u"&&&&", 4}, {u"a&&&", 3},        {u"&Ж&", 2},          {u"&&&x", 4},
        {u"Ж&&", 3},  {u"\U0001F600&", 2}, {u"x&\U0001F600", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::NormalizedLength(c.caption), c.drawn) << c.caption.size();
    }

    const String whole = String::FromAnsi("&\xC4\xE0\xEB\xE5\xE5 && \xE6");  // "&Далее && ж"
    EXPECT_EQ(forms::NormalizedCaption(whole).Utf16().data(), whole.Utf16().data());
    const String markAtEnd = String::FromAnsi("\xC4\xE0\xEB\xE5\xE5&");  // "Далее&"
    EXPECT_EQ(forms::NormalizedCaption(markAtEnd).Utf8(), "Далее");
    EXPECT_EQ(forms::WithoutMarks(u"&Ж && \U0001F600&"), u"Ж & \U0001F600");
}

// Texts are equal when their characters are, however each was made.
TEST(Strings, DecodedTextsCompareByTheirText) {
    struct Case {
        const char* what;
        String a;
        String b;
        bool equal;
    };
    const auto ansi = [](const char* bytes) { return String::FromAnsi(bytes); };
    const std::vector<Case> cases = {
        {"two decodings of the same bytes", ansi("\xE0\xE1\xE2"), ansi("\xE0\xE1\xE2"), true},
        {"other bytes", ansi("\xE0\xE1\xE2"), ansi("\xE0\xE1\xE3"), false},
        {"a longer text", ansi("\xE0\xE1"), ansi("\xE0\xE1\xE2"), false},
        {"decoded and UTF-8", ansi("\xE0\xE1\xE2 x"), "абв x", true},
        {"decoded and other UTF-8", ansi("\xE0\xE1\xE2"), "абг", false},
        {"decoded and a UTF-8 prefix", ansi("\xE0\xE1\xE2"), "аб", false},
        {"decoded and malformed UTF-8", ansi("\x98"), String::FromUtf8("\xC2"), false},
        {"decoded and the empty text", ansi("x"), String(), false},
        {"the empty text decoded", ansi(""), String(), true},
        {"a character outside the code page", ansi("x"), "\xF0\x9F\x98\x80", false},
        {"UTF-8 and UTF-16", "\xF0\x9F\x98\x80 ж", String::FromUtf16(u"\U0001F600 ж"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << ", the other way";
    }
}

// The path of a file text to the screen: a label and the five drop-downs given one decoded
// text of megabytes show it, give it back, and find it by its text, and neither the
// components nor the window make its UTF-8 or another copy of it on the way.
TEST(Strings, AFileTextGoesOnScreenWithoutItsUtf8) {
    forms::TForm form;
    form.SetBounds(100, 100, 700, 300);
    auto* label = new forms::TLabel(form);
    label->SetBounds(40, 32, 401, 49);
    std::vector<forms::TComboBox*> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes.push_back(new forms::TComboBox(form));
        boxes.back()->SetBounds(496, 40 + 40 * i, 145, 21);
    }
    const std::size_t size = 8 << 20;
    const String text = String::FromAnsi(std::string(size, '\xE0') + "&");  // "аааа…&"
    const String small = String::FromAnsi("\xE0\xE1\xE2");                  // "абв"
    std::size_t largest = 0;
    {
        const contract::LargestAllocation watch;
        label->SetCaption(text);
        for (forms::TComboBox* box : boxes) {
            box->Items().Add(small);
            box->Items().Add(text);
        }
        contract::ShowActive(form);
        label->SetCaption(text);  // the same text again
        for (forms::TComboBox* box : boxes) {
            EXPECT_EQ(box->Items()[1], text);
            box->SetText("АБВ");
            EXPECT_EQ(box->ItemIndex(), 0);
            box->SetItemIndex(1);
            EXPECT_EQ(box->ItemIndex(), 1);
        }
        EXPECT_EQ(label->Caption(), text);
        largest = watch.Bytes();
    }
    // Its UTF-8 and a copy of its UTF-16 are each twice its size; the toolkits lay out less.
    EXPECT_LT(largest, 2 * size) << "a copy of the text, or its UTF-8, was made";
    EXPECT_EQ(contract::DrawnCaption(*label), String::FromAnsi(std::string(size, '\xE0')));
}

}  // namespace
