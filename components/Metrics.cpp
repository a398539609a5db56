// The rules of the text measures, for both toolkits: how much of a text is laid out, when it
// fits, and when it is near the limit. Each toolkit lays the texts out (its Metrics.cpp).

#include "Metrics.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "Backend.h"
#include "TextCut.h"

namespace forms {

int NearLimit(int boxWidth) { return std::max(4, boxWidth / 32); }

TextFit CaptionFit(const TLabel& label) {
    const backend::LabelRoom room = backend::RoomOf(label);
    const std::u16string_view caption = backend::DrawnCaption(label);
    TextFit fit;
    fit.BoxWidth = room.width;
    fit.BoxHeight = room.height;
    const int first = std::max(1, room.firstLine);
    const int next = std::max(1, room.nextLine);
    fit.VisibleLines = fit.BoxHeight < first ? 0 : 1 + (fit.BoxHeight - first) / next;
    if (caption.empty()) return fit;

    // The beginning that a box as wide as the widest measured, and two lines higher, can
    // show; the label draws no more than that of its caption, so what lies past it never
    // shows.
    const int margin = NearLimit(room.width);
    const std::size_t shown = ShownLength(room.width + margin, fit.VisibleLines + 2);
    const std::u16string_view part = caption.substr(0, shown);
    fit.Cut = part.size() < caption.size();
    fit.Measured = static_cast<int>(part.size());

    const auto fitsIn = [&](int width, backend::TextSize* size) {
        const backend::TextSize laidOut = backend::LayOutCaption(label, part, std::max(1, width));
        if (size != nullptr) *size = laidOut;
        return !fit.Cut && laidOut.width <= width && laidOut.height <= room.height;
    };
    backend::TextSize size;
    fit.Fits = fitsIn(room.width, &size);
    fit.NeededWidth = size.width;
    fit.NeededHeight = size.height;
    fit.Lines = size.height <= 0 ? 0 : 1 + (size.height - first + next / 2) / next;
    fit.NearLimit =
        !fit.Cut && fitsIn(room.width - margin, nullptr) != fitsIn(room.width + margin, nullptr);
    return fit;
}

TextFit FieldFit(const TComboBox& box, const String& text) {
    const backend::FieldRoom room = backend::RoomOf(box);
    // The field shows no more of an entry than the toolkit is given of it.
    const std::u16string_view whole = text.Utf16();
    const std::u16string_view part = whole.substr(0, ShownEntryLength(whole));
    TextFit fit;
    fit.Cut = part.size() < whole.size();
    fit.Measured = static_cast<int>(part.size());
    // The field scrolls once its text and the caret after it are wider than its room.
    fit.NeededWidth = backend::TextWidth(box, part) + 1;
    fit.NeededHeight = room.lineHeight;
    fit.BoxWidth = room.width;
    fit.BoxHeight = room.height;
    fit.Lines = 1;
    fit.VisibleLines = 1;
    fit.Fits = !fit.Cut && fit.NeededWidth <= fit.BoxWidth;
    const int margin = NearLimit(room.width);
    fit.NearLimit = !fit.Cut && fit.NeededWidth > fit.BoxWidth - margin &&
                    fit.NeededWidth <= fit.BoxWidth + margin;
    return fit;
}

}  // namespace forms
