// The window laid out at the screen's DPI: at d dpi a form and its controls, designed in pixels
// at 96 dpi, stand where Scaled (Scale.h) puts them, in the screen's own pixels, and their font
// is as much larger. The suite runs at 96 dpi, and once more at each DPI of kDpis (ctest sets
// MATCHTEST_DPI and the scale: under Wine the registry's LogPixels of a Wine prefix of the
// run's own, win32/at_dpi.py; QT_SCALE_FACTOR on Qt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Driver.h"
#include "Forms.h"
#include "Metrics.h"
#include "Scale.h"
#include "StdCtrls.h"

namespace {

// The DPI this run is at: MATCHTEST_DPI, else 96.
int ExpectedDpi() {
    const char* dpi = std::getenv("MATCHTEST_DPI");
    return dpi != nullptr && *dpi != '\0' ? std::stoi(dpi) : forms::kDesignDpi;
}

// A case at the run's DPI, skipped when the window system did not take it.
class Dpi : public ::testing::Test {
  protected:
    void SetUp() override {
        if (contract::SystemDpi() != dpi) {
            GTEST_SKIP() << "the window system did not take " << dpi << " dpi (it gives "
                         << contract::SystemDpi() << ")";
        }
    }
    const int dpi = ExpectedDpi();
};

contract::Rect FromTRect(const forms::TRect& r) { return {r.left, r.top, r.width, r.height}; }

// The main window's kinds of controls, small enough that at 192 dpi the window still fits the
// test's screens (1280x1024 under Wine; 1600x1000 on Qt, 800x500 at a ratio of 2), with a
// label and a combo box that meet and a button that meets the combo box at a corner.
TEST_F(Dpi, FormAndControlsStandWhereTheRulePutsThem) {
    forms::TForm form;
    form.SetBounds(40, 30, 370, 250);
    form.SetCaption("Form1");
    struct Placed {
        const char* what;
        forms::TControl* control;
        forms::TRect design;
    };
    auto* label = new forms::TLabel(form);
    label->SetCaption("Определите вид глагола.");
    auto* box = new forms::TComboBox(form);
    auto* button = new forms::TButton(form);
    button->SetCaption("Далее");
    const Placed placed[] = {
        {"label", label, {9, 7, 201, 17}},
        {"combo box", box, {210, 7, 121, 21}},
        {"button", button, {331, 28, 25, 25}},
    };
    for (const Placed& p : placed) {
        p.control->SetBounds(p.design.left, p.design.top, p.design.width, p.design.height);
    }
    contract::ShowActive(form);

    ASSERT_EQ(contract::ShownDpi(form), dpi) << "the screen is not at the DPI this run asks for";
    const contract::Rect outer = contract::DeviceBounds(form);
    const forms::TRect window = forms::Scaled({40, 30, 370, 250}, dpi);
    EXPECT_EQ(outer.width, window.width) << "at " << dpi << " dpi";
    EXPECT_EQ(outer.height, window.height) << "at " << dpi << " dpi";
    for (const Placed& p : placed) {
        EXPECT_EQ(contract::DeviceBounds(*p.control), FromTRect(forms::Scaled(p.design, dpi)))
            << p.what << " at " << dpi << " dpi";
        // The logical bounds stay those of the design.
        EXPECT_EQ(p.control->Width(), p.design.width) << p.what;
        EXPECT_EQ(contract::FontPixels(*p.control), forms::Scaled(11, dpi))
            << p.what << "'s font at " << dpi << " dpi";
    }
    // The label's text fits as at 96 dpi: the measures are of the design.
    EXPECT_EQ(forms::CaptionFit(*label).BoxWidth, 201);
}

// The window's picture at the screen's DPI: a label's text is drawn as wide as the layer
// measures it (CaptionFit, at 96 dpi) scaled to the DPI, give or take the rounding of the
// font's shapes, and in a font of the scaled size. A face that lacks the size (a bitmap face
// draws its nearest, smaller one), a measure in another font than the one drawn, or a picture
// of 96 dpi shown unscaled fails one or the other.
TEST_F(Dpi, TextIsDrawnAtTheScreensSize) {
    forms::TForm form;
    form.SetBounds(40, 30, 370, 250);
    form.SetCaption("Form1");
    auto* label = new forms::TLabel(form);
    label->SetCaption("Определите вид глагола.");
    label->SetBounds(9, 7, 201, 17);
    contract::ShowActive(form);
    ASSERT_EQ(contract::ShownDpi(form), dpi) << "the screen is not at the DPI this run asks for";

    // The picture in the screen's pixels (its size the toolkit's rounding of the box's).
    const contract::Ink ink = contract::InkOf(*label);
    int left = ink.width, right = -1, top = ink.height, bottom = -1;
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (!ink.At(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "no text drawn at " << dpi << " dpi";
    const int drawn = right - left + 1;
    const int wanted = forms::Scaled(forms::CaptionFit(*label).NeededWidth, dpi);
    EXPECT_NEAR(drawn, wanted, 2 + wanted / 10)
        << "the text's width drawn at " << dpi << " dpi, against its width at 96 dpi scaled";
    // One line in a font of the scaled size: from its capitals' tops to its descenders, at
    // least four fifths of the font's height (a face without that size draws smaller).
    const int font = forms::Scaled(11, dpi);
    const int height = bottom - top + 1;
    EXPECT_GE(height * 5, font * 4) << "the text's height at " << dpi << " dpi, font " << font;
    EXPECT_LE(height, font + 2) << "the text's height at " << dpi << " dpi, font " << font;
}

}  // namespace
