/*
 * Puts the maker's findings into Russian sentences. For one finding, Worded picks by its rule a
 * text on what is wrong and another on what to do, and hands both to Fault with the line and the
 * details. Small helpers beneath it shape quotations, lists of lines, counts with their plurals
 * and marks for characters that look alike; the rules on the number and kinds of tasks have
 * helpers of their own. The other two forms of Worded treat a list of findings and a description
 * that could not be read. No state is kept between calls.
 */
#include "MakerMessages.h"

#include <algorithm>
#include <cstdio>

#include "Guide.h"
#include "Output.h"
#include "QuizTables.h"
#include "Text.h"

namespace make {

namespace {

using text::Plural;
using tool::Quoted;

// A text of the description as a message quotes it: cut to `width` characters.
std::string Excerpt(const std::string& utf8, std::size_t width = 60) {
    return Quoted(text::Shorten(utf8, width));
}

// {3, 7, 12} gives «3, 7, 12»; an empty vector gives an empty string, so KindDetails tests for one
// before it opens a bracket.
std::string Numbers(const std::vector<int>& lines) {
    std::string out;
    for (const int line : lines) out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

// The three forms are the ones a Russian noun takes after 1, 2 and 5, as in «1 ответ», «2 ответа»,
// «5 ответов». The number is printed as given, so KindToDo turns a negative count round first.
std::string CountOf(long long count, const char* one, const char* few, const char* many) {
    return std::to_string(count) + " " + text::Plural(count, one, few, many);
}

// At least four digits: U+2212 for a minus sign, U+1F600 for an emoji. The largest 32-bit value
// needs eight, so with «U+» and the terminator 11 of the 16 bytes are used.
std::string Hex(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return hex;
}

const char* const SaveAs =
    "Сохраните описание в кодировке UTF-8 или Windows-1251 (в Блокноте: «Сохранить как…», "
    "кодировка «UTF-8»).";

// The code follows each character because one that is invisible or has a twin in the alphabet
// cannot be told by its look.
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
    if (!codes) return Quoted(utf8);
    // Latin letters are marked only beside at least one character from U+0400 to U+04FF: «мaсса»
    // with a Latin second letter becomes «м[лат. a]сса», while «kg» stays as it is, having no
    // Russian letter to be confused with.
    const bool cyrillic = std::any_of(codes->begin(), codes->end(),
                                      [](char32_t c) { return c >= 0x400 && c < 0x500; });
    std::u32string out;
    for (std::size_t i = 0; i < codes->size(); ++i) {
        const char32_t code = (*codes)[i];
        const bool latin = (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z');
        if (latin && cyrillic) {
            out.append(U"[лат. ").append(1, code).append(U"]");
        } else if (code == U'і' || code == U'І') {
            out.append(U"[").append(1, code).append(U"]");
        } else if (code == U'\u00A0') {
            out += U"[неразрывный пробел]";
        } else if (code == U'\t') {
            // Tabs and no-break spaces were taken by the branches above. The run counts ordinary
            // spaces only: with «а», three spaces and «б» it starts at index 1 and stops at 4,
            // giving «[3 пробела]», and i = 3 lets the loop's step land on «б».
            out += U"[табуляция]";
        } else if (IsBlank(code) && i + 1 < codes->size() && IsBlank((*codes)[i + 1])) {
            std::size_t run = i;
            while (run < codes->size() && (*codes)[run] == U' ') ++run;
            if (run - i >= 2) {
                const auto count = text::DecodeUtf8(
                    CountOf(static_cast<long long>(run - i), "пробел", "пробела", "пробелов"));
                out.append(U"[").append(count.value_or(U"")).append(U"]");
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
    // Each positive number is an answer and how many items it fits, each 0 a wrong option: {3, 2,
    // 0} yields right = {3, 2} and wrong = 1.
    std::vector<int> right;
    int wrong = 0;
    for (const int count : kind) {
        if (count > 0) {
            right.push_back(count);
        } else {
            ++wrong;
        }
    }
    std::string name = CountOf(static_cast<int>(right.size()), "ответ", "ответа", "ответов");
    // {5, 0} reads «1 ответ — ко всем 5 пунктам, и 1 лишний вариант»: a sole answer belongs to all
    // the items.
    if (right.size() == 1) {
        name += " — ко всем " + std::to_string(right.front()) + " пунктам";
    } else if (!right.empty()) {
        name += " — к ";
        for (std::size_t i = 0; i < right.size(); ++i) {
            // The last number is joined by «и» and the noun agrees with it: {2, 2, 1} gives «к 2,
            // 2 и 1 пункту».
            name += i == 0 ? "" : i + 1 == right.size() ? " и " : ", ";
            name += std::to_string(right[i]);
        }
        name += " ";
        name += text::Plural(right.back(), "пункту", "пунктам", "пунктам");
    }
    name += wrong == 0
                ? ", без лишних вариантов"
                : ", и " + CountOf(wrong, "лишний вариант", "лишних варианта", "лишних вариантов");
    return name;
}

// Two groups of lines: first, for each kind, the tasks the description has against the places the
// test has; then, for each task in f.Answers, its answers with their items and the pairs that only
// look equal. The second shows why a task came out as the kind it did.
std::vector<std::string> KindDetails(const Finding& f) {
    std::vector<std::string> details;
    for (const KindRow& row : f.Kinds) {
        const int tasks = static_cast<int>(row.TaskLines.size());
        std::string line =
            KindName(row.Kind) + ": в описании " + CountOf(tasks, "задание", "задания", "заданий");
        if (!row.TaskLines.empty()) {
            line += " (" + std::string(tasks == 1 ? "строка " : "строки ") +
                    Numbers(row.TaskLines) + ")";
        }
        line += ", мест в тесте " + std::to_string(row.Places);
        // With 3 tasks for 1 place the line ends «на 2 больше, чем мест»; with 1 task for 3
        // places, «не хватает 2 заданий». A kind with no places gets its own words, since even one
        // task of it is too many.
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
    for (const TaskAnswers& task : f.Answers) {
        std::string line = "Ответы задания в строке " + std::to_string(task.Line) + ": ";
        // Texts and Items run in parallel: Items[i] is how many items have the answer Texts[i], so
        // both need the same length.
        for (std::size_t i = 0; i < task.Texts.size(); ++i) {
            line += (i == 0 ? "" : ", ") + Excerpt(task.Texts[i], 40) + " — " +
                    CountOf(task.Items[i], "пункт", "пункта", "пунктов");
        }
        details.push_back(line + ".");
        // First and Second are indices into the Texts of the same task. The pair is shown by
        // Marked, uncut, because two plain excerpts would look the same and explain nothing.
        for (const TaskAnswers::Alike& alike : task.Alikes) {
            std::string how;
            for (const Difference d : alike.How)
                how += (how.empty() ? "" : ", ") + DifferenceName(d);
            details.push_back("    " + Marked(task.Texts[static_cast<std::size_t>(alike.First)]) +
                              " и " + Marked(task.Texts[static_cast<std::size_t>(alike.Second)]) +
                              " выглядят одинаково, но это разные ответы (" + how + ").");
        }
    }
    return details;
}

// The sign of f.Count picks the advice: 2 asks for two more wrong options at one of the listed
// tasks, -2 for two fewer, and 0 for changed answers. Advice on look-alike answers goes before any
// of these, since writing two answers alike makes them one and so changes the task's kind.
std::string KindToDo(const Finding& f) {
    const bool alike = std::any_of(f.Answers.begin(), f.Answers.end(),
                                   [](const TaskAnswers& t) { return !t.Alikes.empty(); });
    std::string todo;
    if (alike) {
        todo =
            "Напишите одинаково ответы, которые выглядят одинаково (буквы одной раскладки, "
            "один обычный пробел между словами). ";
    }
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

// Up to five means items are missing. Above that, f.Lines may give the line where the next task
// seems to start without its «Задание:»; if it is empty, the surplus line is taken for a wrong
// option or an item too many.
std::string ItemCountToDo(const Finding& f) {
    if (f.Count <= quiz::PositionCount) return "Допишите пункты (строки «пункт = ответ») до пяти.";
    if (!f.Lines.empty()) {
        return "Похоже, со строки " + std::to_string(f.Lines.front()) +
               " начинается следующее задание: поставьте перед ней строку «Задание: текст "
               "задания».";
    }
    return "Оставьте пять пунктов; если лишняя строка — это вариант, не подходящий ни к одному "
           "пункту, напишите её как «Лишний вариант: …».";
}

// f.Count is the whole number of tasks, and a surplus is reported at the line of the sixteenth.
// «Шестнадцатое» here and «пятнадцать» in TaskCountToDo are spelled out, so they must change
// together with quiz::TaskCount.
std::string TaskCountWhat(const Finding& f) {
    std::string what = "в описании " + CountOf(f.Count, "задание", "задания", "заданий") +
                       ", а в тесте их ровно " + std::to_string(quiz::TaskCount) + ".";
    if (f.Count > quiz::TaskCount) what += " Это задание — шестнадцатое.";
    return what;
}

// No tasks at all comes before the subtraction, as there are then no lines to list. 14 tasks leave
// 1 missing, «ещё одно задание»; 12 leave 3, «3 задания».
std::string TaskCountToDo(const Finding& f) {
    if (f.Count > quiz::TaskCount) {
        return "Оставьте пятнадцать заданий (строки «Задание:» — " + Numbers(f.Lines) + ").";
    }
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

check::Finding Worded(const Finding& f) {
    // An absent text becomes an empty one instead of a read past the end; other() likewise gives 0
    // when the finding names no line.
    const auto text = [&](std::size_t i = 0) {
        return i < f.Texts.size() ? f.Texts[i] : std::string();
    };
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
            // The command is added outside Windows, and the final full stop serves both builds.
            // ОПИСАНИЕ and НОВОЕ are for the reader to fill in, and they differ for a reason: a
            // shell empties the target of «>» before iconv starts to read.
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
        // The reader does see an «=» in the line, so the message explains why it does not count.
        // The advice is the same WriteItem as for the two rules above.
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
        // The advice repeats the rule by which letters are dropped from items, so it must change
        // whenever that rule does.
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
            todo = KindToDo(f);
            details = KindDetails(f);
            break;
        // text(0) stands on the line other() names and text(1) on the finding's own line. The
        // braces confine `how`; without them a case added below would jump past its initialisation
        // and not compile.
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
    check::Finding finding = Fault(f.Line, std::move(what), std::move(todo), std::move(details));
    // The level is set from the rule after Fault has made the finding, by the same test as in
    // Found, so that the two forms of one finding weigh the same.
    finding.Level = IsProblem(f.Rule) ? check::Severity::Error : check::Severity::Note;
    return finding;
}

std::vector<check::Finding> Worded(const std::vector<Finding>& findings) {
    // Sized first, so that transform can assign in place; order and number stay those of
    // `findings`. The lambda is needed because Worded is overloaded and its bare name would not
    // tell which is meant.
    std::vector<check::Finding> worded(findings.size());
    std::transform(findings.begin(), findings.end(), worded.begin(),
                   [](const Finding& finding) { return Worded(finding); });
    return worded;
}

// Returns a clause without a capital or a full stop, because MakeMended sets it after «не
// читается:» and adds the stop itself. None gives an empty string.
std::string Worded(const DescriptionFile& file) {
    namespace fs = std::filesystem;
    switch (file.Fault) {
        case FileFault::None:
            return {};
        case FileFault::Missing:
            return "такого файла нет";
        case FileFault::Folder:
            return "это папка, а не файл описания";
        case FileFault::NotAFile:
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
