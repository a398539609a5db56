#include "Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "Fix.h"
#include "Text.h"

namespace {

using check::Encoding;

const Encoding SingleByte[] = {Encoding::Windows1251, Encoding::Cp866, Encoding::Koi8R,
                               Encoding::Iso8859_5, Encoding::MacCyrillic};

std::u32string U32(std::string_view utf8) { return *text::DecodeUtf8(utf8); }
std::string U8(std::u32string_view text) { return text::EncodeUtf8(text); }

// `text` in a single-byte code page, through the decoder's own table turned round; what the
// code page lacks («», — in most of them) as the straight quote or hyphen an author in it
// would type.
std::string EncodeIn(Encoding encoding, std::u32string_view text) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u32string chars = check::DecodeSingleByte(encoding, all);
    std::map<char32_t, char> bytes;
    for (int b = 0; b < 256; ++b) bytes.emplace(chars[b], static_cast<char>(b));
    std::string out;
    for (const char32_t c : text) {
        const auto at = bytes.find(c);
        out += at != bytes.end() ? at->second : c == U'«' || c == U'»' ? '"' : '-';
    }
    return out;
}

std::string ReadFile(const std::string& utf8) {
    // The path from UTF-8 on every system (a narrow path is the ANSI code page on Windows).
    const std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << utf8;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a CR LF file.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

check::FileEncoding Tell(const std::vector<std::string>& lines) {
    return check::TellEncoding(std::vector<std::string_view>(lines.begin(), lines.end()));
}

// The sample's three files, as text.
std::vector<std::vector<std::u32string>> SampleTexts() {
    std::vector<std::vector<std::u32string>> files;
    for (const char* name : {"Вопросы.txt", "таблица.txt", "варианты.txt"}) {
        std::vector<std::u32string> texts;
        for (const std::string& line :
             Lines(ReadFile(std::string(MATCHTEST_EXAMPLES_DIR) + "/sample/" + name))) {
            texts.push_back(check::DecodeSingleByte(Encoding::Windows1251, line));
        }
        files.push_back(std::move(texts));
    }
    return files;
}

TEST(Encoding, CodePagesDecodeTheirOwnBytes) {
    const std::string text = "Съешь ещё этих мягких булок, Ёж";
    const std::pair<Encoding, std::string> cases[] = {
        {Encoding::Windows1251,
         "\xD1\xFA\xE5\xF8\xFC \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5 "
         "\xE1\xF3\xEB\xEE\xEA, \xA8\xE6"},
        {Encoding::Cp866,
         "\x91\xEA\xA5\xE8\xEC \xA5\xE9\xF1 \xED\xE2\xA8\xE5 \xAC\xEF\xA3\xAA\xA8\xE5 "
         "\xA1\xE3\xAB\xAE\xAA, \xF0\xA6"},
        {Encoding::Koi8R,
         "\xF3\xDF\xC5\xDB\xD8 \xC5\xDD\xA3 \xDC\xD4\xC9\xC8 \xCD\xD1\xC7\xCB\xC9\xC8 "
         "\xC2\xD5\xCC\xCF\xCB, \xB3\xD6"},
        {Encoding::Iso8859_5,
         "\xC1\xEA\xD5\xE8\xEC \xD5\xE9\xF1 \xED\xE2\xD8\xE5 \xDC\xEF\xD3\xDA\xD8\xE5 "
         "\xD1\xE3\xDB\xDE\xDA, \xA1\xD6"},
        {Encoding::MacCyrillic,
         "\x91\xFA\xE5\xF8\xFC \xE5\xF9\xDE \xFD\xF2\xE8\xF5 \xEC\xDF\xE3\xEA\xE8\xF5 "
         "\xE1\xF3\xEB\xEE\xEA, \xDD\xE6"},
    };
    for (const auto& [encoding, bytes] : cases) {
        EXPECT_EQ(U8(check::DecodeSingleByte(encoding, bytes)), text) << check::NameOf(encoding);
    }
    // A few characters beyond the letters, and every byte giving one character.
    EXPECT_EQ(U8(check::DecodeSingleByte(Encoding::MacCyrillic, "\xC7\xC8\xD1\xDC\xFF")), "«»—№€");
    EXPECT_EQ(U8(check::DecodeSingleByte(Encoding::Koi8R, "\x9A\xBF")), "\u00A0©");
    EXPECT_EQ(U8(check::DecodeSingleByte(Encoding::Cp866, "\xB3\xFC\xFF")), "│№\u00A0");
    EXPECT_EQ(U8(check::DecodeSingleByte(Encoding::Iso8859_5, "\x80\xF0\xFD")), "\u0080№§");
}

// Each file of the sample saved in each code page, in each single line, and the sample as it
// is: every one is told right.
TEST(Encoding, SampleInEveryCodePageIsToldRight) {
    const auto files = SampleTexts();
    for (const Encoding encoding : SingleByte) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            std::vector<std::string> lines;
            for (const std::u32string& text : files[f]) lines.push_back(EncodeIn(encoding, text));
            const check::FileEncoding told = Tell(lines);
            EXPECT_EQ(told.In, encoding) << "file " << f << " in " << check::NameOf(encoding)
                                         << " told as " << check::NameOf(told.In);
            EXPECT_FALSE(told.Bom);
            EXPECT_FALSE(told.Via);
            EXPECT_EQ(told.Readable(), encoding == Encoding::Windows1251);
        }
    }
}

// What is scored is the text beyond ASCII: a long ASCII line first leaves the rest to tell.
TEST(Encoding, ALongAsciiLineDoesNotHideTheText) {
    std::vector<std::string> lines{std::string(check::ScoredBytes * 2, 'a')};
    const auto files = SampleTexts();
    for (const std::u32string& text : files[0]) {
        lines.push_back(EncodeIn(Encoding::Koi8R, text));
    }
    EXPECT_EQ(Tell(lines).In, Encoding::Koi8R);
}

// Correct Windows-1251 texts that a weaker guess would take for another code page.
TEST(Encoding, ShortAndOddWindows1251TextsStayWindows1251) {
    const std::vector<std::vector<std::string>> cases = {
        {"Да"},
        {"ДА", "НЕТ"},
        {"Яга"},
        {"Юкон", "Эна", "Южное Саво"},
        {"ОПРЕДЕЛИТЕ ВИД ГЛАГОЛА.", "ЧИТАТЬ", "РЕШИТЬ"},
        {"Мощность 5 кВт, частота 50 Гц, давление 3 МПа."},
        {"Визначте вид дієслова: їжак, ґанок, Євген."},
        {"Ответ — «да» (№ 3)…"},
        {"-O[ТИП], --output-sync[=ТИП]"},
        {"А) ", "Б) ", "В) ", "Г) ", "Д) "},
        {"А", "Б", "В", "Г", "А", "Б", "В", "Г", "А", "Б", "В", "Г"},
        {"ЕГЭ", "ОГЭ", "ВПР", "ФГОС", "МГУ", "СССР"},
        {"жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж", "Да", "Да", "Да", "Да", "Да", "Да", "Да"},
    };
    for (const auto& texts : cases) {
        std::vector<std::string> lines;
        for (const std::string& text : texts)
            lines.push_back(EncodeIn(Encoding::Windows1251, U32(text)));
        const check::FileEncoding told = Tell(lines);
        EXPECT_TRUE(told.Readable()) << texts.front() << " told as " << check::NameOf(told.In)
                                     << " by " << told.Guess.OverWindows1251;
    }
}

TEST(Encoding, MarksAndUtf8) {
    const std::string cp1251 = EncodeIn(Encoding::Windows1251, U32("Привет"));
    struct Case {
        std::string bytes;
        Encoding in;
        bool bom;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF" + cp1251, Encoding::Windows1251, true},
        {"\xEF\xBB\xBFПривет", Encoding::Utf8, true},
        {"Привет", Encoding::Utf8, false},
        {"\xFF\xFE\x1F\x04", Encoding::Utf16Le, true},
        {"\xFE\xFF\x04\x1F", Encoding::Utf16Be, true},
        {"Plain ASCII", Encoding::Windows1251, false},
        {"Élève à l'école", Encoding::Utf8, false},  // Western text in UTF-8: no Russian in it
    };
    for (const Case& c : cases) {
        const check::FileEncoding told = Tell({c.bytes});
        EXPECT_EQ(told.In, c.in) << c.bytes;
        EXPECT_EQ(told.Bom, c.bom) << c.bytes;
        EXPECT_FALSE(told.Via) << c.bytes;
    }
}

// Text that a Western code page read on its way into UTF-8: the bytes under it are found,
// and decoding gives the Russian text back.
TEST(Encoding, TextThroughAWesternCodePage) {
    const std::u32string text = U32("Определите вид глагола — «читать»");
    const std::string cp1251 = EncodeIn(Encoding::Windows1251, text);
    std::u32string latin1(cp1251.begin(), cp1251.end());
    for (char32_t& c : latin1) c = static_cast<unsigned char>(c);
    std::u32string cp1252 = latin1;
    for (char32_t& c : cp1252) {
        if (c == 0x97) c = U'—';
    }
    const std::string utf8 = U8(text);
    std::u32string doubledChars;
    for (const char c : utf8) doubledChars += static_cast<unsigned char>(c);
    const std::u32string plain = U32("Определите вид глагола: читать");
    const std::string koi8 = EncodeIn(Encoding::Koi8R, plain);
    std::u32string koi8Chars;
    for (const char c : koi8) koi8Chars += static_cast<unsigned char>(c);

    // The same bytes read as Windows-1251: Cyrillic letters, but the wrong ones.
    const std::u32string utf8As1251 = check::DecodeSingleByte(Encoding::Windows1251, utf8);
    const std::u32string cp866As1251 =
        check::DecodeSingleByte(Encoding::Windows1251, EncodeIn(Encoding::Cp866, plain));

    const std::tuple<std::u32string, Encoding, bool, std::u32string> cases[] = {
        // «Îïðåäåëèòå âèä ãëàãîëà»
        {latin1, Encoding::Windows1251, false, text},
        {cp1252, Encoding::Windows1251, false, text},
        // «ÐžÐ¿Ñ€ÐµÐ´ÐµÐ»Ð¸Ñ‚Ðµ»
        {doubledChars, Encoding::Utf8, false, text},
        {koi8Chars, Encoding::Koi8R, false, plain},
        // «РћРїСЂРµРґРµР»РёС‚Рµ»
        {utf8As1251, Encoding::Utf8, true, text},
        // «ЋЇаҐ¤Ґ«ЁвҐ»
        {cp866As1251, Encoding::Cp866, true, plain},
    };
    for (const auto& [chars, via, viaCp1251, original] : cases) {
        const std::string bytes = U8(chars);
        const check::FileEncoding told = Tell({bytes});
        EXPECT_EQ(told.In, Encoding::Utf8) << bytes;
        ASSERT_TRUE(told.Via) << bytes;
        EXPECT_EQ(*told.Via, via) << bytes;
        EXPECT_EQ(told.ViaCp1251, viaCp1251) << bytes;
        EXPECT_FALSE(told.Readable());
        EXPECT_EQ(U8(*check::Decode(told, bytes)), U8(original)) << bytes;
    }
}

TEST(Encoding, DecodeWholeFiles) {
    const std::u32string text = U32("Ёж\r\nёлка 𝄞\r\n");
    const std::string utf8 = U8(text);
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char32_t c : text) {
        const auto unit = [&](char16_t u) {
            le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
            be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
        };
        if (c > 0xFFFF) {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
    const std::string bytes[] = {utf8, "\xEF\xBB\xBF" + utf8, le, be};
    for (const std::string& file : bytes) {
        const auto decoded = check::Decode(check::TellEncoding({file}), file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(U8(*decoded), U8(text));
    }
    check::FileEncoding utf16;
    utf16.In = Encoding::Utf16Le;
    utf16.Bom = true;
    EXPECT_FALSE(check::Decode(utf16, std::string("\xFF\xFE\x00\xD8", 4)));  // a lone surrogate
    EXPECT_FALSE(check::Decode(utf16, "\xFF\xFE\x41"));                      // half a unit
}

TEST(Encoding, ToWindows1251) {
    const check::Cp1251Text right = check::ToCp1251(U32("Ёж — «да» №1"));
    EXPECT_FALSE(right.Missing);
    EXPECT_EQ(right.Bytes,
              "\xA8\xE6 \x97 \xAB\xE4\xE0\xBB \xB9"
              "1");
    const check::Cp1251Text minus = check::ToCp1251(U32("5 − 3"));
    ASSERT_TRUE(minus.Missing);
    EXPECT_EQ(*minus.Missing, U'−');
    EXPECT_EQ(minus.MissingAt, 2u);
}

TEST(Encoding, LettersLostToQuestionMarks) {
    const std::pair<const char*, bool> cases[] = {
        {"?????????? ??? ???????.", true},
        {"?) ??????", true},
        {"??", true},
        {"H2O - ??? ????", true},
        {"\uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD", true},
        {"Как дела???", false},  // Russian letters are still there
        {"Why??", false},
        {"2 + 2 = ?", false},
        {"? ?", false},
        {"", false},
    };
    for (const auto& [line, lost] : cases) {
        EXPECT_EQ(check::LostLetters(U32(line)), lost) << line;
    }
}

using check::Verdict;

// Each text a line in `encoding`.
std::vector<std::string> Saved(Encoding encoding, const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (const std::string& text : texts) lines.push_back(EncodeIn(encoding, U32(text)));
    return lines;
}

const std::vector<std::string> Abbreviations = {
    "АЦП", "БТР",  "КНР", "ЛЭП",  "МГУ", "СССР", "ЕГЭ",   "ОГЭ", "ВПР", "ФГОС", "ГЭС", "АЭС",
    "ТЭЦ", "ЦСКА", "ООН", "НАТО", "ВВП", "ЖКХ",  "ГИБДД", "МВД", "МЧС", "РАН",  "ВУЗ", "ПТУ",
    "ОБЖ", "ИЗО",  "ДНК", "РНК",  "СМИ", "ПК",   "ОС",    "ЭВМ", "НИИ", "КПД",  "ЧП",  "ЗИЛ"};
// Abbreviations as a teacher's options, that a guess once took for KOI8-R.
const std::vector<std::string> MoreAbbreviations = {
    "ДВПС", "АХ",    "МП",   "НОЛЬ", "АЛЕФ", "ГА",   "БУ",   "ПД",   "ОН", "ОПД",  "ЕМЛ", "МЬИМ",
    "ВВ",   "ДЗЕТА", "ЕО",   "ПУ",   "ПДЛ",  "СН",   "ППВЗ", "ППВС", "ОК", "ПУПВ", "ДП",  "КБ",
    "МБ",   "ВБ",    "МБПС", "СНПС", "ЭКСС", "ПСАО", "ПВНР", "ВПУ",  "ДЦ", "ДАМА", "ИПВ", "ФО"};
const std::vector<std::string> OneLetters = {
    "о", "ё", "ъ", "ь", "а", "е", "и", "ы", "э", "ю", "я", "у", "о", "ё", "ъ", "ь", "а", "е",
    "и", "ы", "э", "ю", "я", "у", "о", "ё", "ъ", "ь", "а", "е", "и", "ы", "э", "ю", "я", "у"};
const std::vector<std::string> CapitalsWithOneYo = {
    "ЕЁ НАЗЫВАЮТ СТОЛИЦЕЙ.", "ОПРЕДЕЛИТЕ ВИД ГЛАГОЛА.", "НАЙДИТЕ ЛИШНЕЕ СЛОВО.",
    "УКАЖИТЕ ПРАВИЛЬНЫЙ ОТВЕТ."};
const std::vector<std::string> CapitalsWithManyYo = {"ЕЁ НАЗЫВАЮТ СТОЛИЦЕЙ.", "ВСЁ ЕЩЁ ИДЁТ ДОЖДЬ.",
                                                     "ЁЖ НЕСЁТ ЁЛКУ.", "ОПРЕДЕЛИТЕ ВИД ГЛАГОЛА."};
const std::vector<std::string> SmallWithOneYa = {"несовершенный вид", "совершенный вид", "ливрея",
                                                 "возвратный глагол", "переходный глагол"};
const std::vector<std::string> SmallWithYaAndYo = {"несовершенный вид", "совершенный вид", "ливрея",
                                                   "ёлка", "возвратный глагол"};
const std::vector<std::string> Bulgarian = {"Щъркелът живее в гнездо на покрива.", "Ъгълът е тъп."};

// What --fix makes of a file's bytes: line ends and encodings, and what it leaves alone.
TEST(Encoding, ConvertForFix) {
    using Outcome = check::Conversion::Outcome;
    struct Case {
        std::string before;
        Outcome result;
        std::string after;
        int line = 0;
        std::optional<Encoding> choice = std::nullopt;  // --fix=CODEPAGE
    };
    // Capitals in CP866 with one «Ё»: Mac Cyrillic reads every letter alike but that one.
    std::string open;
    for (const std::string& line : Saved(Encoding::Cp866, CapitalsWithOneYo)) open += line + "\r\n";
    std::string right;
    for (const std::string& line : Saved(Encoding::Windows1251, CapitalsWithOneYo))
        right += line + "\r\n";
    std::string asMac = right;
    asMac[1] = '\xF0';  // «Ё» read as Mac Cyrillic reads its byte: «р»
    const Case cases[] = {
        {"\xC0) \xE4\xE0\r\n\xC1) \xED\xE5\xF2\r\n", Outcome::Right, ""},
        {"\xC0) \xE4\xE0\n\xC1) \xED\xE5\xF2\n", Outcome::Right, ""},  // LF is read right
        {"", Outcome::Right, ""},
        {"\xC0) \xE4\xE0\r\xC1) \xED\xE5\xF2\r", Outcome::Converted,
         "\xC0) \xE4\xE0\r\n\xC1) \xED\xE5\xF2\r\n"},
        {"А) да\nБ) нет\r\nВ) д\rа\n", Outcome::Converted,
         "\xC0) \xE4\xE0\r\n\xC1) \xED\xE5\xF2\r\n\xC2) \xE4\r\xE0\r\n"},  // a lone CR stays
        {"\xEF\xBB\xBF\xC0) \xE4\xE0\r\n", Outcome::Converted, "\xC0) \xE4\xE0\r\n"},
        {"\xE1) \xC4\xC1\n\xE2) \xCE\xC5\xD4\n", Outcome::Converted,  // KOI8-R
         "\xC0) \xE4\xE0\r\n\xC1) \xED\xE5\xF2\r\n"},
        {"А) да\r\nБ) 5 − 3\r\n", Outcome::Unconvertible, "", 2},
        {"\xFF\xFE\x41", Outcome::Unconvertible, "", 0},  // half a UTF-16 unit
        // UTF-16 whose lines end in CR alone, with a letter whose unit holds a byte 10 (Њ).
        {std::string("\xFF\xFE\x0A\x04\x0D\x00\x41\x00\x0D\x00", 10), Outcome::Converted,
         "\x8C\r\nA\r\n"},
        // Two readings: converted only from the one chosen, and never from another.
        {open, Outcome::Undecided, ""},
        {open, Outcome::Converted, right, 0, Encoding::Cp866},
        {open, Outcome::Converted, asMac, 0, Encoding::MacCyrillic},
        {open, Outcome::Undecided, "", 0, Encoding::Koi8R},
        // A choice settles only a file in two minds: one in KOI8-R stays KOI8-R.
        {"\xE1) \xC4\xC1\n\xE2) \xCE\xC5\xD4\n", Outcome::Converted,
         "\xC0) \xE4\xE0\r\n\xC1) \xED\xE5\xF2\r\n", 0, Encoding::Cp866},
    };
    for (const Case& c : cases) {
        const check::Conversion change = check::Convert(c.before, c.choice);
        EXPECT_EQ(change.Result, c.result) << c.before;
        EXPECT_EQ(change.Bytes, c.after) << c.before;
        EXPECT_EQ(change.Line, c.line) << c.before;
    }
}

// Which fixes the checker's window offers for a folder: none where nothing would change (or
// nothing can be converted), one where every file tells its code page, and one for each open
// reading otherwise.
TEST(Encoding, FixChoicesOfAFolder) {
    std::string open;
    for (const std::string& line : Saved(Encoding::Cp866, CapitalsWithOneYo)) open += line + "\r\n";
    struct Case {
        const char* name;
        std::string questions;  // Вопросы.txt; the other two are the sample's
        std::vector<std::optional<Encoding>> choices;
    };
    const std::string sample = std::string(MATCHTEST_EXAMPLES_DIR) + "/sample/";
    const Case cases[] = {
        {"the sample", ReadFile(sample + "Вопросы.txt"), {}},
        {"UTF-8", "Задание один\r\nЗадание два\r\n", {std::nullopt}},
        {"lines ending in CR alone", "\xC0) \xE4\xE0\r\xC1) \xED\xE5\xF2\r", {std::nullopt}},
        {"a character Windows-1251 lacks", "А) да\r\nБ) 5 − 3\r\n", {}},
        {"two readings, the likelier first", open, {Encoding::MacCyrillic, Encoding::Cp866}},
    };
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("fix-choices-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    for (const Case& c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const char* name : {"таблица.txt", "варианты.txt"}) {
            std::filesystem::copy_file(std::filesystem::u8path(sample + name),
                                       root / std::filesystem::u8path(name));
        }
        std::ofstream(root / std::filesystem::u8path("Вопросы.txt"), std::ios::binary)
            << c.questions;
        EXPECT_EQ(check::FixChoices(root), c.choices) << c.name;
    }
    std::filesystem::remove_all(root);
}

// What the guess says of texts saved in a code page: Windows-1251 where no other reads better
// by enough, a code page named only where the letters that read differently are enough of them
// and read that much better, and two readings left open short of that.
TEST(Encoding, VerdictsWhereCodePagesDifferInFewLetters) {
    struct Case {
        const char* what;
        const std::vector<std::string>& texts;
        Encoding saved;
        Verdict verdict;
        std::set<Encoding> readings;  // Named: the name, or names that read alike; Open: the two
    };
    const Case cases[] = {
        {"capitals in CP866 with one Ё",
         CapitalsWithOneYo,
         Encoding::Cp866,
         Verdict::Open,
         {Encoding::Cp866, Encoding::MacCyrillic}},
        {"capitals in CP866 with Ё in most lines",
         CapitalsWithManyYo,
         Encoding::Cp866,
         Verdict::Named,
         {Encoding::Cp866}},
        {"capitals in Mac Cyrillic with Ё in most lines",
         CapitalsWithManyYo,
         Encoding::MacCyrillic,
         Verdict::Named,
         {Encoding::MacCyrillic}},
        {"abbreviations in Windows-1251",
         Abbreviations,
         Encoding::Windows1251,
         Verdict::Windows1251,
         {}},
        {"more abbreviations in Windows-1251",
         MoreAbbreviations,
         Encoding::Windows1251,
         Verdict::Windows1251,
         {}},
        {"abbreviations in KOI8-R",
         Abbreviations,
         Encoding::Koi8R,
         Verdict::Named,
         {Encoding::Koi8R}},
        {"more abbreviations in KOI8-R",
         MoreAbbreviations,
         Encoding::Koi8R,
         Verdict::Named,
         {Encoding::Koi8R}},
        // CP866 and Mac Cyrillic put А–Я at the same bytes: either name converts them right.
        {"abbreviations in Mac Cyrillic",
         Abbreviations,
         Encoding::MacCyrillic,
         Verdict::Named,
         {Encoding::Cp866, Encoding::MacCyrillic}},
        {"one-letter options in Windows-1251",
         OneLetters,
         Encoding::Windows1251,
         Verdict::Windows1251,
         {}},
        {"Bulgarian in Windows-1251", Bulgarian, Encoding::Windows1251, Verdict::Windows1251, {}},
        {"small letters in Mac Cyrillic with one «я»",
         SmallWithOneYa,
         Encoding::MacCyrillic,
         Verdict::Open,
         {Encoding::MacCyrillic, Encoding::Windows1251}},
        {"small letters in Mac Cyrillic with «я» and «ё»",
         SmallWithYaAndYo,
         Encoding::MacCyrillic,
         Verdict::Open,
         {Encoding::MacCyrillic, Encoding::Windows1251}},
        {"small letters in Windows-1251 with «я» and «ё»",
         SmallWithYaAndYo,
         Encoding::Windows1251,
         Verdict::Windows1251,
         {}},
    };
    for (const Case& c : cases) {
        const check::FileEncoding told = Tell(Saved(c.saved, c.texts));
        const std::string said = std::string(check::NameOf(told.In)) +
                                 (told.Or ? std::string(" or ") + check::NameOf(*told.Or) : "") +
                                 " by " + std::to_string(told.Guess.OverWindows1251);
        switch (c.verdict) {
            case Verdict::Windows1251:
                EXPECT_TRUE(told.Readable()) << c.what << ": told " << said;
                break;
            case Verdict::Named: {
                EXPECT_FALSE(told.Or) << c.what << ": told " << said;
                EXPECT_TRUE(c.readings.count(told.In) ||
                            (told.Guess.Alike && c.readings.count(*told.Guess.Alike)))
                    << c.what << ": told " << said;
                const bool saved = told.In == c.saved || told.Guess.Alike == c.saved;
                EXPECT_TRUE(saved) << c.what << ": told " << said;
                break;
            }
            case Verdict::Open:
                ASSERT_TRUE(told.Or) << c.what << ": told " << said;
                EXPECT_EQ((std::set<Encoding>{told.In, *told.Or}), c.readings)
                    << c.what << ": told " << said;
                break;
        }
    }
}

// A file whose letters tell nothing by themselves (one-letter options) among files told to be
// in a code page: both readings are left open. Beside files in Windows-1251 it stays so.
TEST(Encoding, AFileOfLettersAloneFollowsTheOtherFiles) {
    const std::vector<std::string> questions = {"Вставьте пропущенную букву в слово.",
                                                "Выберите букву, которая пишется на месте "
                                                "пропуска.",
                                                "Определите, какая буква пропущена в корне."};
    for (const Encoding encoding : {Encoding::Koi8R, Encoding::Iso8859_5, Encoding::Cp866}) {
        const check::FileEncoding others = Tell(Saved(encoding, questions));
        ASSERT_EQ(others.In, encoding) << check::NameOf(encoding);
        const auto sibling = check::SiblingCodePage({others, others});
        ASSERT_EQ(sibling, encoding) << check::NameOf(encoding);
        check::FileEncoding options = Tell(Saved(encoding, OneLetters));
        check::WithSibling(options, *sibling);
        EXPECT_FALSE(options.Readable()) << check::NameOf(encoding);
        EXPECT_TRUE(options.Or || options.In == encoding) << check::NameOf(encoding);

        check::FileEncoding right = Tell(Saved(Encoding::Windows1251, questions));
        check::WithSibling(right, *sibling);  // its own letters tell: it stays
        EXPECT_TRUE(right.Readable()) << check::NameOf(encoding);
    }
    const check::FileEncoding right = Tell(Saved(Encoding::Windows1251, questions));
    EXPECT_FALSE(check::SiblingCodePage({right, right}));
}

// The lines shown for the teacher to choose from: those that read differently, from the word
// where they begin to.
TEST(Encoding, TheLinesThatReadDifferently) {
    const std::vector<std::string> lines = Saved(Encoding::Cp866, CapitalsWithOneYo);
    std::size_t all = 0;
    const auto differ = check::ReadDifferently(
        Encoding::Cp866, Encoding::MacCyrillic,
        std::vector<std::string_view>(lines.begin(), lines.end()), 5, 40, all);
    ASSERT_EQ(all, 1u);
    ASSERT_EQ(differ.size(), 1u);
    EXPECT_EQ(differ[0].Line, 1);
    EXPECT_EQ(U8(differ[0].First), "ЕЁ НАЗЫВАЮТ СТОЛИЦЕЙ.");
    EXPECT_EQ(U8(differ[0].Second), "Ер НАЗЫВАЮТ СТОЛИЦЕЙ.");
    const std::string longer = EncodeIn(Encoding::MacCyrillic, U32("совершенный вид, ливрея"));
    const auto part =
        check::ReadDifferently(Encoding::MacCyrillic, Encoding::Windows1251, {longer}, 5, 12, all);
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(U8(part[0].First), "…ливрея");
    EXPECT_EQ(U8(part[0].Second), "…ливреЯ");
    EXPECT_EQ(check::FirstDifference(Encoding::MacCyrillic, Encoding::Windows1251,
                                     EncodeIn(Encoding::MacCyrillic, U32("несовершенный вид"))),
              std::string_view::npos);
}

// «?» that an editor left for «», — or № in a line with letters, against real question marks.
TEST(Encoding, MarksLostToQuestionMarks) {
    const std::pair<const char*, bool> cases[] = {
        {"Роман ?Война и мир?", true},    // «Война и мир»
        {"Глагол ? часть речи", true},    // — between words
        {"? Да, конечно.", false},        // a line's first word in capitals
        {"? да, конечно", true},          // a dash at a line's beginning
        {"Дом ? 5 по улице Мира", true},  // № 5
        {"Школа (?12)", true},            // №12
        {"Кто написал «Войну и мир»?", false},
        {"Что? Где? Когда?", false},
        {"Что ? Где ? Когда ?", false},  // spaced, before capitals
        {"Сколько будет 2 + 2?", false},
        {"Почему?!", false},
        {"(да?) или (нет?)", false},
        {"?????? ???.", false},  // no Cyrillic: letters lost, not marks
        {"http://пример.рф/поиск?слово=да", false},
        {"путь ?/usr/lib? и ?-? для ввода", true},  // «/usr/lib», «-»
        {"значение ? IFNAMSIZ байт", true},         // — before a Latin word
        {"ESC [ ? 6 c: ответ терминала", false},    // a control sequence
        {"шаблон (?P<имя>…) и (?i)", false},        // a pattern
        {"Завершить процесс ? (y/N)", false},
        {"однозначные (unicast) ? для одного узла", true},  // — after a bracket
        {"шаблон (?-i) и (?:…)", false},
        {"", false},
    };
    for (const auto& [line, lost] : cases) {
        EXPECT_EQ(check::LostMarks(U32(line)), lost) << line;
    }
}

}  // namespace
