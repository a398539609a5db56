/*
 * Measures each line with text as the window would show it and remarks on those at or over the
 * limit. Fit picks the measurement by the kind of file; Label and Option turn its two flags, Fits
 * and NearLimit, into a message, and Measured adds the font and the severity. Without a window
 * nothing is measured.
 */
#include "Checker.h"

namespace check::rules {

void Checker::Fit() {
    rule_ = Rule::Width;
    if (window_ == nullptr) return;
    const DataFile& file = *file_;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
        if (line.Notes.PastEnd || line.Text.empty()) continue;
        // Measured as it will be once its tabs are spaces, as told above: the advice on
        // its width is then right.
        Text spaced;
        if (line.Text.find('\t') != Text::npos) {
            spaced = line.Text;
            std::replace(spaced.begin(), spaced.end(), '\t', ' ');
        }
        // An empty spaced means there was no tab, since empty lines are skipped above.
        const Text& text = spaced.empty() ? line.Text : spaced;
        switch (file.Kind) {
            case FileKind::Questions:
                Label(n, text, window_->Question(text));
                break;
            case FileKind::Items:
                Label(n, text, window_->Item((n - 1) % PositionCount + 1, text));
                break;
            case FileKind::Variants:
                Option(n, text, window_->Option(text));
                break;
        }
    }
}

void Checker::Option(int n, const Text& text, const forms::TextFit& fit) {
    if (fit.Fits && !fit.NearLimit) return;
    const Message says = fit.Fits        ? Message::OptionTight
                         : fit.NearLimit ? Message::OptionNearlyFit
                                         : Message::OptionTooWide;
    Measured(n, says, text::Excerpt(text, 50), fit, fit.NearLimit);
}

void Checker::Label(int n, const Text& text, const forms::TextFit& fit) {
    if (fit.Fits && !fit.NearLimit) return;
    const Message says = !fit.NearLimit ? Message::LabelTooBig
                         : fit.Fits     ? Message::LabelTight
                                        : Message::LabelNearlyFit;
    // NearLimit alone decides the severity: text slightly too big is still a note, and only
    // LabelTooBig is an error.
    Measured(n, says, text::Excerpt(text, 60), fit, fit.NearLimit);
}

void Checker::Measured(int n, Message says, std::string excerpt, const forms::TextFit& fit,
                       bool note) {
    // Numbers[0] and Texts[1] hold places for the font's size and face, so the excerpt stays at
    // Texts[0].
    Values with{{0}, {std::move(excerpt), ""}, fit};
    if (window_ != nullptr) {
        const forms::MeasuringFont font = window_->Font();
        with.Texts[1] = font.Face.Utf8();
        with.Numbers[0] = font.PixelSize;
    }
    Say(At(n), says, std::move(with), note ? Severity::Note : Severity::Error);
}

}  // namespace check::rules
