#include "Checker.h"

namespace check::rules {

std::string Meant(const FileEncoding& encoding, std::string_view line, std::size_t width) {
    FileEncoding plain = encoding;
    plain.Bom = false;  // a line, not the file
    std::u32string text;
    // Enough bytes for width + 1 characters in any of the encodings (UTF-8 takes up to 4, or 8
    // under a Western code page, UTF-16 4).
    ForEachChar(plain, line.substr(0, 8 * (width + 1)), [&](char32_t c) {
        if (text.size() <= width) text += c;
    });
    return text::Shorten(text::EncodeUtf8(text), width);
}

namespace {

// The beginning of line `n` of a file in `encoding` as its author wrote it, for a list that
// helps to find one's way in the file: as the window shows it when the program reads the file
// right, decoded from its own encoding otherwise (UTF-16 has no lines to show).
std::string AsWritten(const FileEncoding& encoding, std::string_view line, int n,
                      std::size_t width) {
    if (encoding.Readable() || encoding.In == check::Encoding::Utf16Le ||
        encoding.In == check::Encoding::Utf16Be)
        return text::Excerpt(line, width);
    if (n == 1 && encoding.Bom) line.remove_prefix(std::min<std::size_t>(3, line.size()));
    return Meant(encoding, line, width);
}

}  // namespace

Finding& Checker::Say(Lines where, Message says, Values with, Severity level) {
    Finding finding;
    finding.Of = rule_;
    std::sort(where.Numbers.begin(), where.Numbers.end());
    if (file_ != nullptr) {
        finding.File = file_->Name;
        finding.Kind = file_->Kind;
        if (where.Placed) finding.At = Place{file_->Kind, where.Numbers.front()};
    }
    finding.Line = where.Numbers.empty() ? 0 : where.Numbers.front();
    finding.Lines = std::move(where.Numbers);
    finding.Onward = where.Onward;
    finding.Level = level;
    finding.For = concerns_;
    finding.Says = says;
    finding.With = std::move(with);
    finding.ReadIn = reader_;
    findings_.push_back(std::move(finding));
    return findings_.back();
}

Finding& Checker::SayFixable(Lines where, Message says, Values with, Repair repair) {
    with.Fix = repair;
    with.Folder = folder_;
    with.Lacking.assign(missing_.begin(), missing_.end());
    return Say(std::move(where), says, std::move(with));
}

const FileEncoding& Checker::EncodingOf(FileKind kind) const {
    if (!encodings_[0]) {
        std::vector<FileEncoding> all(files_.size());
        std::transform(files_.begin(), files_.end(), all.begin(),
                       [](const DataFile& file) { return check::EncodingOf(file); });
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::vector<FileEncoding> others = all;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            FileEncoding told = all[i];
            if (const auto sibling = SiblingCodePage(others)) WithSibling(told, *sibling);
            encodings_[i] = told;
        }
    }
    return *encodings_[static_cast<std::size_t>(kind)];
}

void Checker::TasksAtAGlance(Values& with) const {
    const auto cell = [&](FileKind kind, int n, std::size_t width) {
        const DataFile& file = files_[static_cast<std::size_t>(kind)];
        Glance glance = Glance::Text;
        std::string text;
        if (file.OpenError || n > static_cast<int>(file.Lines.size())) {
            glance = Glance::NotOpened;
        } else if (const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
                   line.Notes.PastEnd) {
            glance = Glance::PastEnd;
        } else if (IsBlank(line.Text)) {
            glance = Glance::Blank;
        } else {
            text = AsWritten(EncodingOf(kind), line.Text, n, width);
        }
        with.Numbers.push_back(static_cast<long long>(glance));
        with.Texts.push_back(std::move(text));
    };
    for (int t = 1; t <= TaskCount; ++t) {
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        cell(FileKind::Questions, t, 30);
        cell(FileKind::Items, (t - 1) * PositionCount + 1, 20);
        for (int n = range.First; n <= range.Last; ++n) cell(FileKind::Variants, n, 15);
    }
}

}  // namespace check::rules
