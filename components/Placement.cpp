#include "Placement.h"

#include <algorithm>

namespace forms {

namespace {

// The start of a span of `length` (at most `areaLength`) as near `start` as lies in the area.
int PlaceSpan(int start, int length, int areaStart, int areaLength) {
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

TRect PlaceInWorkArea(const TRect& asked, const TRect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return asked;
    TRect placed;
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

}  // namespace forms
