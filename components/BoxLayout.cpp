/*
 * Sums a title bar's parts into one width, in pixels.
 */
#include "BoxLayout.h"

namespace forms {

int CaptionFitWidth(const TitleBar& bar) {
    return bar.captionWidth + 3 * bar.buttonWidth + 2 * bar.frameWidth;
}

}  // namespace forms
