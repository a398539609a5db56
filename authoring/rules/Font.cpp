/*
 * Adds a note naming the wanted face and the one measured with, when the wanted one is missing.
 */
#include "Checker.h"

namespace check::rules {

void Checker::Font() {
    if (window_ == nullptr) return;
    const forms::MeasuringFont font = window_->Font();
    if (!font.WantedMissing || font.Face.IsEmpty()) return;
    // With no file set, Say ties the finding to none.
    file_ = nullptr;
    rule_ = Rule::Font;
    Say({}, Message::FontMissing, {{}, {font.Wanted.Utf8(), font.Face.Utf8()}}, Severity::Note);
}

}  // namespace check::rules
