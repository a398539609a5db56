#include "Checker.h"

namespace check::rules {

int Checker::FirstNonAscii() const {
    const auto& lines = file_->Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::any_of(lines[i].Text.begin(), lines[i].Text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::vector<std::string> Checker::MissingCharacters(const FileEncoding& told, bool bom) {
    std::map<char32_t, int> missing;
    for (std::size_t i = 0; i < file_->Lines.size(); ++i) {
        std::string_view text = file_->Lines[i].Text;
        if (i == 0 && bom) text.remove_prefix(std::min<std::size_t>(3, text.size()));
        FileEncoding line = told;
        line.Bom = false;  // taken off above
        ForEachChar(line, text, [&](char32_t c) {
            if (!text::cp1251::Has(c)) missing.try_emplace(c, static_cast<int>(i) + 1);
        });
    }
    missing_ = missing;
    std::vector<std::string> details;
    for (const auto& [code, line] : missing) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
        details.push_back("в строке " + std::to_string(line) + " знак " +
                          Quoted(text::EncodeUtf8(std::u32string(1, code))) + " (" + hex +
                          ") в Windows-1251 не существует: замените его (например, «−» на "
                          "«-»), иначе файл не перекодировать");
    }
    return details;
}

Checker::Coding Checker::Encoding() {
    rule_ = Rule::Encoding;
    missing_.clear();
    const DataFile& file = *file_;
    const FileEncoding& told = EncodingOf(file.Kind);
    // The example is a line that the window shows otherwise than it was written.
    const int example = FirstShownOtherwise(told);
    // Line `example` as the window shows it and as it was written.
    const auto shownAndMeant = [&](const FileEncoding& as) {
        std::string_view bytes = file.Lines[static_cast<std::size_t>(example - 1)].Text;
        if (example == 1 && as.Bom) bytes.remove_prefix(3);
        return "например, строка " + std::to_string(example) +
               " в окне: " + Quoted(text::Excerpt(bytes, 40)) + " вместо " +
               Quoted(Meant(as, bytes, 40));
    };
    // That line, and the characters that Windows-1251 lacks.
    const auto examples = [&](const FileEncoding& as) {
        std::vector<std::string> details{shownAndMeant(as)};
        const auto more = MissingCharacters(as, as.Bom);
        details.insert(details.end(), more.begin(), more.end());
        return details;
    };

    if (told.In == check::Encoding::Utf16Le || told.In == check::Encoding::Utf16Be) {
        AddFixable({},
                   "файл сохранён в кодировке UTF-16 (в начале метка " +
                       std::string(told.In == check::Encoding::Utf16Le ? "FF FE" : "FE FF") +
                       "), а программа читает Windows-1251: в окне будут непонятные знаки. "
                       "Остальные проверки этого файла пропущены.",
                   Repair::Convert);
        return Coding::Unreadable;
    }
    if (told.Or) {
        OpenReadings(told);
        return Coding::Garbled;
    }
    if (told.In != check::Encoding::Windows1251 && told.In != check::Encoding::Utf8) {
        AddFixable(
            {},
            std::string("файл, судя по частоте русских букв и их сочетаний, сохранён в "
                        "кодировке ") +
                NameOf(told.In) +
                (told.Guess.Alike ? std::string(" или ") + NameOf(*told.Guess.Alike) +
                                        " (буквы этого файла в них одни и те же)"
                                  : std::string()) +
                ", а программа читает Windows-1251: русские буквы в окне будут другими "
                "буквами и знаками. Остальное в этом файле будет проверено, когда он будет в "
                "Windows-1251.",
            Repair::Recode, examples(told));
        return Coding::Garbled;
    }
    if (told.Via) {
        AddFixable(
            {},
            std::string(told.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                 : "файл сохранён") +
                " в кодировке UTF-8, но русские буквы в нём испорчены ещё до того: "
                "текст в " +
                NameOf(*told.Via) +
                (told.ViaCp1251
                     ? std::string(" прочитали как Windows-1251 и так сохранили, и в редакторе "
                                   "вместо русских букв видны другие буквы и знаки.")
                     : std::string(" прочитали как западноевропейский (Latin-1 или "
                                   "Windows-1252) и так сохранили, и в редакторе вместо "
                                   "русских букв видны знаки вроде «Ð», «Ã», «Ï».")) +
                " Буквы можно вернуть. Остальное в этом файле будет проверено, когда он будет "
                "в "
                "Windows-1251.",
            Repair::Restore, examples(told));
        return Coding::Garbled;
    }

    std::vector<int> utf8Lines, lostLines, nulLines, lostMarks;
    for (std::size_t i = 0; i < file.Lines.size(); ++i) {
        std::string_view text = file.Lines[i].Text;
        if (i == 0 && told.Bom) text.remove_prefix(3);
        const int n = static_cast<int>(i) + 1;
        if (text.find('\0') != std::string_view::npos) nulLines.push_back(n);
        // A line in UTF-8 among lines in Windows-1251 (never in the maker's own).
        if (told.In == check::Encoding::Windows1251 && !file.Own &&
            std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            FileEncoding utf8;
            utf8.In = check::Encoding::Utf8;
            bool russian = false;
            if (ForEachChar(utf8, text,
                            [&](char32_t c) { russian = russian || text::IsRussianLetter(c); }) &&
                russian) {
                utf8Lines.push_back(n);
            }
        }
        FileEncoding line = told;
        line.Bom = false;
        if (LostLetters(line, text)) {
            lostLines.push_back(n);
        } else if (LostMarks(line, text)) {
            lostMarks.push_back(n);
        }
    }
    if (!nulLines.empty()) {
        Add(Many(nulLines),
            "в тексте есть нулевые байты: это не простой текст (или текст в UTF-16 без "
            "метки), и в окне они покажутся пустыми местами или непонятными знаками.",
            "Сохраните файл как обычный текст в кодировке Windows-1251 (см. " + GuidePath() + ").");
    }
    if (!lostLines.empty()) {
        const Text& sample = file.Lines[static_cast<std::size_t>(lostLines.front() - 1)].Text;
        Add(Many(lostLines),
            "вместо русских букв здесь знаки «?» (или «�»), по одному на букву: файл "
            "сохранил редактор, в кодировке которого нет русских букв, и они потеряны — "
            "вернуть их из этого файла нельзя. Например, строка " +
                std::to_string(lostLines.front()) + ": " + Quoted(Meant(told, sample, 40)) + ".",
            std::string("Возьмите тексты из прежней копии файла или наберите их заново и "
                        "сохраните файл в кодировке Windows-1251") +
#ifdef _WIN32
                " (в Блокноте: «Файл → Сохранить как», «Кодировка: ANSI»)" +
#endif
                " (см. " + GuidePath() + ").");
    }
    if (!lostMarks.empty()) {
        const Text& sample = file.Lines[static_cast<std::size_t>(lostMarks.front() - 1)].Text;
        Add(Many(lostMarks),
            "здесь знак «?» стоит там, где должны быть кавычки «», тире или знак №: так их "
            "оставляет редактор, который не смог сохранить эти знаки в своей кодировке. "
            "Например, строка " +
                std::to_string(lostMarks.front()) + ": " + Quoted(Meant(told, sample, 60)) + ".",
            "Поставьте на место «?» нужные знаки и сохраните файл в кодировке Windows-1251 "
            "(см. " +
                GuidePath() + ").");
    }
    if (told.In == check::Encoding::Utf8) {
        AddFixable(
            {},
            std::string(told.Bom ? "файл начинается с метки UTF-8 (байты EF BB BF) и сохранён"
                                 : "файл сохранён") +
                " в кодировке UTF-8, а программа читает Windows-1251: русские "
                "буквы будут непонятными знаками. Остальное в этом файле будет проверено, "
                "когда он будет в Windows-1251.",
            Repair::Convert, examples(told));
        return Coding::Garbled;
    }
    if (!utf8Lines.empty()) {
        Add(Many(utf8Lines),
            "эти строки в кодировке UTF-8, а остальные в Windows-1251: русские буквы в них "
            "будут непонятными знаками.",
            "Наберите эти строки заново в редакторе, который сохраняет файл в Windows-1251.");
    }
    if (told.Bom) {
        AddFixable(
            Many({1}),
            "файл начинается с метки UTF-8 (байты EF BB BF): в окне строка начнётся со знаков "
            "«п»ї».",
            Repair::Mark);
    }
    return lostLines.empty() ? Coding::Windows1251 : Coding::Garbled;
}

void Checker::OpenReadings(const FileEncoding& told) {
    const DataFile& file = *file_;
    std::vector<std::string_view> lines(file.Lines.size());
    std::transform(file.Lines.begin(), file.Lines.end(), lines.begin(),
                   [](const Line& line) { return std::string_view(line.Text); });
    std::size_t all = 0;
    const auto differ = ReadDifferently(told.In, *told.Or, lines, 5, 50, all);
    const auto name = [](check::Encoding encoding) { return std::string(NameOf(encoding)); };
    std::vector<std::string> details(differ.size());
    std::transform(differ.begin(), differ.end(), details.begin(), [&](const TwoReadings& line) {
        return "строка " + std::to_string(line.Line) + ": " + Quoted(text::EncodeUtf8(line.First)) +
               " в " + name(told.In) + " или " + Quoted(text::EncodeUtf8(line.Second)) + " в " +
               name(*told.Or);
    });
    if (all > differ.size()) {
        details.push_back(
            "…и ещё " + std::to_string(all - differ.size()) + " " +
            text::Plural(static_cast<long long>(all - differ.size()), "строка", "строки", "строк"));
    }
    const bool windows =
        told.In == check::Encoding::Windows1251 || *told.Or == check::Encoding::Windows1251;
    const bool window = reader_ == Reader::Window;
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
    Finding& finding = Add(
        {},
        "буквы файла читаются по-разному в кодировках " + name(told.In) + " и " + name(*told.Or) +
            ", и по частоте букв не сказать, в какой из них он сохранён (программа читает "
            "Windows-1251). " +
            (all == 1 ? std::string("Это одна строка:")
                      : "Это " + std::to_string(all) + " " +
                            text::Plural(static_cast<long long>(all), "строка", "строки", "строк") +
                            ", например:"),
        todo + (window ? "." : ":"), std::move(details));
    for (const check::Encoding encoding : {told.In, *told.Or}) {
        if (!window && encoding != check::Encoding::Windows1251)
            finding.Commands.push_back(FixCommand(folder_, encoding));
    }
}

int Checker::FirstShownOtherwise(const FileEncoding& told) const {
    const bool single = told.In != check::Encoding::Utf8 && told.In != check::Encoding::Utf16Le &&
                        told.In != check::Encoding::Utf16Be && !told.Via;
    if (!single) return FirstNonAscii();
    const auto& lines = file_->Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = lines[i].Text;
        if (i == 0 && told.Bom) text.remove_prefix(std::min<std::size_t>(3, text.size()));
        if (FirstDifference(told.In, check::Encoding::Windows1251, text) != std::string_view::npos)
            return static_cast<int>(i) + 1;
    }
    return FirstNonAscii();
}

}  // namespace check::rules
