// Labels: the caption is kept as given and drawn with the layer's one reading of "&".

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// The runs of columns that have ink below row `below` of the painted label: the underlines,
// under a text without descenders.
std::vector<std::pair<int, int>> RunsBelow(const contract::Ink& ink, int below) {
    std::vector<std::pair<int, int>> runs;  // first column, width
    for (int x = 0; x < ink.width; ++x) {
        bool inked = false;
        for (int y = below + 1; y < ink.height && !inked; ++y) inked = ink.At(x, y);
        if (!inked) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == x) {
            ++runs.back().second;
        } else {
            runs.emplace_back(x, 1);
        }
    }
    return runs;
}

// The lowest row with ink, or -1.
int LowestInk(const contract::Ink& ink) {
    for (int y = ink.height - 1; y >= 0; --y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.At(x, y)) return y;
        }
    }
    return -1;
}

// Every lone "&" underlines the letter after it, however many a caption has.
TEST_F(LabelOnForm, EveryLoneMarkUnderlinesItsLetter) {
    struct Case {
        const char* caption;
        int underlines;
    };
    const std::vector<Case> cases = {
        {"&a &b &c", 3}, {"a b &c", 1}, {"&a b c", 1}, {"&&a &&b c", 0}, {"a &&&b &c", 2},
    };
    contract::ShowActive(form);
    label->SetCaption("a b c");
    contract::ProcessEvents();
    const int baseline = LowestInk(contract::InkOf(*label));
    ASSERT_GT(baseline, 0);
    for (const Case& c : cases) {
        label->SetCaption(c.caption);
        contract::ProcessEvents();
        EXPECT_EQ(RunsBelow(contract::InkOf(*label), baseline).size(),
                  static_cast<std::size_t>(c.underlines))
            << c.caption;
    }
}

// A tab moves the text after it on to the next tab stop, eight average character widths of
// the font apart, as the Windows label does.
TEST_F(LabelOnForm, ATabMovesOnToTheNextTabStop) {
    struct Case {
        const char* caption;
        int stops;  // where the last word begins
    };
    const std::vector<Case> cases = {
        {"\tb", 1}, {"\t\tb", 2}, {"a\tb", 1}, {"aaaaaaaaaaaa\tb", 2}, {"a\t\tb", 2},
    };
    contract::ShowActive(form);
    const int stop = contract::TabStopDistance(*label);
    ASSERT_GT(stop, 0);
    for (const Case& c : cases) {
        label->SetCaption(c.caption);
        contract::ProcessEvents();
        const contract::Ink ink = contract::InkOf(*label);
        // The last run of inked columns is the "b".
        int last = -1;
        for (int x = ink.width - 1; x >= 0 && last < 0; --x) {
            for (int y = 0; y < ink.height; ++y) {
                if (ink.At(x, y)) {
                    last = x;
                    break;
                }
            }
        }
        int first = last;
        const auto inked = [&ink](int x) {
            for (int y = 0; y < ink.height; ++y) {
                if (ink.At(x, y)) return true;
            }
            return false;
        };
        while (first > 0 && inked(first - 1)) --first;
        EXPECT_NEAR(first, c.stops * stop, 2) << c.caption << " (stops of " << stop << " px)";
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
