/*
 * Recognises from its first bytes a file that is really a word processor document, an archive or a
 * PDF, reports the kind for the whole file, and returns whether it found one.
 */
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
    // The docx and OpenDocument formats are ZIP archives too and begin with the same PK bytes, so
    // a name inside tells them apart. Plain Zip has to be tried after both, or it would take them
    // all.
    Container is{};
    if (begins("\xD0\xCF\x11\xE0\xA1\xB1")) {
        is = Container::WordDoc;
    } else if (begins("PK\x03\x04") && anywhere("word/")) {
        is = Container::WordDocx;
    } else if (begins("PK\x03\x04") && anywhere("opendocument.text")) {
        is = Container::OpenDocument;
    } else if (begins("PK\x03\x04")) {
        is = Container::Zip;
    } else if (begins("{\\rtf")) {
        is = Container::Rtf;
    } else if (begins("%PDF-")) {
        is = Container::Pdf;
    } else {
        return false;
    }
    Say({}, Message::Document, {{static_cast<long long>(is)}, {}});
    return true;
}

}  // namespace check::rules
