#include "Checker.h"

namespace check::rules {

void Checker::File(const DataFile& file, bool firstFailure, bool contents) {
    // What a rule needs to have something to say: the file's bytes read, its lines told apart
    // (not one line of CR-ended ones), or Windows-1251 text in lines.
    enum class Needs { Contents, Lines, Texts };
    struct RuleOf {
        Rule Of;
        Concerns For;
        Needs Wants;
        std::array<bool, 3> Kinds;  // the files it is for: questions, items, options
        void (Checker::*Run)();
    };
    constexpr std::array<bool, 3> All{true, true, true};
    // The rules run on a file that opened, is text and is no other encoding's bytes, in order.
    static constexpr RuleOf Table[] = {
        {Rule::Headers, Concerns::HandEdited, Needs::Texts, All, &Checker::Headers},
        {Rule::Missing, Concerns::AnyFile, Needs::Lines, All, &Checker::Shape},
        {Rule::ControlCharacters, Concerns::AnyFile, Needs::Texts, All,
         &Checker::ControlCharacters},
        {Rule::ItemLetters,
         Concerns::AnyFile,
         Needs::Texts,
         {false, true, false},
         &Checker::ItemLetters},
        {Rule::Ampersands,
         Concerns::AnyFile,
         Needs::Texts,
         {true, true, false},
         &Checker::Ampersands},
        {Rule::SameOptions,
         Concerns::AnyFile,
         Needs::Texts,
         {false, false, true},
         &Checker::SameOptions},
        {Rule::Width, Concerns::AnyFile, Needs::Texts, All, &Checker::Fit},
        {Rule::ExtraLines, Concerns::AnyFile, Needs::Contents, All, &Checker::Extra},
    };

    file_ = &file;
    shifters_ = 0;
    concerns_ = Concerns::AnyFile;
    const std::size_t first = findings_.size();
    if (file.OpenError) return NotOpened(firstFailure);
    if (file.ReadError) ReadFailed();
    if (!contents || Document()) return;
    const Coding coding = Encoding();
    if (coding == Coding::Unreadable) return;  // every remark would be about garbled bytes
    // Lines ended by a CR alone are All there, read as one: nothing is missing.
    const bool lines = LineRules();
    // What the texts say is worth a remark only when they are Windows-1251 text in lines.
    const bool texts = lines && coding == Coding::Windows1251;
    for (const RuleOf& rule : Table) {
        if (rule.For == Concerns::HandEdited && origin_ != Origin::HandEdited) continue;
        if (!rule.Kinds[static_cast<std::size_t>(file.Kind)]) continue;
        if ((rule.Wants == Needs::Lines && !lines) || (rule.Wants == Needs::Texts && !texts))
            continue;
        rule_ = rule.Of;
        concerns_ = rule.For;
        (this->*rule.Run)();
    }
    concerns_ = Concerns::AnyFile;
    // The file's remarks in the order of its lines, those about the whole file first.
    std::stable_sort(findings_.begin() + static_cast<std::ptrdiff_t>(first), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
}

}  // namespace check::rules
