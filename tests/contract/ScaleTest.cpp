// The rule that lays a window designed at 96 dpi out at another DPI (Scale.h).

#include <gtest/gtest.h>

#include <ostream>

#include "Scale.h"

namespace {

using forms::Scaled;
using forms::TRect;

struct ValueCase {
    int value;
    int dpi;
    int scaled;
};

TEST(Scaled, ValuesRoundHalfAwayFromZero) {
    const ValueCase cases[] = {
        {11, 96, 11},
        {11, 120, 14},
        {11, 144, 17},
        {11, 192, 22},
        {1, 144, 2},
        {3, 144, 5},
        {2, 120, 3},
        {6, 120, 8},
        {-1, 144, -2},
        {-3, 144, -5},
        {0, 144, 0},
        {75, 120, 94},
        {25, 120, 31},
        {928, 144, 1392},
        {11, 0, 11},
        {11, -5, 11},
        {1 << 28, 192, 1 << 29},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(Scaled(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi << " dpi";
    }
}

TEST(Scaled, RectanglesScaleTheirEdges) {
    struct Case {
        TRect design;
        int dpi;
        TRect scaled;
    };
    const Case cases[] = {
        {{40, 32, 841, 49}, 96, {40, 32, 841, 49}},
        // 1 -> 1.25 rounds to 1, 1 + 2 = 3 -> 3.75 to 4: the size is what lies between.
        {{1, 1, 2, 2}, 120, {1, 1, 3, 3}},
        {{3, 3, 3, 3}, 144, {5, 5, 4, 4}},
        {{496, 96, 145, 21}, 120, {620, 120, 181, 26}},
        {{496, 96, 145, 21}, 144, {744, 144, 218, 32}},
        {{-3, -1, 5, 1}, 144, {-5, -2, 8, 2}},
    };
    for (const Case& c : cases) {
        const TRect scaled = Scaled(c.design, c.dpi);
        EXPECT_EQ(scaled, c.scaled) << c.design.left << "," << c.design.top << " " << c.design.width
                                    << "x" << c.design.height << " at " << c.dpi << " dpi";
    }
}

// Controls that meet at 96 dpi meet at every DPI (no gap, no overlap), a control inside another
// stays inside it, and a value comes back whole from its scaled form.
TEST(Scaled, NeighboursStayNeighbours) {
    for (const int dpi : {96, 108, 120, 144, 168, 192, 240, 288}) {
        for (int left = -7; left < 40; ++left) {
            for (int width = 0; width < 30; ++width) {
                const TRect first = Scaled({left, 5, width, 9}, dpi);
                const TRect next = Scaled({left + width, 5, 7, 9}, dpi);
                ASSERT_EQ(first.left + first.width, next.left)
                    << left << " + " << width << " at " << dpi << " dpi";
                const TRect inner = Scaled({left + 1, 6, width, 7}, dpi);
                const TRect outer = Scaled({left, 5, width + 2, 9}, dpi);
                ASSERT_TRUE(inner.left >= outer.left &&
                            inner.left + inner.width <= outer.left + outer.width)
                    << left << " + " << width << " at " << dpi << " dpi";
                ASSERT_EQ(forms::Unscaled(Scaled(left, dpi), dpi), left) << left << " at " << dpi;
            }
        }
    }
}

}  // namespace
