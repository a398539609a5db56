// Forms: their bounds and title, the controls' places, the scrolled client area, the tab order
// and closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"

using contract::Key;
using forms::String;

namespace {

// The main window's layout in small: controls created in an order other than their tab order.
class LaidOutForm : public ::testing::Test {
  protected:
    LaidOutForm() {
        form.SetBounds(192, 125, 928, 480);
        form.SetCaption("Form1");
        label->SetBounds(40, 32, 841, 49);
        first->SetBounds(720, 384, 75, 25);
        first->SetCaption("Далее");
        second->SetBounds(496, 96, 145, 21);
        third->SetBounds(496, 152, 145, 21);
        first->SetTabOrder(0);
        second->SetTabOrder(1);
        third->SetTabOrder(2);
    }

    forms::TForm form;
    forms::TComboBox* second = new forms::TComboBox(form);
    forms::TLabel* label = new forms::TLabel(form);
    forms::TButton* first = new forms::TButton(form);
    forms::TComboBox* third = new forms::TComboBox(form);
};

TEST_F(LaidOutForm, BoundsAreTheOuterFrame) {
    contract::ShowActive(form);
    const contract::Rect outer = contract::OuterBounds(form);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 125);
    EXPECT_EQ(outer.width, 928);
    EXPECT_EQ(outer.height, 480);
    EXPECT_FALSE(contract::Mirrored(form)) << "the toolkit was handed no options";
}

// A window asked to lie partly off the work area moves just as far as brings it in, and one
// larger than the work area is made as large as the work area.
TEST(Form, BoundsArePlacedInTheWorkArea) {
    forms::TForm form;
    form.SetBounds(100, 80, 500, 300);
    contract::ShowActive(form);
    const contract::Rect work = contract::WorkArea(form);
    ASSERT_GT(work.width, 600);
    ASSERT_GT(work.height, 400);
    struct Case {
        const char* what;
        contract::Rect asked;
        contract::Rect placed;
    };
    const Case cases[] = {
        {"fits: as asked",
         {work.left + 100, work.top + 80, 500, 300},
         {work.left + 100, work.top + 80, 500, 300}},
        {"past the lower right corner",
         {work.Right() - 100, work.Bottom() - 50, 500, 300},
         {work.Right() - 500, work.Bottom() - 300, 500, 300}},
        {"off the top left",
         {work.left - 50, work.top - 20, 300, 200},
         {work.left, work.top, 300, 200}},
        {"larger than the work area",
         {work.left + 192, work.top + 125, work.width + 200, work.height + 100},
         work},
    };
    for (const Case& c : cases) {
        form.SetBounds(c.asked.left, c.asked.top, c.asked.width, c.asked.height);
        contract::ProcessEvents();
        EXPECT_EQ(contract::OuterBounds(form), c.placed) << c.what;
    }
}

TEST(Form, TheTitleIsShownAsWritten) {
    for (const char* caption : {"Form1", "Tasks [*] left", "<b>x</b>", "Проба & <i>"}) {
        forms::TForm form;
        form.SetCaption(caption);
        contract::ShowActive(form);
        EXPECT_EQ(form.Caption(), String(caption));
        EXPECT_EQ(contract::WindowTitle(form), String(caption));
    }
}

// A control not yet given its bounds lies at the top left, at its kind's size, on every
// backend (a combo box's: its closed field).
TEST(Form, ANewControlHasItsKindsSize) {
    forms::TForm form;
    form.SetBounds(192, 125, 600, 300);
    struct Case {
        const char* what;
        forms::TControl* control;
        contract::Rect size;
    };
    const Case cases[] = {
        {"a label",
         new forms::TLabel(form),
         {0, 0, forms::TLabel::NewWidth, forms::TLabel::NewHeight}},
        {"a button",
         new forms::TButton(form),
         {0, 0, forms::TButton::NewWidth, forms::TButton::NewHeight}},
        {"a combo box",
         new forms::TComboBox(form),
         {0, 0, forms::TComboBox::NewWidth, forms::TComboBox::NewHeight}},
    };
    contract::ShowActive(form);
    for (const Case& c : cases) {
        const forms::TControl& control = *c.control;
        EXPECT_EQ(
            (contract::Rect{control.Left(), control.Top(), control.Width(), control.Height()}),
            c.size)
            << c.what;
        EXPECT_EQ(contract::ShownBounds(control), c.size) << c.what << " as shown";
    }
}

TEST_F(LaidOutForm, ControlsKeepTheirPlacesAndSizes) {
    contract::ShowActive(form);
    EXPECT_EQ(first->Left(), 720);
    EXPECT_EQ(first->Top(), 384);
    EXPECT_EQ(first->Width(), 75);
    EXPECT_EQ(first->Height(), 25);
    const contract::Rect shown = contract::ShownBounds(*first);
    EXPECT_EQ(shown.left, 720);
    EXPECT_EQ(shown.top, 384);
    EXPECT_EQ(shown.width, 75);
    EXPECT_EQ(shown.height, 25);
    const contract::Rect field = contract::ShownBounds(*second);
    EXPECT_EQ(field.width, 145);
    EXPECT_EQ(field.height, 21) << "the closed field's height";
    // A long caption does not make the label grow.
    label->SetCaption(String::FromUtf8(std::string(2000, 'x')));
    EXPECT_EQ(label->Height(), 49);
    EXPECT_EQ(contract::ShownBounds(*label).height, 49);
    // Nor does a larger window move anything.
    form.SetBounds(100, 100, 1200, 700);
    contract::ProcessEvents();
    EXPECT_EQ(contract::ShownBounds(*first).left, 720);
    EXPECT_EQ(contract::ShownBounds(*first).top, 384);
}

// Smaller than its controls need, the window scrolls its client area; the controls keep
// their places in the form.
TEST_F(LaidOutForm, TheClientAreaScrollsWhenTheFormIsSmallerThanItsControls) {
    contract::ShowActive(form);
    contract::ScrollBars bars = contract::ScrollBarsOf(form);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_FALSE(bars.vertical);

    form.SetBounds(192, 125, 400, 200);
    contract::ProcessEvents();
    bars = contract::ScrollBarsOf(form);
    EXPECT_TRUE(bars.horizontal);
    EXPECT_TRUE(bars.vertical);
    EXPECT_GT(bars.horizontalRange, 0);
    EXPECT_GT(bars.verticalRange, 0);

    contract::ScrollToEnd(form);
    EXPECT_LT(contract::ShownBounds(*first).top, 384) << "scrolled into view";
    EXPECT_EQ(first->Top(), 384);

    // A control that goes away no longer counts: the extent is the button's right edge now.
    const int before = bars.horizontalRange;
    delete label;
    label = nullptr;
    contract::ProcessEvents();
    EXPECT_EQ(contract::ScrollBarsOf(form).horizontalRange, before - (881 - 795));

    form.SetBounds(192, 125, 928, 480);
    contract::ProcessEvents();
    bars = contract::ScrollBarsOf(form);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_FALSE(bars.vertical);
    EXPECT_EQ(contract::ShownBounds(*first).top, 384);
}

// In a window smaller than its controls need, a control that takes the focus is scrolled into
// view whole: Tab round to «Далее» at the lower right, and back up to the first box.
TEST_F(LaidOutForm, TheFocusedControlIsScrolledIntoView) {
    form.SetBounds(192, 125, 400, 200);
    contract::ShowActive(form);
    const contract::Rect view = contract::ClientView(form);
    ASSERT_GT(view.height, 0);
    for (const Key key : {Key::Tab, Key::Tab, Key::Tab}) contract::Press(key);
    ASSERT_TRUE(contract::HasFocus(*first));
    EXPECT_TRUE(view.Contains(contract::ShownBounds(*first)))
        << "«Далее» at " << ::testing::PrintToString(contract::ShownBounds(*first));
    contract::Press(Key::ShiftTab);
    contract::Press(Key::ShiftTab);
    ASSERT_TRUE(contract::HasFocus(*second));
    EXPECT_TRUE(view.Contains(contract::ShownBounds(*second)))
        << "the first box at " << ::testing::PrintToString(contract::ShownBounds(*second));
    EXPECT_EQ(first->Top(), 384) << "the controls keep their places in the form";
}

// A window smaller than its controls need opens showing its top left corner, though the focus
// is on «Далее» at the lower right: scrolling to the focus is for a change of focus.
TEST_F(LaidOutForm, TheFirstShowShowsTheTopLeftCorner) {
    form.SetBounds(192, 125, 400, 200);
    contract::ShowActive(form);
    ASSERT_TRUE(contract::HasFocus(*first));
    EXPECT_EQ(contract::ShownBounds(*label), (contract::Rect{40, 32, 841, 49}));
    contract::Press(Key::Tab);
    contract::Press(Key::ShiftTab);
    EXPECT_TRUE(contract::ClientView(form).Contains(contract::ShownBounds(*first)))
        << "Shift+Tab back to «Далее» scrolls to it";
}

// The focus starts at the lowest TabOrder; Tab follows TabOrder (ties: the order of creation)
// and wraps round, Shift+Tab goes back, and a disabled control is passed over.
TEST_F(LaidOutForm, TabFollowsTheTabOrder) {
    contract::ShowActive(form);
    EXPECT_TRUE(contract::HasFocus(*first));
    contract::Press(Key::Tab);
    EXPECT_TRUE(contract::HasFocus(*second));
    contract::Press(Key::Tab);
    EXPECT_TRUE(contract::HasFocus(*third));
    contract::Press(Key::Tab);
    EXPECT_TRUE(contract::HasFocus(*first)) << "wraps round";
    contract::Press(Key::ShiftTab);
    EXPECT_TRUE(contract::HasFocus(*third));
    second->SetEnabled(false);
    contract::Press(Key::ShiftTab);
    EXPECT_TRUE(contract::HasFocus(*first)) << "passes over the disabled box";
}

TEST_F(LaidOutForm, TabOrderSetAfterCreationAndTiesByCreation) {
    third->SetTabOrder(0);
    first->SetTabOrder(3);
    second->SetTabOrder(3);  // a tie with first: second was created before it
    contract::ShowActive(form);
    EXPECT_TRUE(contract::HasFocus(*third));
    contract::Press(Key::Tab);
    EXPECT_TRUE(contract::HasFocus(*second));
    contract::Press(Key::Tab);
    EXPECT_TRUE(contract::HasFocus(*first));
}

TEST_F(LaidOutForm, ClosingAsksNothing) {
    contract::ShowActive(form);
    EXPECT_TRUE(contract::IsShown(form));
    form.Close();
    contract::ProcessEvents();
    EXPECT_FALSE(contract::IsShown(form));
}

}  // namespace
