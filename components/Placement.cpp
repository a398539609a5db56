/*
 * Fits boxes into a work area and lays out rows of buttons, by arithmetic alone. Centring passes
 * its result through the same placement as an asked-for position, so both obey the same limits.
 * Button rectangles are relative to the client area.
 */
#include "Placement.h"

#include <algorithm>

#include "Scale.h"

namespace forms {

namespace {

// The start of a span of `length` (at most `areaLength`) as near `start` as lies in the area.
int PlaceSpan(int start, int length, int areaStart, int areaLength) {
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

TRect PlaceInWorkArea(const TRect& asked, const TRect& workArea) {
    // With no area to fit into, the rectangle stays as asked.
    if (workArea.width <= 0 || workArea.height <= 0) return asked;
    TRect placed;
    // Shrunk before placing, since std::clamp needs its lower bound no greater than its upper.
    placed.width = std::min(asked.width, workArea.width);
    placed.height = std::min(asked.height, workArea.height);
    placed.left = PlaceSpan(asked.left, placed.width, workArea.left, workArea.width);
    placed.top = PlaceSpan(asked.top, placed.height, workArea.top, workArea.height);
    return placed;
}

TRect CentreInWorkArea(int width, int height, const TRect& workArea) {
    const TRect centred{workArea.left + (workArea.width - width) / 2,
                        workArea.top + (workArea.height - height) / 2, width, height};
    return PlaceInWorkArea(centred, workArea);
}

ButtonRow LayOutButtons(const std::vector<int>& captionWidths, int clientWidth, int top, int dpi) {
    constexpr int kWidth = 75, kHeight = 25, kPadding = 10, kGap = 6;  // at 96 dpi
    const int least = Scaled(kWidth, dpi), height = Scaled(kHeight, dpi);
    const int padding = Scaled(kPadding, dpi), gap = Scaled(kGap, dpi);
    ButtonRow row;
    for (const int caption : captionWidths) {
        const int width = std::max(least, caption + 2 * padding);
        if (!row.Buttons.empty()) row.Width += gap;
        row.Buttons.push_back({row.Width, top, width, height});
        row.Width += width;
    }
    // At 96 dpi two 75-pixel buttons and their gap make 156, so a client width of 300 starts them
    // at 72; a row too wide starts at 0.
    const int left = std::max(0, (clientWidth - row.Width) / 2);
    for (TRect& button : row.Buttons) button.left += left;
    return row;
}

}  // namespace forms
