// Labels: the caption is kept as given and drawn with the layer's one reading of "&".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"

using forms::String;

namespace {

class LabelOnForm : public ::testing::Test {
  protected:
    LabelOnForm() {
        form.SetBounds(100, 100, 600, 300);
        label->SetBounds(64, 88, 401, 41);
        button->SetBounds(64, 200, 75, 25);
    }

    forms::TForm form;
    forms::TLabel* label = new forms::TLabel(form);
    forms::TButton* button = new forms::TButton(form);
};

TEST_F(LabelOnForm, TheCaptionIsKeptAsGivenAndNothingIsReadAsMarkup) {
    for (const char* caption : {"<b>x</b> <img src=a>", "a && b & c", "Задание &1", "&&<i>"}) {
        label->SetCaption(caption);
        EXPECT_EQ(label->Caption(), String(caption));
    }
}

// Both toolkits are handed the same text for a caption, so a lone "&" at the end is shown by
// neither, and a run of thousands of "&" is the same run of "&" on both.
TEST_F(LabelOnForm, LabelsAndButtonsDrawTheCaptionWithTheLayersMarks) {
    struct Case {
        std::string caption;
        std::string drawn;
    };
    const std::vector<Case> cases = {
        {"Далее", "Далее"},
        {"&Далее", "&Далее"},
        {"Tom && Jerry", "Tom && Jerry"},
        {"end&", "end"},
        {"&&&", "&&"},
        {std::string(4001, '&'), std::string(4000, '&')},
        {"a " + std::string(3000, '&') + " b", "a " + std::string(3000, '&') + " b"},
        {"a " + std::string(3001, '&') + " b", "a " + std::string(3001, '&') + " b"},  // "& "
    };
    contract::ShowActive(form);
    for (const Case& c : cases) {
        const String caption = String::FromUtf8(c.caption);
        label->SetCaption(caption);
        button->SetCaption(caption);
        contract::ProcessEvents();
        EXPECT_EQ(contract::DrawnCaption(*label), String::FromUtf8(c.drawn))
            << c.caption.substr(0, 20);
        EXPECT_EQ(contract::DrawnCaption(*button), String::FromUtf8(c.drawn))
            << c.caption.substr(0, 20);
        EXPECT_EQ(label->Caption(), caption);
        EXPECT_EQ(button->Caption(), caption);
    }
}

TEST_F(LabelOnForm, ALongCaptionIsCutOffNotGrown) {
    label->SetBounds(64, 88, 60, 33);
    label->SetCaption("один два три четыре пять шесть семь восемь девять десять");
    contract::ShowActive(form);
    EXPECT_EQ(label->Width(), 60);
    EXPECT_EQ(label->Height(), 33);
    const contract::Rect shown = contract::ShownBounds(*label);
    EXPECT_EQ(shown.width, 60);
    EXPECT_EQ(shown.height, 33);
}

}  // namespace
