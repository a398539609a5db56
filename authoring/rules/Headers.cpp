/*
 * Finds lines that hold nothing but a task's header and reports them in one finding, with the
 * first as the sample. Their number is added to shifters_, which ItemLetters and Extra read, so
 * this rule has to run before those two.
 */
#include "Checker.h"

namespace check::rules {

namespace {

// Whether a line is only a task's header: «Задание 3», «Вопрос №3:», «Задача 12.».
bool IsHeader(std::string_view text) {
    // Counted in bytes, so that a long line is turned away before any decoding.
    if (text.size() > 40) return false;
    const std::optional<std::u32string> decoded = text::DecodeUtf8(text::Printable(text));
    if (!decoded) return false;
    std::u32string line;
    for (const char32_t c : *decoded) line += text::Lower(c);
    std::size_t at = 0;
    // Tabs are looked for as U+2409, the visible symbol for a tab, because the text has been
    // through Printable.
    const auto blanks = [&] {
        while (at < line.size() && (line[at] == U' ' || line[at] == U'\x2409')) ++at;
    };
    blanks();
    constexpr std::u32string_view kHeaders[] = {U"задание", U"вопрос", U"задача", U"task"};
    const auto* const header = std::find_if(
        std::begin(kHeaders), std::end(kHeaders),
        [&](std::u32string_view h) { return std::u32string_view(line).substr(at, h.size()) == h; });
    bool word = header != std::end(kHeaders);
    if (word) at += header->size();
    blanks();
    if (at < line.size() && line[at] == U'№') {
        ++at;
        word = true;
        blanks();
    }
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= U'0' && line[at] <= U'9') ++at;
    // A number needs a header word or "№" before it and has one or two digits: "№ 7)" passes,
    // while "12" alone and "Задание 123" do not.
    if (!word || at == digits || at - digits > 2) return false;
    if (at < line.size() && (line[at] == U'.' || line[at] == U':' || line[at] == U')')) ++at;
    blanks();
    return at == line.size();
}

}  // namespace

void Checker::Headers() {
    rule_ = Rule::Headers;
    const DataFile& file = *file_;
    const std::vector<int> lines =
        LinesWhere([](const Line& line) { return !line.Notes.PastEnd && IsHeader(line.Text); });
    if (lines.empty()) return;
    shifters_ += static_cast<int>(lines.size());
    const Text& sample = file.Lines[static_cast<std::size_t>(lines.front() - 1)].Text;
    Say(Many(lines), Message::Headers, {{}, {text::Excerpt(sample, 30)}});
}

}  // namespace check::rules
