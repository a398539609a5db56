#include "Scale.h"

#include <cstdint>

namespace forms {

namespace {

// value * numerator / denominator, rounded half away from zero; the product is taken in 64
// bits, so no int overflows on the way.
int MulDivRounded(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t quotient =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(quotient);
}

int ValidDpi(int dpi) { return dpi > 0 ? dpi : kDesignDpi; }

}  // namespace

int Scaled(int value, int dpi) { return MulDivRounded(value, ValidDpi(dpi), kDesignDpi); }

TRect Scaled(const TRect& rect, int dpi) {
    const int left = Scaled(rect.left, dpi);
    const int top = Scaled(rect.top, dpi);
    return {left, top, Scaled(rect.left + rect.width, dpi) - left,
            Scaled(rect.top + rect.height, dpi) - top};
}

int Unscaled(int value, int dpi) { return MulDivRounded(value, kDesignDpi, ValidDpi(dpi)); }

}  // namespace forms
