/*
 * Turns findings, which are plain data, into the Russian sentences a report prints: what is wrong,
 * detail lines, what to do, and commands to run. check::Worded picks a case by the finding's
 * message, reads its values through Given by position, and hands the longer cases to helper
 * functions. When the finding carries a repair, FixWords runs last and writes the advice over
 * whatever the case left. Findings on a description go to make::Worded, which check::Worded calls
 * for Message::Description. Since values are read by index, the order in which a finding's Numbers
 * and Texts are filled is a contract with the case that reads them.
 */
#include "Messages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

#include "Commands.h"
#include "Description.h"
#include "Guide.h"
#include "Output.h"
#include "QuizTables.h"
#include "Report.h"
#include "Text.h"
#include "Tool.h"

namespace check {

namespace {

namespace fs = std::filesystem;

using tool::Quoted;

// What the entries of a data file are, in the plural: "тексты заданий".
std::string Entries(FileKind kind) {
    // There is no default label, here or in the similar switches below, so a compiler that warns
    // about unhandled enumerators points to each place that needs words when a kind is added. The
    // return after the switch serves a value outside the enumeration, for instance one cast from a
    // number.
    switch (kind) {
        case FileKind::Questions:
            return "тексты заданий";
        case FileKind::Items:
            return "пункты";
        case FileKind::Variants:
            return "варианты";
    }
    return {};
}

// What a data file holds, line by line: "по строке на задание, 15 строк".
std::string Expected(FileKind kind) {
    // The counts are typed into the sentences, while NeededLines takes them from the quiz
    // constants. 75 is 15 tasks of 5 items. If the shape of the test changes, these strings have
    // to be edited by hand together with the constants.
    switch (kind) {
        case FileKind::Questions:
            return "по строке на задание, 15 строк";
        case FileKind::Items:
            return "по 5 строк на задание, пункты А–Д по порядку, 75 строк";
        case FileKind::Variants:
            return "варианты всех заданий подряд, 36 строк; сколько у какого задания — "
                   "в " +
                   GuidePath();
    }
    return {};
}

// The values of a finding, read by position: 0 and "" past the end.
struct Given {
    // Borrowed, not copied: a Given must not outlive the finding it reads. Worded makes it on its
    // own stack and passes it down by reference, so the strings returned by Text stay valid while
    // the sentence is being built.
    const Values& With;

    // Because a missing value reads as 0, the cases that test a number with `!= 0` treat an absent
    // flag as unset. With two numbers given, Number(4) is 0 and the plain wording is chosen. The
    // same default means that a wrong index goes unnoticed: it prints 0 and doesn't crash.
    long long Number(std::size_t i) const { return i < With.Numbers.size() ? With.Numbers[i] : 0; }

    std::string Count(std::size_t i) const { return std::to_string(Number(i)); }

    const std::string& Text(std::size_t i) const {
        // Text returns a reference, so the empty result needs an object that lives on after the
        // call. Returning a temporary string here would leave the caller with a dangling
        // reference.
        static const std::string none;
        return i < With.Texts.size() ? With.Texts[i] : none;
    }
};

// The usual name of a control character.
std::string ControlName(long long byte) {
    // The position in the table is the byte value, from 0 to 31, so the order of the names is the
    // data: 9 gives "HT" and 26 gives "SUB". Inserting or dropping a name shifts the ones after
    // it.
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                        "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                        "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // Both bounds are tested because the value is signed and is used as an index. After this and
    // the DEL test, whatever remains is worded as 0x98, so a caller must pass nothing but a byte
    // below 0x20, 0x7F or 0x98.
    if (byte >= 0 && byte < 0x20) return names[byte];
    if (byte == 0x7F) return "DEL";
    return "0x98 (в Windows-1251 это не буква и не знак)";
}

// A document under a data file's name: what it is, and how to save it as text.
Words DocumentWords(Container is, const std::string& name) {
    std::string what;
    std::string todo;
    // Begins with a comma and ends with a full stop because it is glued to an opening such as
    // "Откройте его в Word". The Word and RTF branches share it. The others have their own steps:
    // LibreOffice names the encoding differently, an archive is unpacked first, and a PDF's text
    // is copied out by hand.
    const std::string saveAsText =
        ", «Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка «Кириллица "
        "(Windows)», имя " +
        Quoted(name) + ".";
    switch (is) {
        case Container::WordDoc:
            what = "документ Word (.doc)";
            todo = "Откройте его в Word" + saveAsText;
            break;
        case Container::WordDocx:
            what = "документ Word (.docx)";
            todo = "Откройте его в Word" + saveAsText;
            break;
        case Container::OpenDocument:
            what = "документ OpenDocument (.odt)";
            todo =
                "Откройте его в LibreOffice Writer: «Файл → Сохранить как», тип файла "
                "«Текст (*.txt)», кодировка «Кириллица (Windows-1251)», имя " +
                Quoted(name) + ".";
            break;
        case Container::Zip:
            what = "архив ZIP (или документ Word, LibreOffice)";
            todo =
                "Если это архив, распакуйте его и возьмите файл оттуда; если документ — "
                "откройте его в редакторе и сохраните как обычный текст, имя " +
                Quoted(name) + ".";
            break;
        case Container::Rtf:
            what = "документ RTF";
            todo = "Откройте его в Word или WordPad" + saveAsText;
            break;
        case Container::Pdf:
            what = "документ PDF";
            todo = "Скопируйте тексты из него в Блокнот и сохраните под именем " + Quoted(name) +
                   " в кодировке Windows-1251 (в Блокноте — «ANSI»).";
            break;
    }
    return {"это не простой текст, а " + what +
                ", которому дали имя .txt: программа покажет его байты как непонятные знаки. "
                "Остальные проверки этого файла пропущены.",
            {},
            "Сохраните его как простой текст. " + todo,
            {}};
}

// An item's letter with its bracket, quoted: "«А) »".
std::string LetterWords(long long position) {
    // The position counts from 1, as the remainder plus one in ByTask does. The blank after the
    // bracket stays inside the quotes on purpose: an item has to begin with letter, bracket and
    // blank, and the reader should see that the blank is part of it.
    return Quoted(std::string(text::ItemLetter(static_cast<int>(position))) + ") ");
}

// The font a text was measured in, after `before`: "; шрифт «Liberation Sans» 11 пикс."; ""
// when not known.
std::string FontWords(const std::string& before, const Given& v) {
    // For a fit finding Numbers[0] is the font size and Texts[1] the font name, while Texts[0] is
    // the measured text itself. With no name the result is empty without `before` too, so the
    // caller's separator doesn't hang in the sentence.
    if (v.Text(1).empty()) return {};
    return before + "шрифт " + Quoted(v.Text(1)) + " " + v.Count(0) + " пикс.";
}

// An option that does not fit its field, or only just.
Words OptionWords(Message says, const Given& v) {
    // Fit is dereferenced without a test, so the finding must have one. Worded checks that before
    // it calls this function, and LabelWords below depends on the same check.
    const forms::TextFit& fit = *v.With.Fit;
    const std::string needs = std::to_string(fit.NeededWidth) + " пикс.";
    const std::string font = FontWords("", v);
    const std::string room =
        std::to_string(fit.BoxWidth) + " пикс." + (font.empty() ? "" : " (" + font + ")");
    // Estimates how many characters would fit by scaling the measured length by the ratio of
    // widths. A text of 40 characters that needs 500 pixels in a field of 400 gives 40 * 400 / 500
    // = 32. The product is taken in long long so that it can't overflow int, the division rounds
    // down, and max keeps a needed width of 0 from dividing by zero.
    const long long keep =
        static_cast<long long>(fit.Measured) * fit.BoxWidth / std::max(1, fit.NeededWidth);
    // After "до" Russian takes the genitive, so 1 goes with "знака" and both other forms are
    // "знаков": "до 21 знака", "до 32 знаков". The nominative trio used with plain counts would be
    // ungrammatical here.
    const std::string shorten = "Сократите вариант примерно до " + std::to_string(keep) + " " +
                                text::Plural(keep, "знака", "знаков", "знаков") + ".";
    const std::string excerpt = Quoted(v.Text(0));
    if (says == Message::OptionTight) {
        return {"вариант помещается в поле выбора впритык: ему нужно " + needs + " из " + room +
                    ". На машине с другим шрифтом его конец может не поместиться: " + excerpt + ".",
                {},
                "Если можно, сократите его на слово.",
                {}};
    }
    // The advice continues a sentence after a comma, which is why the ready-made `shorten` has its
    // first letter lowered. The last return below uses the same text as a sentence of its own and
    // leaves the capital.
    if (says == Message::OptionNearlyFit) {
        return {"вариант чуть шире поля выбора: ему нужно " + needs + ", а в поле " + room +
                    ". Здесь его конец не виден, а на машине с другим шрифтом может поместиться: " +
                    excerpt + ".",
                {},
                "Чтобы он был виден целиком везде, " + text::LowerFirst(shorten),
                {}};
    }
    // When Cut is set, the width is worded as a lower bound, "больше 900 пикс.", and not as the
    // exact need. The two milder messages above have no such wording.
    return {"вариант шире поля выбора: ему нужно " + std::string(fit.Cut ? "больше " : "") + needs +
                ", а в поле " + room + ", так что выбранный вариант виден не целиком: " + excerpt +
                ".",
            {},
            shorten,
            {}};
}

// A task's text or an item that does not fit its label, or only just.
Words LabelWords(Message says, FileKind kind, const Given& v) {
    // Options have their own function, OptionWords, so the choice here is between a task's text
    // and everything else, which is called an item. Both nouns are masculine, and the sentences
    // below are written for that gender.
    const forms::TextFit& fit = *v.With.Fit;
    const std::string what = kind == FileKind::Questions ? "текст задания" : "пункт";
    const int shown = fit.VisibleLines;
    const int needed = fit.Lines;
    // Here the scale is lines and not pixels, because a label wraps its text. For 240 characters
    // in 4 lines with 3 visible the result is 240 * 3 / 4 = 180. Counting at least one visible
    // line keeps the advice from being "shorten to 0 characters" when the box is lower than a
    // line.
    const long long keep =
        static_cast<long long>(fit.Measured) * std::max(1, shown) / std::max(1, needed);
    // A bracket that is put right after "поле окна", so it starts with a blank. The font comes in
    // after "; " and vanishes together with that separator when it isn't known: " (300×40 пикс.)".
    const std::string box = " (" + std::to_string(fit.BoxWidth) + "×" +
                            std::to_string(fit.BoxHeight) + " пикс." + FontWords("; ", v) + ")";
    const std::string excerpt = Quoted(v.Text(0));
    const std::string shorten = "Сократите текст примерно до " + std::to_string(keep) + " " +
                                text::Plural(keep, "знака", "знаков", "знаков") + " (" +
                                std::to_string(shown) + " " +
                                text::Plural(shown, "строка", "строки", "строк") + ").";
    // Two messages share this branch: the text that just fits and the one that just doesn't. Both
    // can turn out differently with another font, so they advise dropping a word or two and give
    // no computed length.
    if (says != Message::LabelTooBig) {
        const bool fits = says == Message::LabelTight;
        return {what +
                    (fits ? " помещается в своё поле окна впритык" + box +
                                ": на машине с более широким шрифтом его конец может "
                                "обрезаться. Текст: "
                          : " чуть не помещается в своё поле окна" + box +
                                ": здесь конец обрежется, а на машине с другим шрифтом "
                                "может поместиться. Текст: ") +
                    excerpt + ".",
                {},
                fits ? "Если можно, сократите его на слово."
                     : "Чтобы текст был виден целиком везде, сократите его на слово-два.",
                {}};
    }
    // Collects the causes, which are independent: too many lines, a word wider than the box, or
    // both. Each part starts with a blank because it follows a colon or, for the second of two
    // causes, a semicolon.
    std::string why;
    if (fit.NeededHeight > fit.BoxHeight) {
        // The count needs two sets of endings. After "больше" the noun is genitive ("больше 4
        // строк"), while directly after "занимает" it is accusative ("занимает 4 строки").
        why = " занимает " + std::string(fit.Cut ? "больше " : "") + std::to_string(needed) + " " +
              (fit.Cut ? text::Plural(needed, "строки", "строк", "строк")
                       : text::Plural(needed, "строку", "строки", "строк")) +
              ", а видно " + std::to_string(shown) + ": конец обрежется";
    }
    if (fit.NeededWidth > fit.BoxWidth) {
        why +=
            std::string(why.empty() ? "" : ";") + " в нём слово шире поля, и оно обрежется справа";
    }
    // Neither measure exceeds the box, yet the message says that the text is too big. The general
    // reason keeps the sentence from ending in a bare colon.
    if (why.empty()) why = " он длиннее, чем поле может показать";
    // A too wide word decides the advice even if the height is exceeded as well: the character
    // count in `shorten` comes from lines, and a shorter text could still contain the word that is
    // clipped at the right.
    return {
        what + " не помещается в своё поле окна" + box + ":" + why + ". Текст: " + excerpt + ".",
        {},
        fit.NeededWidth > fit.BoxWidth ? "Сократите текст или разбейте длинное слово." : shorten,
        {}};
}

// What to do about a file that --fix repairs, and the command; on Windows, Notepad comes
// first: its "Save as" does it without a command.
void FixWords(Words& words, const Values& with, Reader reader) {
    const Repair repair = *with.Fix;
    std::string todo, editor;
    switch (repair) {
        case Repair::Convert:
        case Repair::Recode:
        case Repair::Mark:
            todo = repair == Repair::Mark ? "Уберите метку" : "Перекодируйте файл в Windows-1251";
#ifdef _WIN32
            // For Recode on Windows `editor` stays empty, so the advice names just the checker's
            // own repair. On other systems the editor advice is given for all three repairs of
            // this group.
            if (repair != Repair::Recode)
                editor =
                    "откройте файл в Блокноте и сохраните его так: «Файл → Сохранить как», "
                    "«Кодировка: ANSI» (в русской Windows это Windows-1251)";
#else
            editor = "сохраните файл в редакторе в кодировке Windows-1251, см. " + GuidePath();
#endif
            break;
        case Repair::LineEnds:
            todo = "Замените концы строк на CR LF";
            editor = "сохраните файл в редакторе с концами строк Windows, CR LF";
            break;
        case Repair::Restore:
            todo = "Верните русские буквы";
            break;
    }
    // In a window no option is typed: the checker's button converts the files.
    const bool window = reader == Reader::Window;
    // Starts in lower case and has no final stop, since it lands in the middle of a sentence,
    // after ": " or after "Или ". The stop or colon is added from `end`.
    const std::string fix =
        window ? "проверка может сама перекодировать все такие файлы папки (кнопка "
                 "«Исправить кодировку» под отчётом), а прежние оставит рядом как «ИМЯ.bak»"
               : "проверка с --fix исправит все такие файлы папки, а прежние оставит рядом как "
                 "«ИМЯ.bak»";
    const std::string end = window ? "." : ":";
    // An empty `editor` means that no way by hand is offered, as for Restore. Otherwise the order
    // depends on the system: Windows names the editor first and the checker second, elsewhere the
    // checker leads and the editor follows in brackets, with `end` after the closing bracket.
    if (editor.empty()) {
        todo += ": " + fix + end;
    } else {
#ifdef _WIN32
        todo += ": " + editor + ". Или " + fix + end;
#else
        todo += ": " + fix + " (или " + editor + ")" + end;
#endif
    }
    // --fix leaves a file with such characters as it was: they are replaced first.
    if (!with.Lacking.empty()) {
        // Lists the characters with their lines, as in "«−» (строка 12), «≤» (строка 30)". One
        // code point is turned into a string of length 1 first, because EncodeUtf8 works on
        // strings.
        std::string which;
        for (const auto& [code, line] : with.Lacking) {
            which += (which.empty() ? "" : ", ") +
                     Quoted(text::EncodeUtf8(std::u32string(1, code))) + " (строка " +
                     std::to_string(line) + ")";
        }
        // Put in front of advice that is already complete, so this step has to stay after the
        // assembly above. The old text becomes the part after "Затем" and its first letter is
        // lowered to suit.
        todo = "Сначала замените в файле знаки, которых нет в Windows-1251: " + which +
               " — например, «−» на «-»; пока они есть, " +
               (window ? "проверка не перекодирует файл" : "--fix оставит файл как был") +
               ". Затем " + text::LowerFirst(todo);
    }
    words.ToDo = std::move(todo);
    // Replaces the commands and doesn't append to them, so a case that has a Fix ends up with this
    // single command. In a window Commands is left untouched.
    if (!window) words.Commands = {FixCommand(with.Folder)};
}

// Line `example` of a file as the window shows it and as it was written, and each character
// that Windows-1251 lacks.
std::vector<std::string> Examples(const Given& v) {
    // Reads Numbers[0] as the line, Texts[0] as what the window shows and Texts[1] as what was
    // written. This first detail is added without a test, so the cases that call Examples need a
    // finding with such a sample line.
    std::vector<std::string> details{"например, строка " + v.Count(0) + " в окне: " +
                                     Quoted(v.Text(0)) + " вместо " + Quoted(v.Text(1))};
    for (const auto& [code, line] : v.With.Lacking) {
        // Sixteen bytes are enough: "U+" and at most eight hexadecimal digits of a 32-bit value,
        // plus the terminating null, make 11. The format pads to four digits and lets longer codes
        // grow: 0x2212 becomes "U+2212", 0x1F600 becomes "U+1F600".
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
        details.push_back("в строке " + std::to_string(line) + " знак " +
                          Quoted(text::EncodeUtf8(std::u32string(1, code))) + " (" + hex +
                          ") в Windows-1251 не существует: замените его (например, «−» на "
                          "«-»), иначе файл не перекодировать");
    }
    return details;
}

// Letters that read differently in two code pages: the lines, and a command for each
// reading but Windows-1251's.
Words TwoReadingsWords(const Given& v, Reader reader) {
    const bool window = reader == Reader::Window;
    // Both Coding and its second reading Or are dereferenced freely in this function. Worded calls
    // it when both are present and otherwise leaves the words empty.
    const FileEncoding& told = *v.With.Coding;
    const auto name = [](Encoding encoding) { return std::string(NameOf(encoding)); };
    const auto all = static_cast<std::size_t>(v.Number(0));
    const std::size_t shown = v.With.Numbers.size() - 1;
    Words words;
    for (std::size_t i = 0; i < shown; ++i) {
        words.Details.push_back("строка " + v.Count(i + 1) + ": " + Quoted(v.Text(2 * i)) + " в " +
                                name(told.In) + " или " + Quoted(v.Text(2 * i + 1)) + " в " +
                                name(*told.Or));
    }
    if (all > shown) {
        words.Details.push_back(
            "…и ещё " + std::to_string(all - shown) + " " +
            text::Plural(static_cast<long long>(all - shown), "строка", "строки", "строк"));
    }
    // If one of the two readings is Windows-1251, the file may be right as it is, so the advice
    // gets an exception. It also warns that the check goes on reporting the file until the
    // ambiguous letters are replaced; without that the user would expect the error to go away.
    const bool windows = told.In == Encoding::Windows1251 || *told.Or == Encoding::Windows1251;
    std::string todo =
        window ? "Посмотрите, какое прочтение верно, и перекодируйте файл из его кодировки: "
                 "проверка может сама перекодировать его из той, что вы выберете кнопкой "
                 "«Исправить: читать как …» под отчётом, а прежний оставит рядом как «ИМЯ.bak»"
               : "Посмотрите, какое прочтение верно, и перекодируйте файл из его кодировки: "
                 "проверка с --fix=КОДИРОВКА перекодирует его, а прежний оставит рядом как "
                 "«ИМЯ.bak»";
    if (windows) {
        todo +=
            " (если же верно прочтение в Windows-1251, файл менять не нужно, но проверка "
            "будет считать его ошибкой, пока в нём есть такие строки: замените в них "
            "двоякие буквы)";
    }
    // Ends with a colon in both forms because Details follow directly: either the single line or a
    // sample of several.
    words.What =
        "буквы файла читаются по-разному в кодировках " + name(told.In) + " и " + name(*told.Or) +
        ", и по частоте букв не сказать, в какой из них он сохранён (программа читает "
        "Windows-1251). " +
        (all == 1 ? std::string("Это одна строка:")
                  : "Это " + std::to_string(all) + " " +
                        text::Plural(static_cast<long long>(all), "строка", "строки", "строк") +
                        ", например:");
    words.ToDo = todo + (window ? "." : ":");
    // Offers one command per possible source encoding, in the order In, Or. A reading in
    // Windows-1251 needs no conversion, as that is what the program reads, and a window has
    // nowhere to type a command. The result is two commands, one, or none.
    for (const Encoding encoding : {told.In, *told.Or}) {
        if (!window && encoding != Encoding::Windows1251)
            words.Commands.push_back(FixCommand(v.With.Folder, encoding));
    }
    return words;
}

// The entries 1..Needed of `lines` grouped by task, for a list of what is empty.
std::vector<std::string> ByTask(FileKind kind, const std::vector<int>& lines) {
    // The lines are entry numbers from 1 and should be ascending: the numbers within a task are
    // stored in the order they arrive, and tasks are compared by those lists. For questions the
    // line is the task number itself, so no grouping is needed.
    std::vector<std::string> out;
    if (kind == FileKind::Questions) {
        out.push_back((lines.size() == 1 ? "задание " : "задания ") + Ranges(lines));
        return out;
    }
    // Task -> the numbers (letters or options) within it, then tasks of equal sets merged.
    std::map<int, std::vector<int>> within;
    for (const int n : lines) {
        if (kind == FileKind::Items) {
            within[(n - 1) / quiz::PositionCount + 1].push_back((n - 1) % quiz::PositionCount + 1);
        } else {
            // Tasks have different numbers of options, so a line can't be turned into a task by
            // division as it is for items. VariantPlace gives both the task and the option's
            // number in it.
            const auto [task, option] = VariantPlace(n);
            within[task].push_back(option);
        }
    }
    // A task all of whose items or options are listed.
    const auto whole = [&](const std::pair<const int, std::vector<int>>& task) {
        // OptionCounts is indexed by the task number as it stands, without subtracting 1.
        // Comparing sizes is enough to tell a complete task as long as no line is listed twice.
        const int count =
            kind == FileKind::Items ? quiz::PositionCount : quiz::OptionCounts[task.first];
        return static_cast<int>(task.second.size()) == count;
    };
    const auto same = [&](const auto& a, const auto& b) {
        // Two complete tasks count as alike even if one has two options and the other three, since
        // both are worded "все варианты". An incomplete task is merged with a neighbour whose
        // numbers are exactly the same.
        return whole(a) ? whole(b) : a.second == b.second;
    };
    // Walks the map in task order and grows a group while the next task number follows without a
    // gap and its list matches the group's first task. If tasks 2, 3 and 5 are wholly empty, that
    // makes two groups, 2 with 3 and then 5. The loop resumes after `last`, so no task is worded
    // twice.
    for (auto at = within.begin(); at != within.end();) {
        auto last = at;
        std::vector<int> tasks{at->first};
        while (std::next(last) != within.end() && std::next(last)->first == last->first + 1 &&
               same(*at, *std::next(last))) {
            ++last;
            tasks.push_back(last->first);
        }
        const std::vector<int>& numbers = at->second;
        // Goes through the lines once more to collect those of the whole group for the bracket at
        // the end. A test against the first and last task is enough, because a group has no gaps
        // between them.
        std::vector<int> taskLines;
        for (const int n : lines) {
            const int task =
                kind == FileKind::Items ? (n - 1) / quiz::PositionCount + 1 : VariantPlace(n).first;
            if (task >= tasks.front() && task <= tasks.back()) taskLines.push_back(n);
        }
        std::string what;
        // The first task speaks for its group, as the merging above guaranteed. A complete one
        // needs no list; otherwise items are listed by letter and options by number, which Ranges
        // can shorten.
        if (whole(*at)) {
            what = kind == FileKind::Items ? "все пункты" : "все варианты";
        } else if (kind == FileKind::Items) {
            what = numbers.size() == 1 ? "пункт " : "пункты ";
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                what += (i > 0 ? ", " : "") + std::string(text::ItemLetter(numbers[i]));
            }
        } else {
            what = (numbers.size() == 1 ? "вариант " : "варианты ") + Ranges(numbers);
        }
        out.push_back((tasks.size() == 1 ? "задание " : "задания ") + Ranges(tasks) + ": " + what +
                      " (" + LinesWords(taskLines) + ")");
        at = std::next(last);
    }
    return out;
}

// Each task on a line: its text, first item and options, from the cells of the values
// (a Glance in Numbers from `first` on, and a text in Texts).
std::vector<std::string> TasksAtAGlance(const Given& v, std::size_t first) {
    // A running index over the cells. It moves Numbers and Texts together, so a cell without text
    // still needs its own, possibly empty, slot in Texts; leaving it out would shift the later
    // texts to wrong cells.
    std::size_t at = 0;
    const auto cell = [&] {
        // Numbers has `first` other values in front of the cells and Texts has none, so the offset
        // is added here and not in the next line. For Missing `first` is 2: the count of lines
        // present and the count read.
        const auto glance = static_cast<Glance>(v.Number(first + at));
        const std::string& text = v.Text(at);
        ++at;
        switch (glance) {
            case Glance::Text:
                return Quoted(text);
            case Glance::NotOpened:
                return std::string("—");
            case Glance::PastEnd:
                return std::string("(нет строки)");
            case Glance::Blank:
                return std::string("(пусто)");
        }
        return std::string();
    };
    std::vector<std::string> out{"задания с их текстами (вопрос | пункт А | варианты):"};
    // The order of the calls to cell() is the order of the data: a task's text, its first item,
    // its options, then the next task. Each statement calls cell() once, so the order of
    // evaluation inside an expression can't swap two cells. Adding a column here means adding it
    // where the cells are filled.
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        std::string row = "  " + std::to_string(t) + ": " + cell();
        row += " | " + cell() + " |";
        // The slash goes before each option but the first, which gives a row such as "  3: «текст»
        // | «А) …» | «первый» / «второй»". The range comes from the task, because the number of
        // options differs.
        for (int n = range.First; n <= range.Last; ++n)
            row += (n > range.First ? " /" : "") + std::string(" ") + cell();
        out.push_back(std::move(row));
    }
    return out;
}

// The lines a data file of `kind` has.
int NeededLines(FileKind kind) {
    switch (kind) {
        case FileKind::Questions:
            return quiz::TaskCount;
        case FileKind::Items:
            return quiz::TaskCount * quiz::PositionCount;
        case FileKind::Variants:
            return quiz::VariantCount;
    }
    return 0;
}

// Two of the data files under each other's names: the items and the options.
Words ItemsOptionsWords(const Given& v) {
    // Texts[1] is the name of the items file and Texts[2] that of the options file. Two files
    // can't exchange names directly, as the first rename would meet a name still in use, so the
    // advice goes through a third name in three steps.
    const std::string items = Quoted(v.Text(1));
    const std::string variants = Quoted(v.Text(2));
    return {"файлы " + items + " и " + variants + ", похоже, перепутаны: строки " + variants +
                " начинаются с букв пунктов («А) », «Б) »…), а в " + items +
                " таких почти нет. Программа покажет пункты в списках вариантов, а варианты — "
                "на месте пунктов. Тексты этих двух файлов проверены не были.",
            {},
            "Поменяйте имена этих двух файлов местами (через третье имя: " + items +
                " → «x.txt», " + variants + " → " + items + ", «x.txt» → " + variants +
                ") и запустите проверку ещё раз.",
            {}};
}

// Data files under each other's names: what each holds, and the renames.
Words FilesSwappedWords(const Given& v) {
    // Numbers refers to files by index, and Texts holds the names under those indexes. The same
    // index doubles as the FileKind that belongs in the file, which is why `held` can be passed to
    // name() further down.
    const auto name = [&](long long i) { return Quoted(v.Text(static_cast<std::size_t>(i))); };
    const auto count = static_cast<std::size_t>(v.Number(0));
    Words words;
    std::string names;
    for (std::size_t k = 0; k < count; ++k) {
        // After the count come groups of four: the file's index, the kind of content found in it,
        // its number of lines, and whether they carry item letters. For two files the groups start
        // at 1 and 5.
        const std::size_t at = 1 + 4 * k;
        const long long i = v.Number(at);
        const auto held = static_cast<FileKind>(v.Number(at + 1));
        const long long lines = v.Number(at + 2);
        const int needed = NeededLines(held);
        words.Details.push_back("в " + name(i) + " " + std::to_string(lines) + " " +
                                text::Plural(lines, "строка", "строки", "строк") +
                                (v.Number(at + 3) != 0 ? " с буквами пунктов" : "") + " — это " +
                                Entries(held) + ", их место в " +
                                name(static_cast<long long>(held)) + " (" + std::to_string(needed) +
                                " " + text::Plural(needed, "строка", "строки", "строк") + ")");
        // Joins the names as a Russian list: nothing before the first, " и " before the last,
        // commas between the others. Two files give "A и B", three give "A, B и C".
        names += (k == 0 ? "" : k + 1 == count ? " и " : ", ") + name(i);
    }
    // The last `count` numbers are the files in the order of renaming. With two files they begin
    // at 1 + 4 * 2 = 9, with three at 13.
    const std::size_t order = 1 + 4 * count;
    // Spells out a cycle that never renames onto a name in use. For the order A, B, C it reads: A
    // → x.txt, B → A, C → B, x.txt → C. Every step takes the name that the step before has freed,
    // so the order of the numbers matters as much as the numbers themselves.
    std::string renames = name(v.Number(order)) + " → «x.txt»";
    for (std::size_t step = 1; step < count; ++step)
        renames += ", " + name(v.Number(order + step)) + " → " + name(v.Number(order + step - 1));
    renames += ", «x.txt» → " + name(v.Number(order + count - 1));
    words.What = "файлы " + names +
                 ", похоже, перепутаны: в каждом то, что должно быть в другом. Программа покажет "
                 "тексты не на своих местах. Тексты этих файлов проверены не были.";
    words.ToDo = "Переименуйте файлы по тому, что в них (через третье имя: " + renames +
                 ") и запустите проверку ещё раз.";
    return words;
}

// What lies under a data file's name that is not a file, or "".
std::string NotAFile(std::filesystem::file_type type) {
    namespace fs = std::filesystem;
    // The nouns are in the form that fits after "лежит не файл, а" in NotOpenedWords. The default
    // covers the remaining types, among them an ordinary file and one that doesn't exist, for
    // which there is nothing to name.
    switch (type) {
        case fs::file_type::directory:
            return "папка";
        case fs::file_type::fifo:
            return "именованный канал (FIFO)";
        case fs::file_type::socket:
            return "сокет";
        case fs::file_type::block:
        case fs::file_type::character:
            return "устройство";
        case fs::file_type::unknown:
            return "не обычный файл";
        default:
            return "";
    }
}

// Why a file's name is near a data file's, for a file `rest` is the extension of.
std::string NearWords(NearName why, const std::string& rest) {
    // Each reason is a clause without a final stop, printed after the found name and a colon.
    // `rest` is used for OtherExtension alone; for the other reasons its value doesn't matter.
    switch (why) {
        case NearName::WindowsCodePage:
            return "имя записано в кодировке Windows-1251 (так бывает после распаковки "
                   "архива), и система его не узнаёт";
        case NearName::Case:
            return "имя отличается регистром букв или латинскими буквами, похожими на русские";
        case NearName::NoExtension:
            return "у имени нет расширения .txt";
        case NearName::DoubleExtension:
            return "расширение .txt повторено дважды (Windows могла скрыть второе)";
        case NearName::OtherExtension:
            return "у файла другое расширение (" + Quoted(rest) +
                   "); если это документ, а не простой текст, сохраните его как текст";
        case NearName::Similar:
            return "имя похоже, но отличается буквой-двумя";
    }
    return {};
}

// For a file named as data file `wantedName` with ".txt" once more: how to rename it in
// Explorer, which by default hides the last extension and so shows it under the very name it
// should have. Empty for any other name, and on other systems.
std::string InExplorer(const std::string& nearName, const std::string& wantedName) {
#ifdef _WIN32
    const std::optional<std::u32string> near = text::DecodeUtf8(nearName);
    const std::u32string wanted = text::DecodeUtf8(wantedName).value_or(U"");
    // The length test comes first because size() - 4 is unsigned and would wrap around on a
    // shorter name. The ending is compared in the form FoldName gives it, hence the odd-looking
    // literal. What is left without the ending must be the wanted name itself, so a different name
    // that merely ends in .txt gets no such advice.
    if (!near || near->size() <= 4 || text::FoldName(near->substr(near->size() - 4)) != U".тхт" ||
        text::FoldName(near->substr(0, near->size() - 4)) != text::FoldName(wanted))
        return {};
    // For a file "Тест.txt.txt" wanted as "Тест.txt", Explorer with hidden extensions shows
    // "Тест.txt". The user is told to type "Тест", the part before the first dot, because typing
    // the full name there would leave the doubled extension in place.
    return " Если Проводник не показывает расширения, этот файл виден в нём как " +
           Quoted(text::EncodeUtf8(near->substr(0, near->size() - 4))) + ": там введите имя " +
           Quoted(text::EncodeUtf8(wanted.substr(0, wanted.find(U'.')))) + ".";
#else
    (void)nearName;
    (void)wantedName;
    return {};
#endif
}

// A data file that can't be opened: what the program says, and what to do.
Words NotOpenedWords(const Finding& finding, const Given& v) {
    namespace fs = std::filesystem;
    // The layout of the values: Numbers holds the error number, the file type, whether this is the
    // file the program stops at, the kind of advice, and from index 4 on a reason for each similar
    // name. Texts holds the folder, the file's path, another folder whose meaning depends on the
    // advice, and from index 3 on pairs of a similar name and its extension.
    const auto type = static_cast<fs::file_type>(v.Number(1));
    const auto advice = static_cast<Opening>(v.Number(3));
    const std::string message = Quoted(ProgramMessage(static_cast<int>(v.Number(0))));
    const std::string name = Quoted(finding.File);
    const std::string& folder = v.Text(0);
    const std::string& path = v.Text(1);
    const std::string& sub = v.Text(2);
    Words words;
    std::string& what = words.What;
    std::string& todo = words.ToDo;
    // Something that isn't a file gets complete advice here, worded separately for a folder and
    // for the other types: a folder can be renamed, while a pipe or a device is to be removed.
    // This is tested before the error number, which would describe it less exactly.
    if (advice == Opening::NotAFile) {
        what = "под этим именем в папке лежит не файл, а " + NotAFile(type) +
               "; программа скажет " + message;
        todo = type == fs::file_type::directory
                   ? "Переименуйте папку " + name +
                         " или уберите её отсюда и положите на её "
                         "место файл " +
                         name + " с текстами."
                   : "Уберите " + name +
                         " (это не файл с текстом) и положите на его место "
                         "файл " +
                         name + " с текстами.";
    } else if (v.Number(0) == 2) {
        what = "файла нет в папке " + Quoted(folder) + "; программа скажет " + message;
    } else {
        what = "файл не открывается; программа скажет " + message;
    }
    // The program reports the file that it fails on first. For that one the sentence adds that the
    // window opens without tasks; for a later one it says that its message comes after the earlier
    // file's, so the user isn't puzzled by seeing another name.
    what += v.Number(2) != 0 ? " и откроет окно без заданий."
                             : " (о нём — после того файла, что отсутствует раньше).";
    // Similar names and the advice below concern a file that is absent or closed to reading, so
    // nothing more is added when the name is taken by something else.
    if (advice == Opening::NotAFile) return words;
    // Worded calls this function with at least four numbers, which keeps this unsigned subtraction
    // from wrapping around. With six numbers there are two similar names: Texts 3 and 4 with the
    // reason in Numbers 4, then Texts 5 and 6 with the reason in Numbers 5.
    const std::size_t nearCount = v.With.Numbers.size() - 4;
    for (std::size_t k = 0; k < nearCount; ++k) {
        words.Details.push_back(
            "рядом есть " + Quoted(v.Text(3 + 2 * k)) + ": " +
            NearWords(static_cast<NearName>(v.Number(4 + k)), v.Text(4 + 2 * k)));
    }
    // The first similar name is the one the advice refers to, so the best candidate should lead
    // the list. It is empty if there is none, and the branches that use it need at least one.
    const std::string& nearName = v.Text(3);
    switch (advice) {
        // Already handled by the early return above; the label stays so that the switch names
        // every kind of advice.
        case Opening::NotAFile:
            break;
        case Opening::NearDocument:
            // A document renamed would still be a document: it is saved as text instead.
            todo = "Откройте " + Quoted(nearName) +
                   " в его редакторе (Word, LibreOffice) и сохраните как простой текст: "
                   "«Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка "
                   "«Кириллица (Windows)», имя " +
                   name + ".";
            break;
        case Opening::NearName:
            todo = "Переименуйте " + Quoted(nearName) + " в " + name +
                   " (буквы и расширение — точно так)." + InExplorer(nearName, finding.File);
            break;
        case Opening::Subfolder:
            words.Details.push_back("файл " + name + " есть во вложенной папке " + Quoted(sub) +
                                    ": программа ищет файлы прямо в папке, откуда её запускают, "
                                    "а не в папках внутри неё");
            todo = "Запускайте программу из папки " + Quoted(sub) +
                   " (или переложите файлы оттуда сюда).";
            // A window offers dragging the folder onto the checker's icon. A console gets the same
            // step as a command, and the sentence then ends in a colon because the command is
            // printed below it.
            if (finding.ReadIn == Reader::Window) {
                todo += " Чтобы проверить ту папку, перетащите её на значок matchtest-check.exe.";
            } else {
                todo += " Проверить ту папку:";
                words.Commands.push_back(CheckerCommand() + " " + CommandPath(sub));
            }
            break;
        case Opening::ReadRight:
#ifdef _WIN32
            todo = "Дайте право на чтение: в свойствах файла " + Quoted(path) +
                   " (вкладка «Безопасность») разрешите «Чтение» — или скопируйте файл заново, "
                   "уже своим.";
#else
            // The sentence and the command belong together: the text ends with a colon and the
            // chmod line follows. ShellPath prepares the path for a shell, so a path must not be
            // joined to a command without it.
            words.Commands.push_back("chmod a+r " + ShellPath(path));
            todo = "Дайте право на чтение файла:";
#endif
            break;
        case Opening::EnterWayRight:
            // Here Texts[2] is not a subfolder but a folder on the way to the test's folder. To
            // pass through a folder the execute right alone is enough, so reading isn't requested.
            words.Commands.push_back("chmod a+x " + ShellPath(sub));
            todo = "Программе нельзя заходить в папку " + Quoted(sub) +
                   ", в которой лежит папка теста: дайте право заходить в неё:";
            break;
        case Opening::EnterRight:
            // The test's own folder needs both rights: execute to reach the files inside it and
            // read to list them.
            words.Commands.push_back("chmod a+rx " + ShellPath(folder));
            todo = "Программе нельзя заходить в папку " + Quoted(folder) +
                   ": дайте право её читать и заходить в неё:";
            break;
        case Opening::PutFile:
            todo = "Положите в папку файл " + name +
                   " (имя — русскими буквами, как здесь, с расширением .txt).";
            break;
    }
    return words;
}

}  // namespace

// Any level other than Error is worded as a note, so a new severity would appear as "К сведению"
// until it gets a word here.
std::string SeverityWord(Severity level) {
    return level == Severity::Error ? "Ошибка" : "К сведению";
}

// Makes the text of one finding. The switch fills Words directly or takes them from a helper; a
// helper that needs an optional part of the values runs only if that part is there, and otherwise
// the words stay empty. The finding isn't changed, so wording it twice gives the same text.
Words Worded(const Finding& finding) {
    const Given v{finding.With};
    // A finding that isn't about a data file has no kind, and Questions merely stands in so that
    // the cases have a value to use. A message whose words depend on the kind must therefore set
    // it.
    const FileKind kind = finding.Kind.value_or(FileKind::Questions);
    // A copy with default contents if the finding has no encoding, so the cases below can read its
    // fields without testing first. Where the difference matters, as for TwoReadings, the optional
    // itself is tested.
    const FileEncoding coding = finding.With.Coding.value_or(FileEncoding{});
    Words words;
    switch (finding.Says) {
        case Message::Headers: {
            const std::string entries = Entries(kind);
            words.What = "это заголовки, а не " + entries + " (например, " + Quoted(v.Text(0)) +
                         "): заголовков в файле не бывает, программа читает каждую строку как "
                         "запись, так что " +
                         entries + " после первого заголовка стоят не в своих заданиях.";
            words.ToDo = "Удалите эти строки: в файле только " + entries + ", подряд (" +
                         Expected(kind) + ").";
            break;
        }
        case Message::Ampersand:
            words.What =
                "в тексте одиночный знак «&»: в окне он не виден и подчёркивает следующую "
                "букву.";
            words.ToDo = "Чтобы показать «&», напишите «&&».";
            break;
        // The messages ending in Rest cover the remaining lines after one finding has been
        // explained in full. They say "То же, что выше", so they make sense only if they are
        // printed below that finding.
        case Message::AmpersandsRest:
            words.What = "и в этих строках одиночный «&» не будет виден.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::SameOptions:
            words.What = "у задания " + v.Count(0) + " одинаковые варианты " + Quoted(v.Text(0)) +
                         ": в списке их не различить.";
            words.ToDo = "Сделайте варианты задания разными.";
            break;
        case Message::ExtraWithText: {
            // Numbers are the count of lines read, the count of extra ones, whether that count is
            // just a lower bound, the first extra line with text, and whether these are shifted
            // entries. {15, 3, 1, 17, 0} reads "(15): ещё 3+, первая с текстом — строка 17".
            const std::string count = v.Count(1) + (v.Number(2) != 0 ? "+" : "");
            words.What = "в файле больше строк, чем читает программа (" + v.Count(0) + "): ещё " +
                         count + ", первая с текстом — строка " + v.Count(3) +
                         "; программа их не увидит.";
            // If lines further up pushed these entries down, removing the entries would lose real
            // texts, so the advice is to delete the lines above instead. Otherwise it asks first
            // whether an entry was split, and suggests deletion last.
            words.ToDo =
                v.Number(4) != 0
                    ? "Это записи, сдвинутые вниз лишними строками выше (о них сказано выше): "
                      "удалите те, и эти встанут на свои места."
                    : "Если это часть теста, где-то выше текст разбит на лишние строки — каждая "
                      "запись должна занимать одну строку (" +
                          Expected(kind) + "); иначе удалите лишние строки.";
            break;
        }
        case Message::ExtraBlank:
            words.What =
                "в конце файла " + v.Count(0) + (v.Number(1) != 0 ? "+" : "") + " " +
                text::Plural(v.Number(0), "пустая строка", "пустые строки", "пустых строк") +
                "; программа их не читает, это не мешает.";
            break;
        // Texts[0] is the font that the program's window uses and Texts[1] the one measured with
        // instead. Both are named because the other fit findings were made with the second and may
        // differ on a machine that has the first.
        case Message::FontMissing:
            words.What = "шрифта " + Quoted(v.Text(0)) +
                         ", которым окно программы показывает тексты, на этой машине нет: тексты "
                         "измерены шрифтом " +
                         Quoted(v.Text(1)) + ", а у него другие ширины знаков. На машине с " +
                         Quoted(v.Text(0)) +
                         " тексты около края поля могут помещаться иначе, чем сказано здесь.";
#ifndef _WIN32
            words.ToDo =
                "Чтобы проверка мерила так, как покажет окно у учеников, установите "
                "шрифт (в Debian и Ubuntu — пакет fonts-liberation):";
            words.Commands = {"sudo apt install fonts-liberation"};
#endif
            break;
        case Message::Document:
            words = DocumentWords(static_cast<Container>(v.Number(0)), finding.File);
            break;
        case Message::ShiftedLetters: {
            const std::string from = v.Count(0);
            words.What = "буквы пунктов сдвинуты: в строке " + from + " стоит " +
                         LetterWords(v.Number(2)) + " вместо " + LetterWords(v.Number(3)) +
                         ", и так до строки " + v.Count(1) + ". Похоже, " +
                         (v.Number(4) != 0 ? "до строки " + from + " пропущен пункт"
                                           : "до строки " + from + " есть лишняя строка") +
                         ": все пункты после него стоят не в своих заданиях.";
            // A missing item belongs exactly where the shift begins, so its place is that of the
            // first shifted line. An extra line is somewhere above, and the advice can give no
            // more than the direction.
            words.ToDo = v.Number(4) != 0 ? "Впишите пропущенный пункт: его место — " +
                                                LineWhere(kind, static_cast<int>(v.Number(0))) + "."
                                          : "Удалите лишнюю строку выше строки " + from + ".";
            break;
        }
        case Message::WrongLetter: {
            const std::string want = LetterWords(v.Number(0));
            // Numbers[1] is the item letter that stands there, or 0 if the line doesn't begin with
            // one. In the second case no cause is suggested, and the quoted beginning of the line
            // has to be enough.
            std::string why;
            if (v.Number(1) != 0) {
                why = " Здесь стоит буква " +
                      std::string(text::ItemLetter(static_cast<int>(v.Number(1)))) +
                      ": похоже, выше строка пропущена или лишняя, или пункты перепутаны.";
            }
            // An assignment, not an addition: a Latin letter that looks like the right one
            // explains the finding by itself, and the guess about skipped or swapped lines would
            // mislead.
            if (v.Number(2) != 0) why = " Первая буква здесь латинская, а нужна русская.";
            words.What =
                "пункт начинается не с буквы " + want + ", а с " + Quoted(v.Text(0)) + "." + why;
            words.ToDo = "Начните строку с " + want +
                         " (русская заглавная буква, скобка, пробел): буква пункта видна только "
                         "из текста.";
            break;
        }
        case Message::WrongLettersRest:
            words.What = "и эти пункты начинаются не со своей буквы.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::Control:
            words.What = "в тексте управляющий знак " + ControlName(v.Number(0)) + " (байт " +
                         v.Count(0) + ", " + v.Count(1) +
                         "-й знак строки): в окне на его месте будет квадратик или пустое место. "
                         "Текст: " +
                         Quoted(v.Text(0)) + ".";
            // The position counts from 1. At position 1 nothing stands before the character, so
            // there is no text to quote as a landmark; elsewhere Texts[1] tells where to put the
            // cursor, since the character itself may be invisible in an editor.
            words.ToDo = v.Number(1) == 1
                             ? "Удалите этот знак: он стоит в самом начале строки."
                             : "Удалите этот знак: он стоит сразу после " + Quoted(v.Text(1)) +
                                   " (в редакторе он может быть не виден).";
            break;
        case Message::ControlsRest:
            words.What = "и в этих строках управляющие знаки, которые окно покажет квадратиками.";
            words.ToDo = "То же, что выше.";
            break;
        // The effect is worded by kind, because options are shown in a choice field and its list,
        // while tasks and items are shown in labels that advance to the next tab stop.
        case Message::Tab:
            words.What = "в тексте знак табуляции (Tab, " + v.Count(0) + "-й знак строки): " +
                         (kind == FileKind::Variants
                              ? "в поле выбора и в списке он покажется не пробелом, а пропуском "
                                "другой ширины или квадратиком, смотря по системе"
                              : "окно покажет его не пробелом, а пропуском до следующей позиции "
                                "табуляции (до восьми знаков шириной)") +
                         ". Текст: " + Quoted(v.Text(0)) + ".";
            words.ToDo = "Замените знаки табуляции в этой строке пробелами.";
            break;
        case Message::OptionTight:
        case Message::OptionNearlyFit:
        case Message::OptionTooWide:
            // OptionWords reads Fit without a test. A finding without a measurement gives empty
            // words here instead of undefined behaviour, and the label messages below are guarded
            // in the same way.
            if (finding.With.Fit) words = OptionWords(finding.Says, v);
            break;
        case Message::LabelTight:
        case Message::LabelNearlyFit:
        case Message::LabelTooBig:
            if (finding.With.Fit) words = LabelWords(finding.Says, kind, v);
            break;
        case Message::TabsRest:
            words.What = "и в этих строках есть знаки табуляции.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::CtrlZ:
            words.What =
                "в строке стоит знак Ctrl-Z (байт 26): запись кончается на нём, всё, что "
                "после него в этой строке, программа пропустит. Останется: " +
                Quoted(v.Text(0)) + ".";
            words.ToDo = "Удалите этот знак (в редакторе он виден как «→», «^Z» или «SUB»).";
            break;
        case Message::CtrlZRest:
            words.What = "и в этих строках знак Ctrl-Z обрывает запись.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::LoneCr: {
            const bool one = v.Number(0) == 1;
            words.What = "в строке " + std::string(one ? "одиночный знак CR" : "знаки CR") +
                         " (байт 13) не перед концом строки: программа выбросит " +
                         (one ? "его" : "их") +
                         ", и текст по обе стороны сольётся: " + Quoted(v.Text(0)) + ".";
            words.ToDo = "Удалите этот знак или замените его пробелом.";
            break;
        }
        case Message::LoneCrsRest:
            words.What = "и в этих строках одиночные знаки CR будут выброшены.";
            words.ToDo = "То же, что выше.";
            break;
        case Message::CrLineEnds:
            words.What =
                "строки файла разделены одним знаком CR (так сохраняли старые Mac), а программа "
                "делит строки по LF: она увидит одну длинную строку, склеенную из всех (в ней " +
                v.Count(0) + " " + text::Plural(v.Number(0), "знак", "знака", "знаков") + " CR).";
            break;
        case Message::Utf16File:
            // The mark is the character U+FEFF written in the file's byte order: the low byte
            // first gives FF FE, the high byte first FE FF. The bytes are shown so that the user
            // can find them in a hex view.
            words.What = "файл сохранён в кодировке UTF-16 (в начале метка " +
                         std::string(coding.In == Encoding::Utf16Le ? "FF FE" : "FE FF") +
                         "), а программа читает Windows-1251: в окне будут непонятные знаки. "
                         "Остальные проверки этого файла пропущены.";
            break;
        case Message::OtherCodePage:
            // Alike names a second code page in which the letters of this file have the same
            // codes. Both names are given, since the file can't show which was used and either
            // conversion yields the same letters.
            words.What =
                std::string(
                    "файл, судя по частоте русских букв и их сочетаний, сохранён в "
                    "кодировке ") +
                NameOf(coding.In) +
                (coding.Guess.Alike ? std::string(" или ") + NameOf(*coding.Guess.Alike) +
                                          " (буквы этого файла в них одни и те же)"
                                    : std::string()) +
                ", а программа читает Windows-1251: русские буквы в окне будут другими "
                "буквами и знаками. Остальное в этом файле будет проверено, когда он будет в "
                "Windows-1251.";
            words.Details = Examples(v);
            break;
        case Message::LettersRestorable:
            // The damage happened in two steps: text in the code page Via was read as another one,
            // and the result was saved as UTF-8. ViaCp1251 tells which wrong reading it was, and
            // with it what the user sees in an editor now: other Cyrillic letters and signs, or
            // accented Latin ones such as «Ð».
            words.What =
                std::string(coding.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                       : "файл сохранён") +
                " в кодировке UTF-8, но русские буквы в нём испорчены ещё до того: "
                "текст в " +
                (coding.Via ? NameOf(*coding.Via) : "") +
                (coding.ViaCp1251
                     ? std::string(" прочитали как Windows-1251 и так сохранили, и в редакторе "
                                   "вместо русских букв видны другие буквы и знаки.")
                     : std::string(" прочитали как западноевропейский (Latin-1 или "
                                   "Windows-1252) и так сохранили, и в редакторе вместо "
                                   "русских букв видны знаки вроде «Ð», «Ã», «Ï».")) +
                " Буквы можно вернуть. Остальное в этом файле будет проверено, когда он будет "
                "в "
                "Windows-1251.";
            words.Details = Examples(v);
            break;
        case Message::NullBytes:
            words.What =
                "в тексте есть нулевые байты: это не простой текст (или текст в UTF-16 без "
                "метки), и в окне они покажутся пустыми местами или непонятными знаками.";
            words.ToDo = "Сохраните файл как обычный текст в кодировке Windows-1251 (см. " +
                         GuidePath() + ").";
            break;
        case Message::LostLetters:
            // Different letters have all become the same sign, so nothing in the file tells them
            // apart any more. That is why the advice is an older copy or retyping, and no
            // conversion is suggested.
            words.What =
                "вместо русских букв здесь знаки «?» (или «�»), по одному на букву: файл "
                "сохранил редактор, в кодировке которого нет русских букв, и они потеряны — "
                "вернуть их из этого файла нельзя. Например, строка " +
                v.Count(0) + ": " + Quoted(v.Text(0)) + ".";
            // The conditional line sits inside one expression. The line before it ends with a plus
            // and so does the line itself, so the expression is complete with it and without it;
            // an edit has to keep both.
            words.ToDo = std::string(
                             "Возьмите тексты из прежней копии файла или наберите их "
                             "заново и сохраните файл в кодировке Windows-1251") +
#ifdef _WIN32
                         " (в Блокноте: «Файл → Сохранить как», «Кодировка: ANSI»)" +
#endif
                         " (см. " + GuidePath() + ").";
            break;
        case Message::LostMarks:
            words.What =
                "здесь знак «?» стоит там, где должны быть кавычки «», тире или знак №: так их "
                "оставляет редактор, который не смог сохранить эти знаки в своей кодировке. "
                "Например, строка " +
                v.Count(0) + ": " + Quoted(v.Text(0)) + ".";
            words.ToDo =
                "Поставьте на место «?» нужные знаки и сохраните файл в кодировке Windows-1251 "
                "(см. " +
                GuidePath() + ").";
            break;
        case Message::Utf8File:
            words.What =
                std::string(coding.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                       : "файл сохранён") +
                " в кодировке UTF-8, а программа читает Windows-1251: русские "
                "буквы будут непонятными знаками. Остальное в этом файле будет проверено, "
                "когда он будет в Windows-1251.";
            words.Details = Examples(v);
            break;
        // Just some of the lines are in UTF-8. Converting the whole file from one encoding would
        // spoil the rest, so the advice is to retype these lines.
        case Message::Utf8Lines:
            words.What =
                "эти строки в кодировке UTF-8, а остальные в Windows-1251: русские буквы в них "
                "будут непонятными знаками.";
            words.ToDo =
                "Наберите эти строки заново в редакторе, который сохраняет файл в Windows-1251.";
            break;
        case Message::ByteOrderMark:
            // The three bytes of the mark, EF BB BF, are the characters «п», «»» and «ї» in
            // Windows-1251, which is what the window shows in front of the first entry.
            words.What =
                "файл начинается с метки UTF-8 (байты EF BB BF): в окне строка начнётся со знаков "
                "«п»ї».";
            break;
        case Message::BlankSeparators:
            words.What =
                "пустые строки между записями: программа не пропускает пустые строки, а читает "
                "каждую как запись, так что всё, что ниже первой из них, сдвинуто вниз, а " +
                v.Count(0) + " " + text::Plural(v.Number(0), "строка", "строки", "строк") +
                " с текстом ушли за последнюю строку, которую она читает (" + v.Count(1) + ").";
            words.ToDo =
                "Удалите пустые строки между записями: записи идут подряд, без пустых строк (" +
                Expected(kind) + ").";
            // Groups the blank lines by the task whose place they take. ByTask maps a line to its
            // entry, so the finding should list just lines within those that the program reads.
            words.Details = ByTask(kind, finding.Lines);
            break;
        case Message::Missing: {
            const long long present = v.Number(0);
            words.Details = ByTask(kind, finding.Lines);
            words.ToDo = "Допишите недостающие строки (" + Expected(kind) + ").";
            // An empty file has no texts to compare, so both the hint about a line lost in the
            // middle and the table of tasks are left out, and the list of missing lines is the
            // whole detail.
            if (present > 0) {
                // A line lost in the middle shifts every later entry: appended at the end, the
                // missing lines would leave them shifted.
                words.ToDo +=
                    " Пропущенная строка может быть где угодно, не обязательно в конце: тогда "
                    "все записи после неё стоят на строку выше, чем надо, в чужих заданиях. "
                    "Найдите по заданиям выше, с какого места тексты перестают подходить друг "
                    "к другу, и впишите пропущенное там.";
                const std::vector<std::string> tasks = TasksAtAGlance(v, 2);
                // Appended after the list from ByTask, so the reader first sees which entries are
                // missing and then the table for finding the place where the texts stop matching.
                words.Details.insert(words.Details.end(), tasks.begin(), tasks.end());
            }
            words.What = (present == 0 ? std::string("файл пустой")
                                       : "в файле " + v.Count(0) + " " +
                                             text::Plural(present, "строка", "строки", "строк")) +
                         ", а программа читает " + v.Count(1) +
                         ": этих строк нет, и пустыми останутся " + Entries(kind) + ":";
            break;
        }
        case Message::Empty:
            words.What = kind == FileKind::Questions
                             ? "пустые строки: у этих заданий не будет текста:"
                         : kind == FileKind::Items
                             ? "у этих пунктов нет текста (пустая строка или только буква):"
                             : "пустые строки: эти варианты в списке будут пустыми:";
            words.ToDo = "Впишите тексты в эти строки.";
            words.Details = ByTask(kind, finding.Lines);
            break;
        case Message::ItemsOptionsSwapped:
            words = ItemsOptionsWords(v);
            break;
        case Message::FilesSwapped:
            // FilesSwappedWords reads the first and last file of the renaming order, so it needs a
            // count above zero. Without files the words stay empty.
            if (v.Number(0) > 0) words = FilesSwappedWords(v);
            break;
        case Message::ReadFailed:
            words.What = "файл не дочитывается: на этой строке чтение прервалось с ошибкой " +
                         Quoted(ProgramMessage(static_cast<int>(v.Number(0)))) +
                         ", и программа покажет её.";
            words.ToDo =
                "Скопируйте файл заново (с другого носителя) и запустите проверку ещё раз.";
            break;
        case Message::NotOpened:
            // The first four numbers are the fixed part of the layout, and the number of similar
            // names is computed by subtracting them from the size. A shorter list must not get
            // through.
            if (finding.With.Numbers.size() >= 4) words = NotOpenedWords(finding, v);
            break;
        case Message::Description:
            if (finding.With.Described) {
                words = make::Worded(*finding.With.Described);
                // A set flag means that the description itself can't be made into a test, so a
                // comparison is impossible. The maker's own sentence then becomes the second half
                // of a longer one and loses its capital, while its details and advice are kept.
                if (v.Number(0) != 0) {
                    words.What = "описание не собирается в тест, и сравнить с ним нельзя: " +
                                 text::LowerFirst(words.What);
                }
            }
            break;
        case Message::LineChanged:
        case Message::LineLacking:
        case Message::LineExtra: {
            // An empty line would appear as a pair of quotes with nothing between them, so it is
            // spelled out. The flags are Numbers[1] for the file's line and Numbers[2] for the
            // description's, with the texts in Texts[0] and Texts[1]: shown(1, 0) is the file's
            // side, shown(2, 1) the description's.
            const auto shown = [&](std::size_t empty, std::size_t text) {
                return v.Number(empty) != 0 ? std::string("(пустая строка)") : Quoted(v.Text(text));
            };
            // Where an entry of the description comes from: "строка 12 описания, ответ".
            const std::string from = "строка " + v.Count(0) + " описания, " + v.Text(2);
            // Tells whether the lines underneath are displaced by this one. A lacking line moves
            // them up and an extra one moves them down, so correcting this single place puts them
            // right; a changed line displaces nothing, and its branch ignores the flag.
            const bool below = v.Number(3) != 0;
            if (finding.Says == Message::LineChanged) {
                words.What = "строка не та, что в описании: здесь " + shown(1, 0) +
                             ", а в описании " + shown(2, 1) + " (" + from + ").";
                words.ToDo = "Исправьте строку по описанию (или описание, если верна строка).";
            } else if (finding.Says == Message::LineLacking) {
                words.What = "здесь нет строки описания " + shown(2, 1) + " (" + from + ")" +
                             (below ? ": всё, что ниже, стоит на строку выше, чем надо." : ".");
                words.ToDo = "Впишите эту строку на её место.";
            } else {
                words.What = "этой строки нет в описании: " + shown(1, 0) +
                             (below ? "; всё, что ниже, стоит на строку ниже, чем надо." : ".");
                words.ToDo = "Удалите эту строку (или допишите её в описание).";
            }
            break;
        }
        case Message::DiffersFromDescription:
            words.What = "тест отличается от описания " + Quoted(v.Text(0)) + " в " + v.Count(0) +
                         " " + text::Plural(v.Number(0), "строке", "строках", "строках") + ".";
            if (finding.ReadIn == Reader::Window) {
                words.ToDo =
                    "Если верно описание, соберите тест по нему заново: перетащите файл описания "
                    "на значок matchtest-make.exe (прежние файлы теста при этом будут заменены).";
            } else {
                words.ToDo =
                    "Если верно описание, соберите тест по нему заново (файлы теста будут "
                    "заменены):";
                // The command needs --force because the test's files are already there and will be
                // replaced, as the sentence before it warns. Texts[1] and Texts[2] are the paths
                // passed to the maker, while Texts[0] is the name shown to the reader.
                words.Commands = {ToolCommand("matchtest-make") + " --force " +
                                  CommandPath(v.Text(1)) + " " + CommandPath(v.Text(2))};
            }
            break;
        case Message::NotDescribable: {
            // Two readings are the teacher's to choose, with the checker's report to compare
            // them.
            const fs::path& folder = finding.With.Folder;
            if (coding.Or) {
                words.What = std::string("буквы файла читаются по-разному в кодировках ") +
                             NameOf(coding.In) + " и " + NameOf(*coding.Or) +
                             ", и по ним не сказать, в какой он.";
            } else {
                // Via is preferred when present: it is the code page the letters were first
                // written in, which says more about the damage than the encoding the file was
                // saved in afterwards.
                words.What = std::string("файл не в кодировке Windows-1251 (похоже, ") +
                             NameOf(coding.Via ? *coding.Via : coding.In) +
                             "), и программа покажет его тексты непонятными знаками.";
            }
            // With the flag unset the finding consists of the explanation alone. This break leaves
            // the switch, not the function, so the common ending below still runs.
            if (v.Number(0) == 0) break;
            if (finding.ReadIn == Reader::Window) {
                words.ToDo = coding.Or ? "сначала проверьте тест: перетащите его папку на значок "
                                         "matchtest-check.exe, и проверка покажет оба прочтения."
                                       : "сначала перекодируйте файлы: перетащите папку теста на "
                                         "значок matchtest-check.exe, и проверка скажет, как.";
            } else if (coding.Or) {
                words.ToDo =
                    "сначала проверьте тест: проверка покажет оба прочтения и команды, которые "
                    "перекодируют файлы:";
                // The current folder is left out of the command, since the checker is then run
                // without an argument. Any other folder is turned into UTF-8 and prepared by
                // CommandPath before it is joined to the line.
                words.Commands = {CheckerCommand() +
                                  (folder == fs::path(".")
                                       ? std::string()
                                       : " " + CommandPath(tool::Utf8Of(folder)))};
            } else {
                words.ToDo = "сначала перекодируйте файлы:";
                words.Commands = {FixCommand(folder)};
            }
            break;
        }
        case Message::EmptyEntry:
        case Message::BlankEdges:
        case Message::NullInEntry: {
            // The three messages are worded from the same noun. All three nouns are masculine, so
            // one set of endings fits: "пустой", "содержит нулевой байт".
            const std::string what = kind == FileKind::Questions ? "текст задания"
                                     : kind == FileKind::Items   ? "пункт"
                                                                 : "вариант";
            if (finding.Says == Message::EmptyEntry) {
                words.What = what + " пустой: в описании у каждого текста есть текст.";
                words.ToDo = "Впишите текст в эту строку.";
            } else if (finding.Says == Message::BlankEdges) {
                words.What = what +
                             " начинается или кончается пробелом: описание отбрасывает пробелы по "
                             "краям, и собранный снова тест их потеряет.";
                words.ToDo = "Уберите пробелы в начале и в конце строки.";
            } else {
                words.What = what + " содержит нулевой байт.";
                words.ToDo = "Удалите его.";
            }
            break;
        }
        case Message::SameOptionAbove:
            words.What = "вариант такой же, как в строке " + v.Count(0) +
                         ": в описании одинаковые варианты — это один ответ.";
            words.ToDo = "Сделайте варианты задания разными.";
            break;
        case Message::NoItemLetter: {
            const std::string letter =
                std::string(text::ItemLetter(static_cast<int>(v.Number(0)))) + ") ";
            words.What = "пункт не начинается со своей буквы «" + letter +
                         "», а тест, собранный по описанию, начинает с неё каждый пункт.";
            words.ToDo = "Начните строку с «" + letter + "».";
            break;
        }
        // The separator in a description is the sign with a blank on both sides. Removing one of
        // the blanks is enough to make it ordinary text, which is why the advice doesn't forbid
        // the sign.
        case Message::EqualsInItem:
            words.What = "в пункте есть « = », а в описании так отделяется ответ от пункта.";
            words.ToDo = "Напишите в пункте «=» без пробела с одной стороны или другими словами.";
            break;
        case Message::SameItemAbove:
            words.What = "пункт такой же, как в строке " + v.Count(0) + ".";
            words.ToDo = "Сделайте пункты задания разными.";
            break;
        case Message::TwoReadings:
            // Both conditions are needed: TwoReadingsWords dereferences the encoding and its
            // second reading. If either is absent, the words stay empty.
            if (finding.With.Coding && finding.With.Coding->Or)
                words = TwoReadingsWords(v, finding.ReadIn);
            break;
    }
    if (finding.With.Fix) FixWords(words, finding.With, finding.ReadIn);
    return words;
}

}  // namespace check

// The words of the test maker's findings on a description and on its fitting to the key,
// which a check::Finding carries whole (Message::Description).
namespace make {

namespace {

using text::Plural;
using tool::Quoted;

// A text of the description as a message quotes it: cut to `width` characters.
std::string Excerpt(const std::string& utf8, std::size_t width = 60) {
    // Shortens first and quotes afterwards, so a long text still has its closing quote.
    return Quoted(text::Shorten(utf8, width));
}

// A plain list in the given order, "3, 7, 8", with no merging into ranges. An empty vector gives
// an empty string, so callers that may have no lines test for it or avoid the sentence.
std::string Numbers(const std::vector<int>& lines) {
    std::string out;
    for (const int line : lines) out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

// Takes the Russian forms for 1, for 2 to 4 and for 5 and more: "1 пункт", "3 пункта", "5
// пунктов". The caller chooses the grammatical case, so the same noun is passed with other endings
// after "не хватает" or "добавьте".
std::string CountOf(long long count, const char* one, const char* few, const char* many) {
    return std::to_string(count) + " " + text::Plural(count, one, few, many);
}

std::string Hex(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return hex;
}

const char* const SaveAs =
    "Сохраните описание в кодировке UTF-8 или Windows-1251 (в Блокноте: «Сохранить как…», "
    "кодировка «UTF-8»).";

// Gives the code beside each character, "знак «−» (U+2212)", because many of them look like an
// ordinary sign and can't be told apart by eye.
std::string Missing(const std::u32string& codes) {
    std::string list;
    for (const char32_t code : codes) {
        list += (list.empty() ? "" : ", ") + std::string("знак ") +
                Quoted(text::EncodeUtf8(std::u32string(1, code))) + " (" + Hex(code) + ")";
    }
    return list;
}

// How two answers that look alike differ, in words.
std::string DifferenceName(Difference difference) {
    switch (difference) {
        case Difference::LatinLetter:
            return "латинская буква вместо русской";
        case Difference::UkrainianI:
            return "«і» или «i» вместо «и»";
        case Difference::Yo:
            return "«ё» вместо «е»";
        case Difference::DoubledBlank:
            return "два пробела подряд";
        case Difference::NoBreakSpace:
            return "неразрывный пробел";
        case Difference::Tab:
            return "табуляция вместо пробела";
    }
    return {};
}

// An answer with what makes it look like another shown: a Latin letter among Cyrillic ones,
// "і", a no-break space, a tab and a doubled blank in brackets.
std::string Marked(const std::string& utf8) {
    const auto codes = text::DecodeUtf8(utf8);
    // Text that isn't valid UTF-8 can't be examined by character, so it is quoted unchanged.
    if (!codes) return Quoted(utf8);
    // A Latin letter is suspicious only beside Cyrillic ones. An answer entirely in Latin, such as
    // "kg", keeps its plain look, while "сила" typed with a Latin first letter becomes "[лат.
    // c]ила".
    const bool cyrillic = std::any_of(codes->begin(), codes->end(),
                                      [](char32_t c) { return c >= 0x400 && c < 0x500; });
    std::u32string out;
    for (std::size_t i = 0; i < codes->size(); ++i) {
        const char32_t code = (*codes)[i];
        const bool latin = (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z');
        if (latin && cyrillic) {
            // The order of the branches matters. A Latin "i" among Cyrillic letters is caught
            // here, and just the Cyrillic «і» reaches the next branch. In the same way a no-break
            // space and a tab are named before the test for blanks in a row.
            out.append(U"[лат. ").append(1, code).append(U"]");
        } else if (code == U'і' || code == U'І') {
            out.append(U"[").append(1, code).append(U"]");
        } else if (code == U'\u00A0') {
            out += U"[неразрывный пробел]";
        } else if (code == U'\t') {
            out += U"[табуляция]";
        } else if (IsBlank(code) && i + 1 < codes->size() && IsBlank((*codes)[i + 1])) {
            // IsBlank lets the branch start, but the run counts ordinary spaces alone. A space
            // followed by a no-break space gives a run of 1: the space is copied as it is, and the
            // next turn of the loop names the other character.
            std::size_t run = i;
            while (run < codes->size() && (*codes)[run] == U' ') ++run;
            if (run - i >= 2) {
                // The count is built in UTF-8 by CountOf, while the output here is UTF-32, so it
                // is decoded before it is appended.
                const auto count = text::DecodeUtf8(
                    CountOf(static_cast<long long>(run - i), "пробел", "пробела", "пробелов"));
                out.append(U"[").append(count.value_or(U"")).append(U"]");
                // The loop's own increment then lands on the first character after the run. For "а
                // б" with two spaces the run covers indexes 1 and 2, `run` is 3, i becomes 2 and
                // the next turn reads "б" at 3.
                i = run - 1;
            } else {
                out += code;
            }
        } else {
            out += code;
        }
    }
    return Quoted(text::EncodeUtf8(out));
}

// A kind of task in words: "2 ответа — к 3 и 2 пунктам, без лишних вариантов".
std::string KindName(const std::vector<int>& kind) {
    std::vector<int> right;
    int wrong = 0;
    // A kind is a list with one number per option: how many items it answers. Zero marks an option
    // that answers none. {3, 2, 0} becomes "2 ответа — к 3 и 2 пунктам, и 1 лишний вариант".
    for (const int count : kind) {
        if (count > 0) {
            right.push_back(count);
        } else {
            ++wrong;
        }
    }
    std::string name = CountOf(static_cast<int>(right.size()), "ответ", "ответа", "ответов");
    // A single answer has to serve the whole task, so the wording changes to "ко всем": {5} gives
    // "1 ответ — ко всем 5 пунктам, без лишних вариантов".
    if (right.size() == 1) {
        name += " — ко всем " + std::to_string(right.front()) + " пунктам";
    } else if (!right.empty()) {
        name += " — к ";
        for (std::size_t i = 0; i < right.size(); ++i) {
            name += i == 0 ? "" : i + 1 == right.size() ? " и " : ", ";
            name += std::to_string(right[i]);
        }
        name += " ";
        // The noun follows the last number in the list and agrees with that one: "к 3 и 2
        // пунктам", but "к 4 и 1 пункту".
        name += text::Plural(right.back(), "пункту", "пунктам", "пунктам");
    }
    name += wrong == 0
                ? ", без лишних вариантов"
                : ", и " + CountOf(wrong, "лишний вариант", "лишних варианта", "лишних вариантов");
    return name;
}

std::vector<std::string> KindDetails(const Finding& f) {
    std::vector<std::string> details;
    // The first part compares supply and demand: one line per kind of task, with how many the
    // description has, in which lines they begin, and how many places the test has for that kind.
    for (const KindRow& row : f.Kinds) {
        const int tasks = static_cast<int>(row.TaskLines.size());
        std::string line =
            KindName(row.Kind) + ": в описании " + CountOf(tasks, "задание", "задания", "заданий");
        if (!row.TaskLines.empty()) {
            line += " (" + std::string(tasks == 1 ? "строка " : "строки ") +
                    Numbers(row.TaskLines) + ")";
        }
        line += ", мест в тесте " + std::to_string(row.Places);
        // With 4 tasks for 2 places the line says "на 2 больше, чем мест"; with 1 task for 3
        // places it says "не хватает 2 заданий". A kind without places is worded separately, since
        // there the task has to be changed and not merely moved. Equal numbers are confirmed too,
        // so that the reader can skip the row.
        if (tasks > row.Places) {
            line += row.Places == 0
                        ? " — таких мест нет"
                        : " — на " + std::to_string(tasks - row.Places) + " больше, чем мест";
        } else if (tasks < row.Places) {
            line += " — не хватает " + CountOf(row.Places - tasks, "задания", "заданий", "заданий");
        } else {
            line += " — столько, сколько нужно";
        }
        details.push_back(std::move(line));
    }
    // The second part shows how the answers of certain tasks were counted. Items runs parallel to
    // Texts: the number at an index tells how many items have the answer at that index, so both
    // must have the same length.
    for (const TaskAnswers& task : f.Answers) {
        std::string line = "Ответы задания в строке " + std::to_string(task.Line) + ": ";
        for (std::size_t i = 0; i < task.Texts.size(); ++i) {
            line += (i == 0 ? "" : ", ") + Excerpt(task.Texts[i], 40) + " — " +
                    CountOf(task.Items[i], "пункт", "пункта", "пунктов");
        }
        details.push_back(line + ".");
        for (const TaskAnswers::Alike& alike : task.Alikes) {
            std::string how;
            for (const Difference d : alike.How)
                how += (how.empty() ? "" : ", ") + DifferenceName(d);
            // First and Second are indexes into the same task's Texts. Marked is used instead of
            // Excerpt because the difference is invisible in a plain quotation. The leading blanks
            // set the line under the task it belongs to.
            details.push_back("    " + Marked(task.Texts[static_cast<std::size_t>(alike.First)]) +
                              " и " + Marked(task.Texts[static_cast<std::size_t>(alike.Second)]) +
                              " выглядят одинаково, но это разные ответы (" + how + ").");
        }
    }
    return details;
}

std::string KindToDo(const Finding& f) {
    // Answers that merely look the same are counted as different ones and change the task's kind.
    // If there are such pairs, the advice begins with them, as writing them alike may already
    // settle the matter.
    const bool alike = std::any_of(f.Answers.begin(), f.Answers.end(),
                                   [](const TaskAnswers& t) { return !t.Alikes.empty(); });
    std::string todo;
    if (alike) {
        todo =
            "Напишите одинаково ответы, которые выглядят одинаково (буквы одной раскладки, "
            "один обычный пробел между словами). ";
    }
    // The sign of Count says what would make the tasks fit: 2 means adding two surplus options to
    // one of the listed tasks, -1 removing one. Zero means that no such simple change was found,
    // and the general advice at the end is given. A single line is worded without its number.
    if (f.Count > 0) {
        return todo + "Добавьте к одному из заданий в строках " + Numbers(f.Lines) + " " +
               (f.Count == 1 ? std::string("строку")
                             : CountOf(f.Count, "строку", "строки", "строк")) +
               " «Лишний вариант: …» — вариант, который не подходит ни к одному пункту.";
    }
    if (f.Count < 0) {
        return todo + "Уберите у одного из заданий в строках " + Numbers(f.Lines) + " " +
               (f.Count == -1 ? std::string("строку")
                              : CountOf(-f.Count, "строку", "строки", "строк")) +
               " «Лишний вариант: …».";
    }
    return todo +
           "Измените ответы заданий так, чтобы заданий каждого вида было столько, сколько мест "
           "этого вида (какие места есть — в " +
           check::GuidePath() + ", раздел «Какие задания нужны»).";
}

std::string ItemCountToDo(const Finding& f) {
    // The finding exists because the count is wrong, so a count within the limit means too few
    // items. Above the limit there are two guesses: Lines, if given, shows where the next task
    // seems to begin; without it a surplus option written as an item is assumed.
    if (f.Count <= quiz::PositionCount) return "Допишите пункты (строки «пункт = ответ») до пяти.";
    if (!f.Lines.empty()) {
        return "Похоже, со строки " + std::to_string(f.Lines.front()) +
               " начинается следующее задание: поставьте перед ней строку «Задание: текст "
               "задания».";
    }
    return "Оставьте пять пунктов; если лишняя строка — это вариант, не подходящий ни к одному "
           "пункту, напишите её как «Лишний вариант: …».";
}

std::string TaskCountWhat(const Finding& f) {
    std::string what = "в описании " + CountOf(f.Count, "задание", "задания", "заданий") +
                       ", а в тесте их ровно " + std::to_string(quiz::TaskCount) + ".";
    // The ordinal is written out and holds for a test of exactly 15 tasks, as does "пятнадцать" in
    // the function below. Both have to be changed along with quiz::TaskCount.
    if (f.Count > quiz::TaskCount) what += " Это задание — шестнадцатое.";
    return what;
}

std::string TaskCountToDo(const Finding& f) {
    if (f.Count > quiz::TaskCount) {
        return "Оставьте пятнадцать заданий (строки «Задание:» — " + Numbers(f.Lines) + ").";
    }
    // Tested before the last sentence, which lists the lines where tasks begin; with no tasks that
    // list would be empty. With 14 tasks the remaining branch says "ещё одно задание", with 12 it
    // says "3 задания".
    if (f.Count == 0) {
        return "Начните каждое задание строкой «Задание: текст задания» (см. " +
               check::GuidePath() + ").";
    }
    const long long missing = quiz::TaskCount - f.Count;
    return "Допишите " +
           (missing == 1 ? std::string("ещё одно задание")
                         : CountOf(missing, "задание", "задания", "заданий")) +
           " (сейчас задания начинаются в строках " + Numbers(f.Lines) + ").";
}

const char* const WriteItem =
    "Напишите пункт и его правильный ответ через « = »: «масса = скалярная величина».";

}  // namespace

// Words one finding on a description. Unlike the checker's findings, these mostly have named
// fields, and Lines changes its meaning with the rule: the earlier line with the same text, the
// lines of the tasks, or the lines in UTF-8. No rule gives a command, so the last part of the
// result is empty. check::Worded may put its own beginning before the sentence.
check::Words Worded(const Finding& f) {
    // Returns a copy, so a missing text can simply be an empty string. Inside this function the
    // name hides the namespace for unqualified use, and the default index lets the rules with one
    // text write text().
    const auto text = [&](std::size_t i = 0) {
        return i < f.Texts.size() ? f.Texts[i] : std::string();
    };
    // The other line that a rule compares with is the first in Lines. An empty list gives "0",
    // which avoids reading the front of an empty vector.
    const auto other = [&] { return std::to_string(f.Lines.empty() ? 0 : f.Lines.front()); };
    std::string what, todo;
    std::vector<std::string> details;
    switch (f.Rule) {
        case Rule::Utf16:
            what =
                "описание в кодировке UTF-16 повреждено (нечётное число байтов или "
                "разорванная пара знаков).";
            todo = SaveAs;
            break;
        case Rule::NullBytes:
            what = "в строке нулевые байты: это не простой текст (или текст в UTF-16 без метки).";
            todo = SaveAs;
            break;
        case Rule::BomNotUtf8:
            what = "файл начинается с метки UTF-8, но эта строка не в UTF-8.";
            todo =
                "Сохраните описание целиком в одной кодировке: откройте его в редакторе, "
                "исправьте эти строки и сохраните в UTF-8.";
            break;
        case Rule::MixedEncodings:
            // Lines and Others split the description between them: the first holds the lines in
            // UTF-8, the second those that are not.
            what = "строки описания в разных кодировках: в UTF-8 строки " + Numbers(f.Lines) +
                   ", не в UTF-8 строки " + Numbers(f.Others) + ".";
            todo =
                "Сохраните описание целиком в одной кодировке: откройте его в редакторе, "
                "исправьте эти строки и сохраните в UTF-8.";
            break;
        case Rule::OtherCodePage:
            what = std::string("описание, похоже, сохранено в кодировке ") +
                   check::NameOf(f.Encoding) +
                   ", а читается только UTF-8 или Windows-1251: в них его задания не видны.";
            // Outside Windows an iconv command is added to the sentence, with the names iconv
            // knows, which differ from the readable ones in NameOf. It writes to a new file
            // because a shell empties the target before the command starts, so using one name for
            // both would destroy the description. The conditional part begins with a plus, so the
            // expression is complete without it too.
            todo = std::string("Перекодируйте описание из ") + check::NameOf(f.Encoding) +
                   " в UTF-8: откройте его в редакторе, который знает эту кодировку, и "
                   "сохраните в UTF-8"
#ifndef _WIN32
                   + "; или командой iconv -f " +
                   (f.Encoding == check::Encoding::Cp866         ? "CP866"
                    : f.Encoding == check::Encoding::Koi8R       ? "KOI8-R"
                    : f.Encoding == check::Encoding::Iso8859_5   ? "ISO-8859-5"
                    : f.Encoding == check::Encoding::MacCyrillic ? "MACCYRILLIC"
                                                                 : "CP1251") +
                   " -t UTF-8 ОПИСАНИЕ > НОВОЕ"
#endif
                   + ".";
            break;
        case Rule::MissingCharacters:
            // Singular and plural are chosen by the number of different characters, here and in
            // the advice, so the two sentences agree.
            what = "в строке есть " + Missing(f.Codes) +
                   ", а в кодировке файлов теста (Windows-1251) " +
                   (f.Codes.size() == 1 ? "такого знака нет." : "таких знаков нет.");
            todo = "Замените " + std::string(f.Codes.size() == 1 ? "его" : "их") +
                   " знаком, который в ней есть: например, «−» — дефисом «-», «“ ”» — "
                   "кавычками «« »», эмодзи — словом.";
            break;
        case Rule::EmptyTaskText:
            what = "у задания нет текста: после «Задание:» ничего не написано.";
            todo = "Напишите текст задания в этой же строке, после двоеточия.";
            break;
        case Rule::WrongBeforeTask:
            what = "лишний вариант стоит раньше первого задания.";
            todo =
                "Перенесите строку в задание, к которому он относится (после строки "
                "«Задание: …»).";
            break;
        case Rule::EmptyWrong:
            what = "у лишнего варианта нет текста.";
            todo = "Напишите вариант после двоеточия или удалите строку.";
            break;
        case Rule::TextBeforeTask:
            what = "строка стоит раньше первого задания: " + Excerpt(text()) + ".";
            todo =
                "Начните задание строкой «Задание: текст задания»; пояснения пишите в строках "
                "с «#» в начале.";
            break;
        case Rule::NoSeparator:
            what =
                "в строке пункта нет « = » (пробел, знак равенства, пробел), и не видно, где "
                "пункт, а где его ответ: " +
                Excerpt(text()) + ".";
            todo = WriteItem;
            break;
        case Rule::TaskKeywordNoColon:
            what =
                "строка начинается словом «Задание», но после него нет двоеточия, и она "
                "прочитана как пункт без « = »: " +
                Excerpt(text()) + ".";
            todo = WriteItem;
            break;
        case Rule::EqualsWithoutBlanks:
            what =
                "в строке пункта нет « = » (пробел, знак равенства, пробел), и не видно, где "
                "пункт, а где его ответ: знак «=» есть, но без пробела с обеих сторон: " +
                Excerpt(text()) + ".";
            todo = WriteItem;
            break;
        case Rule::EmptyItem:
            what = "у пункта нет текста: перед « = » ничего не написано.";
            todo = "Напишите пункт перед « = ».";
            break;
        case Rule::EmptyAnswer:
            what = "у пункта нет ответа: после « = » ничего не написано.";
            todo = "Напишите ответ после « = ».";
            break;
        case Rule::SameItem:
            what = "пункт такой же, как в строке " + other() + ": " + Excerpt(text(), 40) +
                   "; в одном задании ученик их не различит.";
            todo = "Сделайте пункты задания разными.";
            break;
        case Rule::WrongIsAnswer:
            what = "лишний вариант " + Excerpt(text(), 40) +
                   " совпадает с ответом пункта в строке " + other() +
                   ": вариант не может быть и верным, и лишним.";
            todo = "Напишите другой лишний вариант или удалите эту строку.";
            break;
        case Rule::SameWrong:
            what = "лишний вариант такой же, как в строке " + other() + ": " + Excerpt(text(), 40) +
                   ".";
            todo = "Удалите одну из двух строк или напишите другой вариант.";
            break;
        case Rule::LetterKept:
            what = "пункт начинается с " + Quoted(text()) +
                   ": это может быть буква пункта, а может быть начало его текста (как в «г. "
                   "Москва»), и оно оставлено в тексте.";
            todo =
                "Если это буква пункта, напишите её со скобкой: «А) »; буквы со скобкой "
                "отбрасываются всегда, а с точкой, двоеточием или тире — только когда ими "
                "начинаются все пять пунктов задания, по порядку от А до Д.";
            break;
        case Rule::ItemCount:
            what = "в задании " + CountOf(f.Count, "пункт", "пункта", "пунктов") +
                   ", а в каждом задании их ровно " + std::to_string(quiz::PositionCount) +
                   " (А–Д).";
            todo = ItemCountToDo(f);
            break;
        case Rule::TaskCount:
            what = TaskCountWhat(f);
            todo = TaskCountToDo(f);
            break;
        case Rule::KindsDoNotFit:
            what =
                "задания не подходят к местам теста. У каждого из 15 мест свой вид: сколько "
                "ответов у задания, к скольким пунктам подходит каждый и сколько лишних "
                "вариантов; задание встаёт только на место своего вида.";
            // The only rule with detail lines. The task kinds and places are compared there, while
            // the advice is kept to one step that the user can take.
            todo = KindToDo(f);
            details = KindDetails(f);
            break;
        // The first text stands in line other() and the second in the finding's own line. Both are
        // passed through Marked, since the message would otherwise quote two texts that look
        // identical, and the kinds of difference are added in words.
        case Rule::OptionsLookAlike: {
            std::string how;
            for (const Difference d : f.How) how += (how.empty() ? "" : ", ") + DifferenceName(d);
            what = "вариант " + Marked(text(0)) + " в строке " + other() + " и вариант " +
                   Marked(text(1)) +
                   " в этой строке ученик увидит одинаковыми, но это разные "
                   "варианты (" +
                   how + ").";
            todo =
                "Если это один ответ, напишите его одинаково (буквы одной раскладки, один обычный "
                "пробел между словами); если разные — сделайте их различимыми.";
            break;
        }
    }
    return {std::move(what), std::move(details), std::move(todo), {}};
}

std::string Worded(const DescriptionFile& file) {
    namespace fs = std::filesystem;
    // The results are clauses in lower case without a final stop, ready to be put into a sentence.
    // An empty string means that the file was read, so it can't be printed as a reason.
    switch (file.Fault) {
        case FileFault::None:
            return {};
        case FileFault::Missing:
            return "такого файла нет";
        case FileFault::Folder:
            return "это папка, а не файл описания";
        case FileFault::NotAFile:
            // The file's type is used for this fault alone. A folder has its own fault above, so
            // it isn't among the types named here, and whatever isn't recognised is called "не
            // обычный файл".
            return std::string("это не файл, а ") +
                   (file.Type == fs::file_type::fifo     ? "канал (FIFO)"
                    : file.Type == fs::file_type::socket ? "сокет"
                    : file.Type == fs::file_type::character || file.Type == fs::file_type::block
                        ? "устройство"
                        : "не обычный файл") +
                   ", и из него не читается описание: назовите текстовый файл";
        case FileFault::DeviceName:
            return "в Windows это имя устройства (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9 с "
                   "любым расширением), а не файла: переименуйте описание";
        case FileFault::Denied:
            return "файл не открывается (нет права на чтение?)";
        case FileFault::ReadFailed:
            return "файл не дочитывается";
    }
    return {};
}

}  // namespace make
