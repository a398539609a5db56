// Buttons: what presses them, once per press, and what happens to an error in OnClick.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "Dialogs.h"
#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"

using contract::Key;
using forms::String;

namespace {

// A shown form whose button holds the focus and counts its clicks.
class ButtonOnForm : public ::testing::Test {
  protected:
    ButtonOnForm() {
        form.SetBounds(100, 100, 400, 300);
        button->SetBounds(20, 20, 75, 25);
        button->SetCaption("Далее");
        button->SetTabOrder(0);
        box->SetBounds(20, 60, 145, 21);
        box->SetTabOrder(1);
        button->SetOnClick([this] { ++clicks; });
        contract::ShowActive(form);
    }

    forms::TForm form;
    forms::TButton* button = new forms::TButton(form);
    forms::TComboBox* box = new forms::TComboBox(form);
    int clicks = 0;
};

TEST_F(ButtonOnForm, TheCaptionIsKeptAsGiven) { EXPECT_EQ(button->Caption(), String("Далее")); }

TEST_F(ButtonOnForm, EnterSpaceAndKeypadEnterPressTheFocusedButtonOnce) {
    ASSERT_TRUE(contract::HasFocus(*button));
    int expected = 0;
    for (const Key key : {Key::Enter, Key::Space, Key::KeypadEnter}) {
        contract::Press(key);
        EXPECT_EQ(clicks, ++expected) << static_cast<int>(key);
    }
}

// Held down, Enter and Space press the button once, however the window system repeats them:
// the key's repeats fire nothing, and a new press after it fires again.
TEST_F(ButtonOnForm, AHeldKeyPressesOnce) {
    using contract::Repeats;
    for (const Key key : {Key::Enter, Key::Space}) {
        for (const Repeats how : {Repeats::Marked, Repeats::Unpaired, Repeats::PressesOnly}) {
            clicks = 0;
            contract::KeyDown(key);
            contract::KeyRepeats(key, 20, how);
            contract::KeyUp(key);
            EXPECT_EQ(clicks, 1) << "key " << static_cast<int>(key) << ", repeats "
                                 << static_cast<int>(how);
            contract::Press(key);
            EXPECT_EQ(clicks, 2) << "key " << static_cast<int>(key) << ", repeats "
                                 << static_cast<int>(how) << ": the next press";
        }
    }
}

// The second click of a double click is no press; the clicks before and after are.
TEST_F(ButtonOnForm, ADoubleClickPressesOnce) {
    contract::DoubleClick(*button);
    EXPECT_EQ(clicks, 1);
    contract::Click(*button);
    EXPECT_EQ(clicks, 2) << "a single click after it";
    contract::DoubleClick(*button);
    contract::DoubleClick(*button);
    EXPECT_EQ(clicks, 4) << "two double clicks";
    contract::Press(Key::Enter);
    contract::Press(Key::Space);
    EXPECT_EQ(clicks, 6) << "the keys after them";
}

// The box that a held Enter opens (the report after the fifteenth «Далее») stays open through
// the key's repeats, however they come, and closes on a new press.
TEST_F(ButtonOnForm, ABoxOpenedByAHeldKeyIgnoresItsRepeats) {
    using contract::Repeats;
    button->SetOnClick([this] {
        ++clicks;
        forms::ShowMessage("Ошибок нет");
    });
    for (const Repeats how : {Repeats::Marked, Repeats::Unpaired, Repeats::PressesOnly}) {
        clicks = 0;
        contract::Focus(*button);
        const contract::Box box =
            contract::ReadAndClose([] { contract::KeyDown(Key::Enter); }, contract::CloseBy::Enter,
                                   [how] {
                                       contract::KeyRepeats(Key::Enter, 20, how);
                                       contract::KeyUp(Key::Enter);
                                   });
        EXPECT_TRUE(box.opened) << "repeats " << static_cast<int>(how);
        EXPECT_TRUE(box.stayedOpen) << "repeats " << static_cast<int>(how);
        EXPECT_TRUE(box.closed) << "repeats " << static_cast<int>(how) << ": by a new press";
        EXPECT_EQ(clicks, 1) << "repeats " << static_cast<int>(how);
    }
}

TEST_F(ButtonOnForm, OtherKeysDoNotPress) {
    contract::Press(Key::LetterA);
    contract::Press(Key::CtrlEnter);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonOnForm, AClickPresses) {
    contract::Click(*button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonOnForm, EnterInAComboBoxPressesNoButton) {
    box->Items().Add("один");
    box->Items().Add("два");
    contract::Focus(*box);
    contract::Press(Key::Enter);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(box->Items().Count(), 2) << "Enter adds no entry";
}

TEST_F(ButtonOnForm, ADisabledButtonFiresNothing) {
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    contract::Click(*button);
    contract::Press(Key::Enter);
    contract::Press(Key::Space);
    EXPECT_EQ(clicks, 0);
    button->SetEnabled(true);
    contract::Click(*button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonOnForm, NoHandlerIsNoFault) {
    button->SetOnClick(nullptr);
    contract::Click(*button);
    contract::Press(Key::Enter);
    EXPECT_EQ(clicks, 0);
}

// An exception from OnClick is shown in the error box and goes no further, whether the
// button was clicked or pressed with a key; the window goes on working.
TEST_F(ButtonOnForm, AnExceptionFromOnClickIsShownInTheErrorBox) {
    button->SetOnClick([this] {
        ++clicks;
        throw std::runtime_error("Invalid input");
    });
    const std::vector<std::function<void()>> presses = {
        [this] { contract::Click(*button); },
        [] { contract::Press(Key::Enter); },
        [] { contract::Press(Key::Space); },
    };
    for (std::size_t i = 0; i < presses.size(); ++i) {
        contract::Focus(*button);  // the window got the focus back after the last box
        const contract::Box box = contract::ReadAndClose(presses[i]);
        EXPECT_TRUE(box.opened) << "press " << i;
        EXPECT_TRUE(box.closed) << "press " << i;
        EXPECT_EQ(box.caption, forms::Application->Title()) << "press " << i;
        EXPECT_EQ(box.text, String("Invalid input.")) << "press " << i;
        EXPECT_TRUE(box.icon) << "press " << i;
        EXPECT_EQ(clicks, static_cast<int>(i) + 1);
    }
}

// Whatever OnClick throws, the error box shows it and the program goes on: what has no
// message of its own gets a plain one.
TEST_F(ButtonOnForm, AnyExceptionFromOnClickIsShownInTheErrorBox) {
    struct Case {
        const char* name;
        std::function<void()> fails;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"an int", [] { throw 42; }, "Unknown error."},
        {"a text", [] { throw "Invalid input"; }, "Unknown error."},
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"a logic error", [] { throw std::out_of_range("Range check error"); },
         "Range check error."},
    };
    for (const Case& c : cases) {
        button->SetOnClick(c.fails);
        contract::Focus(*button);
        const contract::Box box = contract::ReadAndClose([] { contract::Press(Key::Enter); });
        EXPECT_TRUE(box.opened) << c.name;
        EXPECT_EQ(box.text, String(c.shown)) << c.name;
        EXPECT_TRUE(box.icon) << c.name;
    }
    button->SetOnClick([this] { ++clicks; });
    contract::Focus(*button);
    contract::Press(Key::Enter);
    EXPECT_EQ(clicks, 1) << "the window still works";
}

}  // namespace
