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

namespace {

// A text of any length is measured by the beginning its box can show: megabytes of one word or
// of many words are found not to fit, with extents that do not overflow.
TEST(Metrics, ATextOfMegabytesIsCutAndDoesNotFit) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    label->SetBounds(0, 0, 401, 41);
    auto* box = new forms::TComboBox(form);
    box->SetBounds(496, 96, 145, 21);
    const std::string word = Repeated("ж", 4 << 20);
    const std::string words = Repeated("жидкое ", 1 << 20);
    for (const std::string* text : {&word, &words}) {
        const std::string name = text == &word ? "one word" : "words";
        label->SetCaption(String::FromUtf8(*text));
        const forms::TextFit caption = forms::CaptionFit(*label);
        EXPECT_TRUE(caption.Cut && !caption.Fits && !caption.NearLimit) << name;
        EXPECT_GT(caption.NeededHeight, 0) << name;
        EXPECT_GT(caption.Lines, 0) << name;
        EXPECT_GT(caption.NeededWidth, 0) << name;
        EXPECT_LT(caption.Measured, 100000) << name;

        const forms::TextFit field = forms::FieldFit(*box, String::FromUtf8(*text));
        EXPECT_TRUE(field.Cut && !field.Fits && !field.NearLimit) << name;
        EXPECT_GT(field.NeededWidth, field.BoxWidth) << name;
    }
    label->SetCaption("дружу");
    EXPECT_FALSE(forms::CaptionFit(*label).Cut);
}

// A text is near the limit exactly when a box NearLimit pixels narrower and one as much wider
// disagree on whether it fits.
TEST(Metrics, NearTheLimitIsWhereABoxAFewPixelsWiderOrNarrowerDisagrees) {
    forms::TForm form;
    form.SetBounds(0, 0, 1200, 400);
    auto* narrow = new forms::TLabel(form);
    auto* label = new forms::TLabel(form);
    auto* wide = new forms::TLabel(form);
    const int width = 401;
    const int margin = forms::NearLimit(width);
    narrow->SetBounds(0, 0, width - margin, 33);
    label->SetBounds(0, 0, width, 33);
    wide->SetBounds(0, 0, width + margin, 33);
    bool sawNear = false, sawFar = false;
    std::string caption;
    for (int words = 1; words <= 40; ++words) {
        caption += words % 3 == 0 ? "жидкое " : "вещество ";
        for (forms::TLabel* each : {narrow, label, wide})
            each->SetCaption(String::FromUtf8(caption));
        const forms::TextFit fit = forms::CaptionFit(*label);
        const bool disagree = forms::CaptionFit(*narrow).Fits != forms::CaptionFit(*wide).Fits;
        EXPECT_EQ(fit.NearLimit, disagree)
            << words << " words: " << fit.NeededWidth << "x" << fit.NeededHeight;
        (fit.NearLimit ? sawNear : sawFar) = true;
    }
    EXPECT_TRUE(sawNear && sawFar) << "the cases are near the limit and far from it, both";

    auto* field = new forms::TComboBox(form);
    field->SetBounds(0, 100, 145, 21);
    const int room = forms::FieldFit(*field, "ж").BoxWidth;
    const int fieldMargin = forms::NearLimit(room);
    std::string option;
    for (int letters = 1; letters <= 40; ++letters) {
        option += letters % 2 == 0 ? "ж" : "и";
        const forms::TextFit fit = forms::FieldFit(*field, String::FromUtf8(option));
        EXPECT_EQ(fit.NearLimit,
                  fit.NeededWidth > room - fieldMargin && fit.NeededWidth <= room + fieldMargin)
            << letters << " letters: " << fit.NeededWidth << " px in " << room;
    }
}

// The face the texts are measured in is named, and the one the window asks for first here.
TEST(Metrics, TheMeasuringFontIsNamed) {
    const forms::MeasuringFont font = forms::WindowFont();
    EXPECT_FALSE(font.Face.IsEmpty());
    EXPECT_FALSE(font.Wanted.IsEmpty());
    EXPECT_GT(font.PixelSize, 0);
    EXPECT_EQ(font.WantedMissing, !(font.Face == font.Wanted) &&
                                      font.Face.Utf8() != "MS Sans Serif" &&
                                      font.Face.Utf8() != "Microsoft Sans Serif")
        << font.Face.Utf8() << " for " << font.Wanted.Utf8();
}

}  // namespace
