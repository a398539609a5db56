/*
 * Checks window placement and the layout of a box's buttons against tables of expected rectangles.
 * Each row holds the inputs and the exact result, and its `what` names the row when it fails. Both
 * functions take plain numbers and rectangles, so no window is created here.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "Placement.h"

namespace forms {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TRect.
// Failures then show a rectangle as 192,125 928x480.
void PrintTo(const TRect& r, std::ostream* out) {
    *out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

}  // namespace forms

namespace {

using forms::TRect;

struct Case {
    const char* what;
    TRect asked;
    // May start away from 0,0, as a second screen does. An empty one means no screen is known, and
    // the asked place is kept.
    TRect workArea;
    TRect placed;
};

constexpr TRect kDesign{192, 125, 928, 480};

// The size is limited to the work area, and the position moves only as far as it must. On 1024x600
// the right edge 192 + 928 = 1120 is past 1024, so left becomes 1024 - 928 = 96; likewise top
// becomes 600 - 480 = 120.
const Case kCases[] = {
    {"fits on a large screen", kDesign, {0, 0, 1600, 900}, kDesign},
    {"fits exactly to the right and lower edges", kDesign, {0, 0, 1120, 605}, kDesign},
    {"a netbook: moves up", kDesign, {0, 0, 1024, 600}, {96, 120, 928, 480}},
    {"a netbook with a panel below: moves up further",
     kDesign,
     {0, 0, 1024, 552},
     {96, 72, 928, 480}},
    {"640x480: shrunk to the screen", kDesign, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {"800x600: narrower only", kDesign, {0, 0, 800, 600}, {0, 120, 800, 480}},
    {"wide but low: lower only", kDesign, {0, 0, 1920, 400}, {192, 0, 928, 400}},
    {"a panel on the top: kept below it",
     {192, 10, 928, 480},
     {0, 32, 1600, 868},
     {192, 32, 928, 480}},
    {"a panel on the left: kept right of it",
     {0, 125, 928, 480},
     {64, 0, 1536, 900},
     {64, 125, 928, 480}},
    {"a second screen on the right: stays there",
     {1700, 125, 928, 480},
     {1600, 0, 1280, 1024},
     {1700, 125, 928, 480}},
    {"a second screen: moved back onto it",
     {2800, 900, 928, 480},
     {1600, 0, 1280, 1024},
     {1952, 544, 928, 480}},
    {"off the top left: moved in", {-50, -20, 300, 200}, {0, 0, 1024, 768}, {0, 0, 300, 200}},
    {"no screen known: as asked", kDesign, {0, 0, 0, 0}, kDesign},
};

TEST(PlaceInWorkArea, Table) {
    for (const Case& c : kCases) {
        EXPECT_EQ(forms::PlaceInWorkArea(c.asked, c.workArea), c.placed) << c.what;
    }
}

// A box's buttons: as wide as their captions need, never narrower than 75 at 96 dpi, 6 apart,
// centred under the text, scaled with the box.
TEST(LayOutButtons, Table) {
    struct Row {
        const char* what;
        std::vector<int> captions;
        int clientWidth;
        // In pixels at the row's dpi already, like the caption widths, so neither is scaled again.
        int dpi;
        std::vector<TRect> buttons;
        int width;
    };
    // A button is its caption plus 20, at least 75. Captions 30 and 40 give 75 + 6 + 75 = 156, so
    // left is (300 - 156) / 2 = 72 and the next button starts at 72 + 75 + 6 = 153. At 144 dpi
    // 112.5 rounds to 113 and the gap is 9: 235 in all.
    const Row rows[] = {
        {"one OK", {20}, 275, 96, {{100, 40, 75, 25}}, 75},
        {"two short ones", {30, 40}, 300, 96, {{72, 40, 75, 25}, {153, 40, 75, 25}}, 156},
        {"a long caption widens its own button only",
         {120, 40},
         300,
         96,
         {{39, 40, 140, 25}, {185, 40, 75, 25}},
         221},
        {"wider than the client: from its left edge",
         {200, 200},
         100,
         96,
         {{0, 40, 220, 25}, {226, 40, 220, 25}},
         446},
        {"at 144 dpi every size is scaled",
         {30, 40},
         450,
         144,
         {{107, 40, 113, 38}, {229, 40, 113, 38}},
         235},
        {"at 144 dpi a caption's padding is scaled", {150}, 450, 144, {{135, 40, 180, 38}}, 180},
    };
    for (const Row& r : rows) {
        const forms::ButtonRow row = forms::LayOutButtons(r.captions, r.clientWidth, 40, r.dpi);
        // Compares whole vectors, so the number and order of the buttons matter too.
        EXPECT_EQ(row.Buttons, r.buttons) << r.what;
        EXPECT_EQ(row.Width, r.width) << r.what;
    }
}

}  // namespace
