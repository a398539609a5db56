// Text measurement: what CaptionFit and FieldFit say against what the controls really paint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Forms.h"
#include "Metrics.h"
#include "StdCtrls.h"

using forms::String;

namespace {

std::string Repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

struct CaptionCase {
    int width;
    int height;
    std::string caption;
};

std::vector<CaptionCase> CaptionCases() {
    std::vector<CaptionCase> cases;
    const std::vector<std::pair<int, int>> boxes = {{401, 41}, {401, 33}, {841, 49}};
    for (const auto& [width, height] : boxes) {
        for (int words = 1; words <= 60; words += 3) {
            std::string caption = Repeated("дружу ", words);
            caption.pop_back();
            cases.push_back({width, height, caption});
        }
        cases.push_back({width, height, Repeated("д", 200)});       // one word, too long
        cases.push_back({width, height, Repeated("&&у &р ", 30)});  // marks, drawn or not
    }
    return cases;
}

// A caption fits when a label of its width but taller paints nothing below the box, and no word
// is wider than the box; the line counts tell the same.
TEST(Metrics, ACaptionFitsExactlyWhenTheLabelPaintsNothingPastItsBox) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    auto* wide = new forms::TLabel(form);
    wide->SetBounds(0, 0, 4000, 1000);
    bool sawFit = false, sawCut = false;
    for (const CaptionCase& c : CaptionCases()) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 c.caption.substr(0, 24) + "... (" +
                                 std::to_string(c.caption.size()) + " bytes)";
        label->SetBounds(0, 0, c.width, c.height);
        label->SetCaption(String::FromUtf8(c.caption));
        const forms::TextFit fit = forms::CaptionFit(*label);
        (fit.Fits ? sawFit : sawCut) = true;
        EXPECT_EQ(fit.BoxWidth, c.width) << name;
        EXPECT_EQ(fit.BoxHeight, c.height) << name;

        label->SetBounds(0, 0, c.width, 1000);  // the same width: the same wrapping
        const bool inkBelow = contract::InkOutside(*label, c.width, c.height);
        // Only a word wider than the box reaches past its right edge: in a label with room to
        // the right, and laid out wider than the box.
        wide->SetCaption(label->Caption());
        const bool inkRight =
            contract::InkOutside(*wide, c.width, 1000) && fit.NeededWidth > c.width;
        EXPECT_EQ(fit.Fits, !inkBelow && !inkRight)
            << name << ": ink below " << inkBelow << ", to the right " << inkRight;
        EXPECT_GE(fit.VisibleLines, 1) << name;
        EXPECT_EQ(fit.Fits, fit.Lines <= fit.VisibleLines && fit.NeededWidth <= c.width)
            << name << ": " << fit.Lines << " lines of " << fit.VisibleLines << ", "
            << fit.NeededWidth << " px wide";
    }
    EXPECT_TRUE(sawFit && sawCut) << "the cases fit and do not fit, both";
}

// An option fits when the closed field shows it whole, without scrolling to its end. The box is
// the window's.
TEST(Metrics, AnOptionFitsExactlyWhenItsFieldDoesNotScroll) {
    forms::TForm form;
    form.SetBounds(100, 100, 700, 200);
    auto* box = new forms::TComboBox(form);
    box->SetBounds(496, 96, 145, 21);
    contract::ShowActive(form);
    const std::string words = Repeated("жидкое вещество ", 3);
    bool sawFit = false, sawCut = false;
    for (int length = 4; length <= 40; length += 2) {
        // The first `length` letters (each Cyrillic letter two bytes, a space one).
        std::string text;
        int count = 0;
        for (std::size_t i = 0; i < words.size() && count < length; ++count) {
            const std::size_t size = (static_cast<unsigned char>(words[i]) & 0x80) != 0 ? 2 : 1;
            text += words.substr(i, size);
            i += size;
        }
        const forms::TextFit fit = forms::FieldFit(*box, String::FromUtf8(text));
        (fit.Fits ? sawFit : sawCut) = true;
        EXPECT_EQ(fit.Fits, !contract::FieldScrolls(*box, String::FromUtf8(text)))
            << length << " letters, " << fit.NeededWidth << " px in " << fit.BoxWidth;
    }
    EXPECT_TRUE(sawFit && sawCut) << "the cases fit and do not fit, both";
}

}  // namespace
