#include "Checker.h"

namespace check::rules {

bool Checker::Document() {
    rule_ = Rule::Document;
    const DataFile& file = *file_;
    const std::string_view head = file.Head;
    const auto begins = [&](std::string_view magic) { return head.starts_with(magic); };
    // A name inside an archive: in its first bytes, or further on among the lines read.
    const auto anywhere = [&](std::string_view what) {
        return head.find(what) != std::string_view::npos ||
               std::any_of(file.Lines.begin(), file.Lines.end(),
                           [&](const Line& line) { return line.Text.find(what) != Text::npos; });
    };
    std::string what;
    std::string todo;
    const std::string saveAsText =
        ", «Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка «Кириллица "
        "(Windows)», имя " +
        Quoted(file.Name) + ".";
    if (begins("\xD0\xCF\x11\xE0\xA1\xB1")) {
        what = "документ Word (.doc)";
        todo = "Откройте его в Word" + saveAsText;
    } else if (begins("PK\x03\x04") && anywhere("word/")) {
        what = "документ Word (.docx)";
        todo = "Откройте его в Word" + saveAsText;
    } else if (begins("PK\x03\x04") && anywhere("opendocument.text")) {
        what = "документ OpenDocument (.odt)";
        todo =
            "Откройте его в LibreOffice Writer: «Файл → Сохранить как», тип файла "
            "«Текст (*.txt)», кодировка «Кириллица (Windows-1251)», имя " +
            Quoted(file.Name) + ".";
    } else if (begins("PK\x03\x04")) {
        what = "архив ZIP (или документ Word, LibreOffice)";
        todo =
            "Если это архив, распакуйте его и возьмите файл оттуда; если документ — "
            "откройте его в редакторе и сохраните как обычный текст, имя " +
            Quoted(file.Name) + ".";
    } else if (begins("{\\rtf")) {
        what = "документ RTF";
        todo = "Откройте его в Word или WordPad" + saveAsText;
    } else if (begins("%PDF-")) {
        what = "документ PDF";
        todo = "Скопируйте тексты из него в Блокнот и сохраните под именем " + Quoted(file.Name) +
               " в кодировке Windows-1251 (в Блокноте — «ANSI»).";
    } else {
        return false;
    }
    Add({},
        "это не простой текст, а " + what +
            ", которому дали имя .txt: программа покажет его байты как непонятные знаки. "
            "Остальные проверки этого файла пропущены.",
        "Сохраните его как простой текст. " + todo);
    return true;
}

}  // namespace check::rules
