/*
 * Settles whether the file's texts can be checked as Windows-1251, and reports what its bytes are
 * when they cannot. Encoding starts from the verdict of EncodingOf and first handles the cases
 * that end the check at once: UTF-16, two open readings, another code page, restorable letters.
 * What is left is scanned line by line for NUL bytes, stray UTF-8 and lost characters. SayFixable
 * copies missing_ into its finding, so MissingCharacters has to run before it.
 */
#include "Checker.h"

namespace check::rules {

int Checker::FirstNonAscii() const {
    const auto& lines = file_->Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Without the cast, a platform with signed char would see the byte 0xCF as -49, and the
        // test would never hold.
        if (std::any_of(lines[i].Text.begin(), lines[i].Text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void Checker::MissingCharacters(const FileEncoding& told, bool bom) {
    std::map<char32_t, int> missing;
    for (std::size_t i = 0; i < file_->Lines.size(); ++i) {
        std::string_view text = file_->Lines[i].Text;
        // The mark takes three bytes; the minimum keeps the cut within a first line shorter than
        // that.
        if (i == 0 && bom) text.remove_prefix(std::min<std::size_t>(3, text.size()));
        FileEncoding line = told;
        line.Bom = false;  // taken off above
        ForEachChar(line, text, [&](char32_t c) {
            if (!text::cp1251::Has(c)) missing.try_emplace(c, static_cast<int>(i) + 1);
        });
    }
    missing_ = missing;
}

Checker::Coding Checker::Encoding() {
    rule_ = Rule::Encoding;
    // The characters belong to one file. UTF-16 files and those with only a mark to remove never
    // fill the map again, so without this they would be reported with the characters of the file
    // checked before.
    missing_.clear();
    const DataFile& file = *file_;
    const FileEncoding& told = EncodingOf(file.Kind);
    // The example is a line that the window shows otherwise than it was written.
    const int example = FirstShownOtherwise(told);
    // Line `example` as the window shows it and as it was written, and the characters that
    // Windows-1251 lacks looked for.
    const auto examples = [&](const FileEncoding& as) {
        std::string_view bytes = file.Lines[static_cast<std::size_t>(example - 1)].Text;
        if (example == 1 && as.Bom) bytes.remove_prefix(3);
        MissingCharacters(as, as.Bom);
        Values with{{example}, {text::Excerpt(bytes, 40), Meant(as, bytes, 40)}};
        with.Coding = as;
        return with;
    };
    const auto coded = [&] {
        Values with;
        with.Coding = told;
        return with;
    };

    if (told.In == check::Encoding::Utf16Le || told.In == check::Encoding::Utf16Be) {
        SayFixable({}, Message::Utf16File, coded(), Repair::Convert);
        return Coding::Unreadable;
    }
    // Comes before the test for another code page, which looks at told.In alone and would report
    // one of two open readings as settled.
    if (told.Or) {
        OpenReadings(told);
        return Coding::Garbled;
    }
    if (told.In != check::Encoding::Windows1251 && told.In != check::Encoding::Utf8) {
        Values with = examples(told);
        SayFixable({}, Message::OtherCodePage, std::move(with), Repair::Recode);
        return Coding::Garbled;
    }
    // Comes before the plain UTF-8 case below, so that a file in UTF-8 with Via set is offered
    // Restore and not Convert.
    if (told.Via) {
        Values with = examples(told);
        SayFixable({}, Message::LettersRestorable, std::move(with), Repair::Restore);
        return Coding::Garbled;
    }

    // From here on the file is in Windows-1251 or UTF-8, with neither Or nor Via set.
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
            // Decoding alone proves little, as Windows-1251 text can happen to be valid UTF-8: the
            // bytes C2 A9 are "В©" in one and "©" in the other. So a Russian letter must come out
            // as well, as from D0 9F, which gives "П".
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
        // A line that lost letters is not counted again among those that lost marks.
        if (LostLetters(line, text)) {
            lostLines.push_back(n);
        } else if (LostMarks(line, text)) {
            lostMarks.push_back(n);
        }
    }
    if (!nulLines.empty()) {
        Say(Many(nulLines), Message::NullBytes);
    }
    if (!lostLines.empty()) {
        const Text& sample = file.Lines[static_cast<std::size_t>(lostLines.front() - 1)].Text;
        Say(Many(lostLines), Message::LostLetters,
            {{lostLines.front()}, {Meant(told, sample, 40)}});
    }
    if (!lostMarks.empty()) {
        const Text& sample = file.Lines[static_cast<std::size_t>(lostMarks.front() - 1)].Text;
        Say(Many(lostMarks), Message::LostMarks, {{lostMarks.front()}, {Meant(told, sample, 60)}});
    }
    // Told only after the NUL and lost character remarks, which apply to a UTF-8 file too and
    // would be skipped by an earlier return.
    if (told.In == check::Encoding::Utf8) {
        Values with = examples(told);
        SayFixable({}, Message::Utf8File, std::move(with), Repair::Convert);
        return Coding::Garbled;
    }
    if (!utf8Lines.empty()) {
        Say(Many(utf8Lines), Message::Utf8Lines);
    }
    if (told.Bom) {
        SayFixable(Many({1}), Message::ByteOrderMark, coded(), Repair::Mark);
    }
    // NUL bytes, stray UTF-8 lines, lost marks and a byte order mark leave the texts worth
    // checking; only lost letters do not.
    return lostLines.empty() ? Coding::Windows1251 : Coding::Garbled;
}

// Needs told.Or to be set, as it is read without a test.
void Checker::OpenReadings(const FileEncoding& told) {
    const DataFile& file = *file_;
    std::vector<std::string_view> lines(file.Lines.size());
    std::transform(file.Lines.begin(), file.Lines.end(), lines.begin(),
                   [](const Line& line) { return std::string_view(line.Text); });
    std::size_t all = 0;
    const auto differ = ReadDifferently(told.In, *told.Or, lines, 5, 50, all);
    Values with{{static_cast<long long>(all)}};
    // Numbers starts with the total, then has one line number for each line shown, while Texts has
    // two readings for each. The line at index k, from 0, is thus Numbers[k + 1] with Texts[2k]
    // and Texts[2k + 1].
    for (const TwoReadings& line : differ) {
        with.Numbers.push_back(line.Line);
        with.Texts.push_back(text::EncodeUtf8(line.First));
        with.Texts.push_back(text::EncodeUtf8(line.Second));
    }
    with.Coding = told;
    // Say does not fill in the folder as SayFixable does, and SayFixable would need one repair to
    // be chosen.
    with.Folder = folder_;
    Say({}, Message::TwoReadings, std::move(with));
}

int Checker::FirstShownOtherwise(const FileEncoding& told) const {
    const bool single = told.In != check::Encoding::Utf8 && told.In != check::Encoding::Utf16Le &&
                        told.In != check::Encoding::Utf16Be && !told.Via;
    // The comparison below suits only code pages of one byte a character. For the others the first
    // line beyond ASCII serves as the example.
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
