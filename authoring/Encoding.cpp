#include "Encoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "Cp1251.h"
#include "Text.h"

namespace check {

namespace {

// The characters of bytes 0x80 to 0xFF in each code page (below 0x80 they are ASCII in all).
// U+00A0 is the no-break space, U+00AD the soft hyphen.
constexpr std::u16string_view Cp866High =
    u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0";
constexpr std::u16string_view Koi8RHigh =
    u"─│┌┐└┘├┤┬┴┼▀▄█▌▐░▒▓⌠■∙√≈≤≥\u00A0⌡°²·÷"
    u"═║╒ё╓╔╕╖╗╘╙╚╛╜╝╞╟╠╡Ё╢╣╤╥╦╧╨╩╪╫╬©"
    u"юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";
// NOLINTNEXTLINE(readability-identifier-naming): the code page's name, 8859-5, as in Encoding
constexpr std::u16string_view Iso8859_5High =
    u"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087\u0088\u0089\u008A\u008B\u008C\u008D"
    u"\u008E\u008F\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097\u0098\u0099\u009A\u009B"
    u"\u009C\u009D\u009E\u009F"
    u"\u00A0ЁЂЃЄЅІЇЈЉЊЋЌ\u00ADЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    u"абвгдежзийклмнопрстуфхцчшщъыьэюя№ёђѓєѕіїјљњћќ§ўџ";
constexpr std::u16string_view MacCyrillicHigh =
    u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ†°Ґ£§•¶І®©™Ђђ≠Ѓѓ∞±≤≥іµґЈЄєЇїЉљЊњ"
    u"јЅ¬√ƒ≈∆«»…\u00A0ЋћЌќѕ–—“”‘’÷„ЎўЏџ№Ёёяабвгдежзийклмнопрстуфхцчшщъыьэю€";
static_assert(Cp866High.size() == 128 && Koi8RHigh.size() == 128 && Iso8859_5High.size() == 128 &&
              MacCyrillicHigh.size() == 128);

// The characters of Windows-1252 at 0x80 to 0x9F, where Latin-1 has its C1 controls; 0 where
// Windows-1252 has none.
constexpr std::u16string_view Cp1252C1(u"€\0‚ƒ„…†‡ˆ‰Š‹Œ\0Ž\0\0‘’“”•–—˜™š›œ\0žŸ", 32);
static_assert(Cp1252C1.size() == 32);

// ---- the model of Russian text

// How likely each letter is to follow another in Russian words: row a, column b holds
// -ln P(b | a) in half-nats, as a digit 0-9 or a letter A (10) to Z; rows and columns are а to я
// ("ё" counted as "е"), then the word's edge (row: before its first letter; column: after
// its last). Counted by us over a million letters of Russian prose and interface texts, with
// half a count added to every pair.
constexpr int Edge = 32;
constexpr const char* Bigrams[33] = {
    "G7698796D67674H7674CCA87BBOOOK973",  // а
    "5EGLC6IE7L54D74I4AE5I98LI774FHLA8",  // б
    "3NAJD4NF6N76A74B8897NANLCDN5ENLC3",  // в
    "6ED976KK5KE6962H4DG5KFGDIKKHKFHK6",  // г
    "3I9D83AD5M94C64978D6JCDBCMM8FHFB6",  // д
    "DB886A89B87664A9464EECAABAOOOJFF3",  // е
    "5AKK52KI3K8GA3CFIDI9KKKKIKKKFIKKB",  // ж
    "2A6H59HF7L9A554L9DL6LLEGLLL7HLF86",  // з
    "987995C7777756B9755J9988ADOOOO853",  // и
    "HICG8CLGGJ83C9CEE66JLLFCCLLILLJG1",  // й
    "3FCIH7BG5MF5G93M7666JG7KGMMKKCJK5",  // к
    "5AHDH48I4NABG74INCF8HKN9LLN94K646",  // л
    "4B7JH2MM6MBC8849JCJ8JJJKIMM6IIK63",  // м
    "4KEC73LC3OAJJ64LJ978AFCCHOO5BOD97",  // н
    "F6465778A76567A7666GFCB88DOOOFJB4",  // о
    "5JIKM5MI6MC9JB293CC6KJBKIMMAEMHB8",  // п
    "3F89D37H5NAE873CA886CAGGAIN7DJHA6",  // р
    "7AAEC6CN5N559A55A738FACBANF97LG56",  // с
    "4E6KF5OF5O8CC74C55F8ELOCLLO84FHE4",  // т
    "B9A84579F95767F6646MADG7B7MMME6D4",  // у
    "1JJHJ6JJ4HJ7EF3J7D969JJJJJJDEJJGC",  // ф
    "8E9JJ7JJ5JHED93J6AFBFEJGHJJJHDJH1",  // х
    "5G8GH3JG1J9JJH8AJDJ8JGGJJJJ6JJHJ5",  // ц
    "4KKKI2GK3K7CH4AIFF5BKIKGBKKKBKKK7",  // ч
    "4GBII3II2I58F68G8BA9IIGIDIIIDIIG7",  // ш
    "5IIII1II3IIIICIIIII8IIIIIIII7IIIC",  // щ
    "EEEEE0EEEEEEEEEEEEEEEEEEEEEEEEE5E",  // ъ
    "L95C95E9L3876FL78A5LL4I89GLLLLLG3",  // ы
    "LEGFGDL4GL6LC4FIL78LFLBH8JLLJL9C1",  // ь
    "FFD8EHHEFC5398HAA91F8DFH6HHHFHHHA",  // э
    "H9JHBJBEHECFDCJFBB4JJJH3J3JJJJBJ2",  // ю
    "JG8G96F8LEGD98LFAB6ILABDJALLLH8A1",  // я
    "875A69C75I6A855474777CB9BIPHN9GB~",  // начало слова
};

double BigramLog(int a, int b) {
    const char q = Bigrams[a][b];
    return -0.5 * (q <= '9' ? q - '0' : q - 'A' + 10);
}

// The row and column of a Russian letter in lower case; -1 for other letters.
int LetterIndex(char32_t lower) {
    if (lower >= U'а' && lower <= U'я') return static_cast<int>(lower - U'а');
    if (lower == U'ё') return U'е' - U'а';
    return -1;
}

// The case pattern of a word of two or more letters.
constexpr double LowerWord = 0.62;        // "слово"
constexpr double CapitalizedWord = 0.25;  // "Слово"
constexpr double UpperWord = 0.12;        // "СЛОВО"
// A short word in capitals is an abbreviation ("МГУ", "ЛЭП") as often as a word in small
// letters: its letters are no word's, and the case alone must not decide between code pages
// that swap the case (KOI8-R reads Windows-1251 capitals as small letters).
constexpr std::size_t LongestAbbreviation = 4;
// "сЛОВО", "слОво" (units such as "кВт" are rare)
constexpr double MixedWord = 0.002;

// Characters other than Russian letters, per character beyond ASCII.
constexpr double OtherCyrillicLetter = 1e-3;  // Ukrainian, Belarusian, Serbian...
// « » — – … № “ ” „ ‘ ’ no-break space
constexpr double Punctuation = 2.5e-3;
constexpr double Symbol = 1e-4;      // ° ± § © ® ™ • · µ ¶
constexpr double RareSymbol = 1e-5;  // box drawing, mathematics, other letters
constexpr double Control = 1e-7;     // C1 controls, unassigned bytes
// A Cyrillic letter right beside a Latin one ("йlиve").
constexpr double MixedScript = 1e-3;
// Punctuation glued to a word on the wrong side: a dash, "…" or a closing quote right before a
// letter ("—тобы"), an opening quote right after one ("слово«").
constexpr double GluedPunctuation = 0.02;
// The letters of a word that are scored.
constexpr std::size_t LongestWord = 24;
// "ё" among the "е": most texts write "е" for it.
constexpr double Yo = 0.03;

bool ClosesBeforeLetter(char32_t c) {
    return c == U'—' || c == U'–' || c == U'…' || c == U'”' || c == U'’' || c == U'»';
}
bool OpensAfterLetter(char32_t c) { return c == U'«' || c == U'„' || c == U'“' || c == U'‘'; }

bool IsLatin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x45F; }
bool IsUpperCyrillic(char32_t c) { return c >= 0x400 && c <= 0x42F; }

double CharacterCost(char32_t c) {
    switch (c) {
        case 0xA0:
        case U'«':
        case U'»':
        case U'—':
        case U'–':
        case U'…':
        case U'№':
        case U'“':
        case U'”':
        case U'„':
        case U'‘':
        case U'’':
            return std::log(Punctuation);
        case U'°':
        case U'±':
        case U'§':
        case U'©':
        case U'®':
        case U'™':
        case U'•':
        case U'·':
        case U'µ':
        case U'¶':
            return std::log(Symbol);
        default:
            return c < 0xA0 ? std::log(Control) : std::log(RareSymbol);
    }
}

// The log-likelihood of text, fed character by character.
class Scorer {
  public:
    void Add(char32_t c) {
        if (IsCyrillic(c)) {
            if (ClosesBeforeLetter(previousChar_)) score_ += std::log(GluedPunctuation);
            Letter(c);
        } else {
            EndWord();
            if (c >= 0x80) score_ += CharacterCost(c);
            if (IsLatin(c) && previousCyrillic_) score_ += std::log(MixedScript);
            if (OpensAfterLetter(c) && previousCyrillic_) score_ += std::log(GluedPunctuation);
        }
        previousLatin_ = IsLatin(c);
        previousCyrillic_ = IsCyrillic(c);
        previousChar_ = c;
    }

    double Finish() {
        EndWord();
        return score_;
    }

  private:
    void Letter(char32_t c) {
        if (previousLatin_) score_ += std::log(MixedScript);
        const int letter = LetterIndex(text::Lower(c));
        const bool upper = IsUpperCyrillic(c);
        if (length_ == 0) {
            wordStart_ = score_;
            firstRussian_ = letter >= 0;
            firstUpper_ = upper;
            restUpper_ = restLower_ = false;
            previous_ = Edge;
        } else {
            (upper ? restUpper_ : restLower_) = true;
        }
        ++length_;
        // No Russian word is this long or has a letter three times in a row ("жжжж"): such a
        // run reads as badly in every code page, and scored, its one bigram over and over
        // would decide alone.
        repeats_ = length_ > 1 && c == previousLetter_ ? repeats_ + 1 : 0;
        previousLetter_ = c;
        if (length_ > LongestWord || repeats_ >= 2) return;
        // A letter of another alphabet stands for itself; the next one is taken as if it
        // began a word.
        score_ += letter < 0 ? std::log(OtherCyrillicLetter) : BigramLog(previous_, letter);
        if (c == U'ё' || c == U'Ё') score_ += std::log(Yo);
        previous_ = letter < 0 ? Edge : letter;
    }

    void EndWord() {
        if (length_ == 0) return;
        if (length_ == 1) {
            // A letter alone ("в", "и", or an option «ъ» of a spelling test) tells nothing
            // about the code page: any Russian letter is as likely, whatever its pairs.
            score_ = wordStart_ + std::log(0.5) +
                     (firstRussian_ ? std::log(1.0 / 33) : std::log(OtherCyrillicLetter));
            length_ = 0;
            return;
        }
        if (previous_ != Edge) score_ += BigramLog(previous_, Edge);
        if (!restUpper_) {
            score_ += std::log(firstUpper_ ? CapitalizedWord : LowerWord);
        } else {
            const bool upper = firstUpper_ && !restLower_;
            score_ += std::log(!upper                           ? MixedWord
                               : length_ <= LongestAbbreviation ? LowerWord
                                                                : UpperWord);
        }
        length_ = 0;
    }

    double score_ = 0;
    double wordStart_ = 0;  // the score before the word being read
    bool firstRussian_ = false;
    std::size_t length_ = 0;  // of the word being read
    bool firstUpper_ = false, restUpper_ = false, restLower_ = false;
    int previous_ = Edge;  // the previous letter of the word that was scored
    char32_t previousLetter_ = 0;
    int repeats_ = 0;  // how many times the letter before this one repeats the one before it
    bool previousLatin_ = false, previousCyrillic_ = false;
    char32_t previousChar_ = 0;
};

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Counts of a decoded text that tell whether it reads as Russian at all.
struct Letters {
    std::size_t Beyond = 0;   // characters beyond ASCII
    std::size_t Russian = 0;  // Russian letters in words of Cyrillic letters alone
};

Letters CountLetters(std::u32string_view text) {
    Letters letters;
    std::size_t word = 0;
    bool clean = true;  // the word has only Russian letters and no Latin neighbour
    const auto end = [&](bool latinAfter) {
        if (word >= 2 && clean && !latinAfter) letters.Russian += word;
        word = 0;
        clean = true;
    };
    bool previousLatin = false;
    for (const char32_t c : text) {
        if (c >= 0x80) ++letters.Beyond;
        if (IsCyrillic(c)) {
            if (word == 0 && previousLatin) clean = false;
            if (!text::IsRussianLetter(c)) clean = false;
            ++word;
        } else if (word > 0) {
            end(IsLatin(c));
        }
        previousLatin = IsLatin(c);
    }
    end(false);
    return letters;
}

bool AllAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

const char* NameOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1251:
            return "Windows-1251";
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            return "UTF-16";
        case Encoding::Cp866:
            return "CP866 (DOS)";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Iso8859_5:
            return "ISO-8859-5";
        case Encoding::MacCyrillic:
            return "Mac Cyrillic";
    }
    return "";
}

const char* ChoiceNameOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1251:
            return "1251";
        case Encoding::Cp866:
            return "CP866";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Iso8859_5:
            return "ISO-8859-5";
        case Encoding::MacCyrillic:
            return "MAC";
        default:
            return "";
    }
}

std::optional<Encoding> CodePageNamed(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    constexpr std::pair<std::string_view, Encoding> kNames[] = {
        {"1251", Encoding::Windows1251},
        {"CP1251", Encoding::Windows1251},
        {"WINDOWS-1251", Encoding::Windows1251},
        {"CP866", Encoding::Cp866},
        {"DOS", Encoding::Cp866},
        {"KOI8-R", Encoding::Koi8R},
        {"KOI8R", Encoding::Koi8R},
        {"ISO-8859-5", Encoding::Iso8859_5},
        {"ISO8859-5", Encoding::Iso8859_5},
        {"MAC", Encoding::MacCyrillic},
        {"MAC-CYRILLIC", Encoding::MacCyrillic},
    };
    for (const auto& [spelling, encoding] : kNames) {
        if (upper == spelling) return encoding;
    }
    return std::nullopt;
}

std::size_t FirstDifference(Encoding a, Encoding b, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80 && SingleByteChar(a, byte) != SingleByteChar(b, byte)) return at;
    }
    return std::string_view::npos;
}

char32_t SingleByteChar(Encoding encoding, unsigned char byte) {
    if (byte < 0x80) return byte;
    const std::size_t at = byte - 0x80u;
    switch (encoding) {
        case Encoding::Cp866:
            return Cp866High[at];
        case Encoding::Koi8R:
            return Koi8RHigh[at];
        case Encoding::Iso8859_5:
            return Iso8859_5High[at];
        case Encoding::MacCyrillic:
            return MacCyrillicHigh[at];
        default:
            return text::cp1251::Decode(byte);
    }
}

std::u32string DecodeSingleByte(Encoding encoding, std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x80 ? char32_t{byte} : SingleByteChar(encoding, byte);
    }
    return text;
}

CodePageGuess GuessCodePage(const std::vector<std::string_view>& pieces) {
    constexpr Encoding kCandidates[] = {Encoding::Windows1251, Encoding::Cp866, Encoding::Koi8R,
                                        Encoding::Iso8859_5, Encoding::MacCyrillic};
    // The text as the scores see it: the bytes beyond ASCII, the first ScoredBytes of them, with
    // the ASCII between them cut to its two ends (all that tells in the model: whether a
    // letter has a Latin one or punctuation beside it), the pieces apart.
    std::string text;
    std::size_t budget = ScoredBytes;
    for (const std::string_view piece : pieces) {
        for (std::size_t at = 0; at < piece.size() && budget > 0;) {
            if (static_cast<unsigned char>(piece[at]) >= 0x80) {
                text += piece[at++];
                --budget;
                continue;
            }
            const auto end = static_cast<std::size_t>(
                std::find_if(piece.begin() + static_cast<std::ptrdiff_t>(at), piece.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                piece.begin());
            if (end - at <= 3) {
                text.append(piece.substr(at, end - at));
            } else {
                text.append({piece[at], ' ', piece[end - 1]});
            }
            at = end;
        }
        if (budget == 0) break;
        text += '\n';
    }
    std::array<double, std::size(kCandidates)> scores{};
    for (std::size_t i = 0; i < std::size(kCandidates); ++i) {
        Scorer scorer;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            scorer.Add(byte < 0x80 ? char32_t{byte} : SingleByteChar(kCandidates[i], byte));
        }
        scores[i] = scorer.Finish();
    }
    // Best first; Windows-1251 before any that reads only as well.
    std::array<std::size_t, std::size(kCandidates)> order{0, 1, 2, 3, 4};
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    // Which bytes of the text there are: enough to compare two readings.
    std::array<bool, 128> present{};
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) present[byte - 0x80u] = true;
    }
    CodePageGuess guess;
    std::copy(scores.begin(), scores.end(), guess.Scores.begin());
    guess.Present = present;
    guess.Best = kCandidates[order[0]];
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Encoding other = kCandidates[order[k]];
        bool differs = false;
        for (std::size_t b = 0; b < present.size() && !differs; ++b) {
            const auto byte = static_cast<unsigned char>(0x80 + b);
            differs = present[b] && SingleByteChar(guess.Best, byte) != SingleByteChar(other, byte);
        }
        if (!differs) {
            if (!guess.Alike) guess.Alike = other;
            continue;
        }
        guess.Rival = other;
        guess.OverRival = scores[order[0]] - scores[order[k]];
        break;
    }
    guess.OverWindows1251 = scores[order[0]] - scores[0];
    const auto telling = [](char32_t a, char32_t b) {
        return a != b && (IsCyrillic(a) || IsCyrillic(b));
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) continue;
        const char32_t best = SingleByteChar(guess.Best, byte);
        if (telling(best, SingleByteChar(guess.Rival, byte))) ++guess.Telling;
        if (telling(best, SingleByteChar(Encoding::Windows1251, byte))) ++guess.TellingWindows1251;
    }
    // Windows-1251 reads the same as itself: the others that read alike are no alternative.
    if (guess.Best == Encoding::Windows1251) guess.Alike.reset();
    return guess;
}

double CodePageGuess::ScoreIn(Encoding encoding) const {
    if (encoding == Encoding::Windows1251) return Scores[0];
    const auto at = std::find(std::begin(OtherCodePages), std::end(OtherCodePages), encoding);
    return at == std::end(OtherCodePages)
               ? Scores[0]
               : Scores[static_cast<std::size_t>(at - std::begin(OtherCodePages) + 1)];
}

Verdict VerdictOf(const CodePageGuess& guess) {
    if (guess.Best == Encoding::Windows1251) return Verdict::Windows1251;
    const auto enough = [](double margin, std::size_t telling, double least, double each) {
        return margin >= std::max(least, each * static_cast<double>(telling));
    };
    // Not Windows-1251, surely; and Best, surely.
    const bool notWindows1251 =
        enough(guess.OverWindows1251, guess.TellingWindows1251, CodePageMargin, TellingMargin);
    if (notWindows1251 && guess.Telling >= LeastTelling &&
        enough(guess.OverRival, guess.Telling, CodePageMargin, TellingMargin)) {
        return Verdict::Named;
    }
    return notWindows1251 || enough(guess.OverWindows1251, guess.TellingWindows1251, DoubtMargin,
                                    DoubtPerLetter)
               ? Verdict::Open
               : Verdict::Windows1251;
}

FileEncoding TellEncoding(const std::vector<std::string_view>& pieces) {
    FileEncoding result;
    const std::string_view first = pieces.empty() ? std::string_view() : pieces.front();
    if (StartsWith(first, "\xFF\xFE") || StartsWith(first, "\xFE\xFF")) {
        result.In = first[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
        result.Bom = true;
        return result;
    }
    std::vector<std::string_view> text = pieces;
    if (StartsWith(first, Utf8Bom)) {
        result.Bom = true;
        text.front().remove_prefix(Utf8Bom.size());
    }

    // Real Windows-1251 text is next to never valid UTF-8: a Russian letter in it is a lead
    // byte whose continuation would have to be a symbol, and ф to я are no UTF-8 byte at all.
    FileEncoding utf8;
    utf8.In = Encoding::Utf8;
    bool ascii = true, valid = true, cyrillic = false, western = true, cp1251 = true;
    for (const std::string_view piece : text) {
        if (AllAscii(piece)) continue;
        ascii = false;
        valid = ForEachChar(utf8, piece, [&](char32_t c) {
            cyrillic = cyrillic || IsCyrillic(c);
            western = western && WesternByte(c) >= 0;
            cp1251 = cp1251 && text::cp1251::Has(c);
        });
        if (!valid) break;
    }
    if (ascii) return result;
    if (!valid) {
        result.Guess = GuessCodePage(text);
        result.Guessed = true;
        const Verdict verdict = VerdictOf(result.Guess);
        if (verdict != Verdict::Windows1251) result.In = result.Guess.Best;
        if (verdict == Verdict::Open) result.Or = result.Guess.Rival;
        return result;
    }

    result.In = Encoding::Utf8;
    // Text that was read in a code page it was not in and saved as UTF-8: its characters are
    // the bytes of that code page, and the bytes (the first ScoredBytes of them) are the text.
    // Through a Western code page, Cyrillic text leaves no Cyrillic letter; through
    // Windows-1251 (a DOS file opened as a Windows one), it leaves the wrong ones.
    if (!cyrillic && western) {
        result.ViaCp1251 = false;
    } else if (cyrillic && cp1251) {
        result.ViaCp1251 = true;
    } else {
        return result;
    }
    std::vector<std::string> below;
    std::size_t budget = ScoredBytes;
    for (const std::string_view piece : text) {
        std::string bytes;
        ForEachChar(utf8, piece, [&](char32_t c) {
            if (bytes.size() < budget) bytes += static_cast<char>(ThroughByte(result, c));
        });
        budget -= bytes.size();
        below.push_back(std::move(bytes));
        if (budget == 0) break;
    }
    const bool cut = budget == 0;
    const std::vector<std::string_view> inner(below.begin(), below.end());
    Letters letters;
    bool innerUtf8 = true;
    for (std::size_t i = 0; i < inner.size() && innerUtf8; ++i) {
        std::u32string codes;
        Utf8Reader reader;
        for (const char c : inner[i]) {
            const int got = reader.Take(static_cast<unsigned char>(c));
            if (got < 0) {
                innerUtf8 = false;
                break;
            }
            if (got == 1) codes += reader.Code();
        }
        // The last piece may have been cut inside a character.
        if (!reader.Idle() && !(cut && i + 1 == inner.size())) innerUtf8 = false;
        const Letters some = CountLetters(codes);
        letters.Beyond += some.Beyond;
        letters.Russian += some.Russian;
    }
    if (!innerUtf8) {
        const CodePageGuess guess = GuessCodePage(inner);
        const Encoding via =
            VerdictOf(guess) == Verdict::Named ? guess.Best : Encoding::Windows1251;
        // Through Windows-1251 the text is Windows-1251 itself unless another reads better.
        if (result.ViaCp1251 && via == Encoding::Windows1251) {
            result.ViaCp1251 = false;
            return result;
        }
        letters = {};
        for (const std::string_view piece : inner) {
            const Letters some = CountLetters(DecodeSingleByte(via, piece));
            letters.Beyond += some.Beyond;
            letters.Russian += some.Russian;
        }
        if (letters.Russian >= 2 && letters.Russian * 4 >= letters.Beyond * 3) {
            result.Via = via;
            result.Guess = guess;
        }
    } else if (letters.Russian >= 2 && letters.Russian * 4 >= letters.Beyond * 3) {
        result.Via = Encoding::Utf8;
    }
    if (!result.Via) result.ViaCp1251 = false;
    return result;
}

std::optional<Encoding> SiblingCodePage(const std::vector<FileEncoding>& others) {
    std::optional<Encoding> agreed;
    for (const FileEncoding& other : others) {
        if (other.Or) return std::nullopt;
        if (!other.Guessed || other.Bom || other.In == Encoding::Windows1251) continue;
        if (agreed && *agreed != other.In) return std::nullopt;
        agreed = other.In;
    }
    return agreed;
}

void WithSibling(FileEncoding& file, Encoding sibling) {
    const CodePageGuess& guess = file.Guess;
    if (!file.Guessed || file.Bom || file.Or || file.In != Encoding::Windows1251 ||
        sibling == Encoding::Windows1251)
        return;
    if (guess.ScoreIn(Encoding::Windows1251) - guess.ScoreIn(sibling) >= DoubtMargin) return;
    // Letters that read otherwise: a letter in one reading that is not the same in the other.
    bool differs = false;
    for (int b = 0x80; b < 0x100 && !differs; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t own = SingleByteChar(Encoding::Windows1251, byte);
        const char32_t other = SingleByteChar(sibling, byte);
        differs = guess.Present[static_cast<std::size_t>(b - 0x80)] && own != other &&
                  (IsCyrillic(own) || IsCyrillic(other));
    }
    if (!differs) return;
    file.In = sibling;
    file.Or = Encoding::Windows1251;
}

std::optional<std::u32string> Decode(const FileEncoding& encoding, std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    if (!ForEachChar(encoding, bytes, [&](char32_t c) { text += c; })) return std::nullopt;
    return text;
}

Cp1251Text ToCp1251(std::u32string_view text) {
    Cp1251Text out;
    out.Bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int byte = text::cp1251::Encode(text[at]);
        if (byte < 0) {
            out.Missing = text[at];
            out.MissingAt = at;
            break;
        }
        out.Bytes += static_cast<char>(byte);
    }
    return out;
}

int WesternByte(char32_t code) {
    if (code <= 0xFF) return static_cast<int>(code);
    if (code > 0xFFFF) return -1;
    const auto at = Cp1252C1.find(static_cast<char16_t>(code));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(0x80 + at);
}

int ThroughByte(const FileEncoding& encoding, char32_t code) {
    return encoding.ViaCp1251 ? text::cp1251::Encode(code) : WesternByte(code);
}

namespace {

// LostLetters, a character at a time.
class LostScan {
  public:
    void Add(char32_t c) {
        cyrillic_ = cyrillic_ || IsCyrillic(c);
        if (c == mark_) {
            ++run_;
        } else {
            End();
            if (c == U'?' || c == 0xFFFD) {
                mark_ = c;
                run_ = 1;
                afterWord_ = IsLatin(previous_) || (previous_ >= U'0' && previous_ <= U'9');
            }
        }
        previous_ = c;
    }
    bool Lost() {
        End();
        return found_ && !cyrillic_;
    }

  private:
    void End() {
        if (run_ >= 2 && !afterWord_) found_ = true;
        run_ = 0;
        mark_ = 0;
    }
    bool cyrillic_ = false, found_ = false, afterWord_ = false;
    char32_t mark_ = 0, previous_ = 0;
    std::size_t run_ = 0;
};

}  // namespace

bool LostLetters(std::u32string_view line) {
    LostScan scan;
    for (const char32_t c : line) scan.Add(c);
    return scan.Lost();
}

bool LostLetters(const FileEncoding& encoding, std::string_view line) {
    // Most lines have no mark at all.
    if (line.find('?') == std::string_view::npos &&
        (encoding.In != Encoding::Utf8 || line.find("\xEF\xBF\xBD") == std::string_view::npos) &&
        encoding.In != Encoding::Utf16Le && encoding.In != Encoding::Utf16Be) {
        return false;
    }
    LostScan scan;
    FileEncoding plain = encoding;
    plain.Bom = false;  // a line, not the file
    return ForEachChar(plain, line, [&](char32_t c) { scan.Add(c); }) && scan.Lost();
}

bool LostMarks(std::u32string_view line) {
    const auto at = [&](std::size_t i) { return i < line.size() ? line[i] : char32_t{0}; };
    const auto letter = [](char32_t c) { return IsCyrillic(c) || IsLatin(c); };
    const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    const auto space = [](char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; };
    const auto lower = [](char32_t c) {
        return (c >= U'а' && c <= U'я') || c == U'ё' || (c >= U'a' && c <= U'z');
    };
    if (std::none_of(line.begin(), line.end(), [&](char32_t c) { return IsCyrillic(c); }))
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != U'?') continue;
        const char32_t before = i > 0 ? line[i - 1] : char32_t{0};
        const char32_t after = at(i + 1);
        // After a letter, a digit or other punctuation it is a question mark («что?», «Что?!»,
        // «(да?)»).
        const bool opens = before == 0 || space(before) || before == U'(' || before == U'"';
        if (!opens) continue;
        // Glued to a word's beginning: a lost opening quote, or № before a number. After a
        // bracket, a Latin letter makes it a pattern («(?P», «(?i)»).
        if (IsCyrillic(after) || digit(after) || (IsLatin(after) && before != U'(')) return true;
        // Glued to a sign that no question mark stands before («?/usr?», «?-?»; «(?-i)» is a
        // pattern).
        if (after != 0 && !(before == U'(' && after == U'-') &&
            std::u32string_view(U"/@-\\$#%+_*").find(after) != std::u32string_view::npos)
            return true;
        if (!space(after)) continue;
        std::size_t next = i + 1;
        while (space(at(next))) ++next;
        const char32_t word = at(next);
        // Between spaces, before anything but a sentence's capital: a lost dash («глагол ?
        // часть речи», «значение ? IFNAMSIZ»); at a line's beginning, before a small letter.
        const bool afterWord =
            space(before) && i >= 2 &&
            (letter(line[i - 2]) || digit(line[i - 2]) ||
             std::u32string_view(U")]>\"»").find(line[i - 2]) != std::u32string_view::npos);
        if (afterWord && word != 0 && !IsUpperCyrillic(word) &&
            std::u32string_view(U"?!(").find(word) == std::u32string_view::npos)
            return true;
        if (before == 0 && lower(word)) return true;
        // Before a number, after a bracket or at a line's beginning: a lost №.
        if (digit(word) && (before == 0 || before == U'(')) return true;
    }
    return false;
}

bool LostMarks(const FileEncoding& encoding, std::string_view line) {
    if (line.find('?') == std::string_view::npos) return false;
    if (encoding.In == Encoding::Utf16Le || encoding.In == Encoding::Utf16Be) return false;
    FileEncoding plain = encoding;
    plain.Bom = false;  // a line, not the file
    std::u32string text;
    return ForEachChar(plain, line, [&](char32_t c) { text += c; }) && LostMarks(text);
}

std::vector<TwoReadings> ReadDifferently(Encoding first, Encoding second,
                                         const std::vector<std::string_view>& pieces,
                                         std::size_t most, std::size_t width, std::size_t& all) {
    std::vector<TwoReadings> found;
    all = 0;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const std::string_view piece = pieces[n];
        const std::size_t differs = FirstDifference(first, second, piece);
        if (differs == std::string_view::npos) continue;
        ++all;
        if (found.size() >= most) continue;
        // From the word before the difference, or a little before it in a long word.
        std::size_t from = differs;
        while (from > 0 && differs - from < width / 2 && piece[from - 1] != ' ') --from;
        if (from > 0 && piece[from - 1] != ' ')
            from = differs > width / 3 ? differs - width / 3 : 0;
        const std::string_view part = piece.substr(from, width);
        TwoReadings readings;
        readings.Line = static_cast<int>(n) + 1;
        readings.First = DecodeSingleByte(first, part);
        readings.Second = DecodeSingleByte(second, part);
        if (from > 0) readings.First.insert(0, U"…"), readings.Second.insert(0, U"…");
        if (from + width < piece.size()) readings.First += U'…', readings.Second += U'…';
        found.push_back(std::move(readings));
    }
    return found;
}

}  // namespace check
