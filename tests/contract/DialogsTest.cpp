// The message box of ShowMessage and the error box of ShowException.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Driver.h"
#include "Forms.h"

using contract::CloseBy;
using forms::String;

namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += '\n';
        text += "Задание " + std::to_string(i) + "позиция " + std::to_string(i % 5 + 1);
    }
    return text;
}

class Dialogs : public ::testing::Test {
  protected:
    Dialogs() : title_(forms::Application->Title()) { forms::Application->SetTitle("Project1"); }
    ~Dialogs() override { forms::Application->SetTitle(title_); }

  private:
    String title_;
};

TEST_F(Dialogs, ShowMessageHasTheTitleNoIconAndOneFocusedOkButton) {
    const String text = "Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5";
    const contract::Box box = contract::ReadAndClose([&] { forms::ShowMessage(text); });
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.closed);
    EXPECT_EQ(box.caption, String("Project1"));
    EXPECT_EQ(box.text, text);
    EXPECT_FALSE(box.icon);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.okFocused);
    EXPECT_FALSE(box.scrolls);
}

TEST_F(Dialogs, EnterEscSpaceAndOkCloseIt) {
    for (const CloseBy by : {CloseBy::Enter, CloseBy::Escape, CloseBy::Space, CloseBy::OkButton}) {
        const contract::Box box =
            contract::ReadAndClose([] { forms::ShowMessage("Ошибок 1"); }, by);
        EXPECT_TRUE(box.opened) << static_cast<int>(by);
        EXPECT_TRUE(box.closed) << static_cast<int>(by);
    }
}

// The report of 75 mistakes, in either box: Tab reaches its text, Ctrl+Home scrolls it to its
// start, PageDown down and Ctrl+End to its end.
TEST_F(Dialogs, ATallTextIsReachedAndScrolledFromTheKeyboard) {
    const String text = String::FromUtf8("Ошибок 75\nОшибки:\n" + Lines(75));
    struct Case {
        const char* name;
        std::function<void()> opens;
    };
    const Case cases[] = {{"ShowMessage", [&] { forms::ShowMessage(text); }},
                          {"ShowText", [&] { forms::ShowText(text); }}};
    for (const Case& c : cases) {
        bool focused = false;
        int top = -1, paged = -1, end = -1;  // how far the text is scrolled
        const contract::Box box = contract::ReadAndClose(c.opens, CloseBy::OkButton, [&] {
            contract::Press(contract::Key::Tab);
            focused = contract::BoxTextFocused();
            contract::Press(contract::Key::CtrlHome);
            top = contract::BoxTextScrolled();
            contract::Press(contract::Key::PageDown);
            paged = contract::BoxTextScrolled();
            contract::Press(contract::Key::CtrlEnd);
            end = contract::BoxTextScrolled();
        });
        ASSERT_TRUE(box.opened) << c.name;
        EXPECT_TRUE(box.scrolls) << c.name;
        EXPECT_EQ(top, 0) << c.name;
        EXPECT_TRUE(focused) << c.name << ": Tab reaches the text";
        EXPECT_GT(paged, 0) << c.name << ": PageDown";
        EXPECT_EQ(end, 100) << c.name << ": Ctrl+End";
        EXPECT_TRUE(box.closed) << c.name;
    }
}

TEST_F(Dialogs, TheTextIsShownAsWritten) {
    const String text = "a < b > c &amp; <b>x</b>\n&Далее";
    EXPECT_EQ(contract::ReadAndClose([&] { forms::ShowMessage(text); }).text, text);
}

TEST_F(Dialogs, TheBoxIsCentredOnTheScreen) {
    const contract::Box box =
        contract::ReadAndClose([] { forms::ShowMessage("Ошибок 2\nОшибки:"); });
    ASSERT_TRUE(box.opened);
    const int screenMiddle = box.screen.left + box.screen.Right();
    EXPECT_NEAR(box.outer.left + box.outer.Right(), screenMiddle, 3);
    EXPECT_NEAR(box.outer.top + box.outer.Bottom(), box.screen.top + box.screen.Bottom(), 3);
}

// The report of 75 mistakes is taller than the screen: the box stays on it, the text
// scrolls, and OK can be seen and pressed.
TEST_F(Dialogs, ATallTextScrollsInsideABoxThatFitsTheScreen) {
    const String text = String::FromUtf8("Ошибок 75\nОшибки:\n" + Lines(75));
    const contract::Box box = contract::ReadAndClose([&] { forms::ShowMessage(text); });
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.closed);
    EXPECT_TRUE(box.scrolls);
    EXPECT_TRUE(box.screen.Contains(box.outer));
    EXPECT_TRUE(box.screen.Contains(box.ok));
    EXPECT_GT(box.ok.height, 0);
    EXPECT_EQ(box.text, text);
}

TEST_F(Dialogs, AShortTextDoesNotScroll) {
    const String text = String::FromUtf8(Lines(5));
    EXPECT_FALSE(contract::ReadAndClose([&] { forms::ShowMessage(text); }).scrolls);
}

// A screen reader is told that a box is an alert, named by its caption, with its text as the
// description, so that it reads both when the box appears: the report box and the error box.
TEST_F(Dialogs, ABoxIsAnAlertThatCarriesItsText) {
    struct Case {
        const char* name;
        std::function<void()> opens;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"report", [] { forms::ShowMessage("Ошибок 1\nОшибки:\nЗадание 3позиция 2"); },
         "Ошибок 1\nОшибки:\nЗадание 3позиция 2"},
        {"error", [] { forms::Application->ShowException(std::runtime_error("File not found")); },
         "File not found."},
    };
    for (const Case& c : cases) {
        const contract::Box box = contract::ReadAndClose(c.opens);
        ASSERT_TRUE(box.opened) << c.name;
        EXPECT_TRUE(box.alert) << c.name;
        EXPECT_EQ(box.accessibleName, String("Project1")) << c.name;
        EXPECT_EQ(box.accessibleDescription, String(c.text)) << c.name;
    }
}

// A short text under a long caption: the box, the report's and the error's alike, is as wide
// as its caption needs in the title bar, beside its icon and buttons; a short caption leaves
// it narrower.
TEST_F(Dialogs, TheBoxIsWideEnoughForItsCaption) {
    struct Case {
        const char* name;
        std::function<void()> opens;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"report", [] { forms::ShowMessage("Ошибок нет"); }, "Ошибок нет"},
        {"error", [] { forms::Application->ShowException(std::runtime_error("File not found")); },
         "File not found."},
    };
    const String caption = "Matchtest-students-edition-with-a-long-name";
    for (const Case& c : cases) {
        forms::Application->SetTitle(caption);
        const contract::Box wide = contract::ReadAndClose(c.opens);
        forms::Application->SetTitle("Project1");
        const contract::Box narrow = contract::ReadAndClose(c.opens);
        ASSERT_TRUE(wide.opened && narrow.opened) << c.name;
        EXPECT_EQ(wide.caption, caption) << c.name;
        EXPECT_EQ(wide.text, String(c.text)) << c.name;
        EXPECT_GE(wide.outer.width, contract::TitleBarNeeds(caption)) << c.name;
        EXPECT_LT(narrow.outer.width, wide.outer.width) << c.name;
    }
}

// A request to close the window while a box is open is refused: the box and the window stay
// open; with the box closed, the window closes when asked again.
TEST_F(Dialogs, AWindowRefusesToCloseWhileABoxIsOpen) {
    struct Case {
        const char* name;
        std::function<void()> opens;
    };
    const std::vector<Case> cases = {
        {"report", [] { forms::ShowMessage("Ошибок 1\nОшибки:\nЗадание 3позиция 2"); }},
        {"error", [] { forms::Application->ShowException(std::runtime_error("File not found")); }},
    };
    for (const Case& c : cases) {
        forms::TForm form;
        form.SetBounds(100, 100, 400, 300);
        contract::ShowActive(form);
        const contract::Box box =
            contract::ReadAndClose(c.opens, CloseBy::Enter, [&] { contract::RequestClose(form); });
        ASSERT_TRUE(box.opened) << c.name;
        EXPECT_TRUE(box.stayedOpen) << c.name;
        EXPECT_TRUE(box.closed) << c.name << ": by Enter, afterwards";
        EXPECT_TRUE(contract::IsShown(form)) << c.name;
        contract::RequestClose(form);
        EXPECT_FALSE(contract::IsShown(form)) << c.name << ": once the box is closed";
    }
}

// A caption wider than the screen widens the box no further than the work area of its owner's
// screen, where it opens centred; so do both boxes.
TEST_F(Dialogs, ABoxStaysInTheWorkAreaOfItsOwnersScreen) {
    forms::TForm owner;
    owner.SetBounds(100, 100, 400, 300);
    contract::ShowActive(owner);
    const contract::Rect work = contract::WorkArea(owner);
    forms::Application->SetTitle(String::FromUtf8(std::string(600, 'W')));
    const std::vector<std::function<void()>> boxes = {
        [] { forms::ShowMessage("Ошибок нет"); },
        [] { forms::Application->ShowException(std::runtime_error("File not found")); },
    };
    for (const auto& opens : boxes) {
        const contract::Box box = contract::ReadAndClose(opens);
        ASSERT_TRUE(box.opened);
        EXPECT_EQ(box.screen, work);
        EXPECT_TRUE(work.Contains(box.outer)) << ::testing::PrintToString(box.outer);
        EXPECT_NEAR(box.outer.left + box.outer.Right(), work.left + work.Right(), 3);
    }
}

TEST_F(Dialogs, TheErrorBoxHasAnIconAndAddsTheFullStop) {
    const contract::Box box = contract::ReadAndClose(
        [] { forms::Application->ShowException(std::runtime_error("File not found")); });
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.closed);
    EXPECT_EQ(box.caption, String("Project1"));
    EXPECT_EQ(box.text, String("File not found."));
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(box.buttons, 1);
}

// A report in the text box: shown as written, selectable whole from the keyboard, scrolling
// only when it is taller than the screen (a line wider than the box counts as the rows it
// wraps to), closed by Enter, Esc, Space or OK; its box stays on the screen with OK in view.
TEST_F(Dialogs, ShowTextHoldsALongReportToSelectAndScroll) {
    std::string report = "Проверка теста в папке «пример»\n\n";
    for (int i = 1; i <= 120; ++i) {
        report += "  Д) строка " + std::to_string(i) + "   → строка 36 (вариант 3): глагол\n";
    }
    report += std::string(300, 'x') + "\nИтог: тест готов, ошибок нет.";
    // A few lines, one of them wider than the box can be: it wraps, and the box is as tall
    // as its rows, so nothing scrolls.
    std::string wrapped = "Что сделать: чтобы заменить их, добавьте --force:\n     ";
    for (int i = 0; i < 60; ++i) wrapped += " \"Z:/папка/описание " + std::to_string(i) + ".txt\"";
    wrapped += "\nИтог: тест не записан.";
    struct Case {
        const char* name;
        String text;
        bool scrolls;
        CloseBy by;
    };
    const std::vector<Case> cases = {
        {"long", String::FromUtf8(report), true, CloseBy::Enter},
        {"short", "Итог: тест готов, ошибок нет.\nВторая строка", false, CloseBy::Escape},
        {"a line that wraps", String::FromUtf8(wrapped), false, CloseBy::Enter},
        {"by OK", "Ошибок нет", false, CloseBy::OkButton},
        {"by Space", "Ошибок нет", false, CloseBy::Space},
    };
    for (const Case& c : cases) {
        const contract::Box box = contract::ReadAndClose([&] { forms::ShowText(c.text); }, c.by);
        ASSERT_TRUE(box.opened) << c.name;
        EXPECT_TRUE(box.closed) << c.name;
        EXPECT_EQ(box.caption, String("Project1")) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.selected, c.text) << c.name;
        EXPECT_EQ(box.scrolls, c.scrolls) << c.name;
        EXPECT_FALSE(box.icon) << c.name;
        EXPECT_EQ(box.buttons, 1) << c.name;
        EXPECT_TRUE(box.okFocused) << c.name;
        EXPECT_TRUE(box.screen.Contains(box.outer)) << c.name;
        EXPECT_TRUE(box.screen.Contains(box.ok)) << c.name;
    }
}

// A report that offers choices: its buttons stand in the order given, in one row under the
// text; the default one has the focus, Enter presses it, Tab moves on to the next button (and
// from the last to the text, where Enter presses the default again), and Esc or the frame's
// close give the last one, which changes nothing.
TEST_F(Dialogs, ShowTextWithButtonsTellsWhichOneWasPressed) {
    const std::vector<String> buttons = {"Заменить", "Исправить: читать как CP866", "Отмена"};
    const String text = "Тест в папке «пример» уже есть.\nЗаменить его?";
    struct Case {
        const char* name;
        int defaultButton;
        int tabs;  // Tab pressed that many times before the box is closed
        CloseBy by;
        int pressed;
    };
    const Case cases[] = {
        {"Enter presses the default", 0, 0, CloseBy::Enter, 0},
        {"Enter presses a default in the middle", 1, 0, CloseBy::Enter, 1},
        {"Space presses the default", 0, 0, CloseBy::Space, 0},
        {"Esc gives the last", 0, 0, CloseBy::Escape, 2},
        {"Esc after Tab gives the last still", 0, 1, CloseBy::Escape, 2},
        {"the frame's close gives the last", 1, 0, CloseBy::Frame, 2},
        {"Tab and Enter press the next one", 0, 1, CloseBy::Enter, 1},
        {"Tab twice and Enter press the last", 0, 2, CloseBy::Enter, 2},
        {"from the last Tab goes to the text, where Enter is the default's", 1, 2, CloseBy::Enter,
         1},
        {"and on from the text to the first button", 1, 3, CloseBy::Enter, 0},
    };
    for (const Case& c : cases) {
        int pressed = -1;
        const contract::Box box = contract::ReadAndClose(
            [&] { pressed = forms::ShowText(text, buttons, c.defaultButton); }, c.by,
            [&] {
                for (int i = 0; i < c.tabs; ++i) contract::Press(contract::Key::Tab);
            });
        ASSERT_TRUE(box.opened) << c.name;
        EXPECT_TRUE(box.closed) << c.name;
        EXPECT_EQ(pressed, c.pressed) << c.name;
        EXPECT_EQ(box.text, text) << c.name;
        EXPECT_EQ(box.buttonCaptions, buttons) << c.name;
        EXPECT_EQ(box.focusedButton, buttons[static_cast<std::size_t>(c.defaultButton)])
            << c.name << ": the default has the focus when the box opens";
        // One row, left to right, none on another, inside the box and centred in it.
        ASSERT_EQ(box.buttonBounds.size(), buttons.size()) << c.name;
        for (std::size_t i = 0; i < box.buttonBounds.size(); ++i) {
            const contract::Rect& b = box.buttonBounds[i];
            EXPECT_TRUE(box.outer.Contains(b)) << c.name << ": button " << i;
            EXPECT_EQ(b.top, box.buttonBounds.front().top) << c.name << ": button " << i;
            EXPECT_EQ(b.height, box.buttonBounds.front().height) << c.name << ": button " << i;
            if (i > 0) {
                EXPECT_GT(b.left, box.buttonBounds[i - 1].Right()) << c.name;
            }
        }
        EXPECT_GT(box.buttonBounds[1].width, box.buttonBounds[0].width)
            << c.name << ": a long caption widens its button";
        const int rowMiddle = box.buttonBounds.front().left + box.buttonBounds.back().Right();
        EXPECT_NEAR(rowMiddle, box.outer.left + box.outer.Right(), 4) << c.name;
    }
}

// With one "OK" the box is the one of ShowText(text): Enter, Esc and the frame's close all give
// that one button.
TEST_F(Dialogs, ShowTextWithOneButtonIsTheOkBox) {
    for (const CloseBy by : {CloseBy::Enter, CloseBy::Escape, CloseBy::Frame}) {
        int pressed = -1;
        const contract::Box box = contract::ReadAndClose(
            [&] { pressed = forms::ShowText("Ошибок нет", {String("OK")}, 0); }, by);
        ASSERT_TRUE(box.opened) << static_cast<int>(by);
        EXPECT_TRUE(box.closed) << static_cast<int>(by);
        EXPECT_EQ(pressed, 0) << static_cast<int>(by);
        EXPECT_EQ(box.buttons, 1) << static_cast<int>(by);
        EXPECT_TRUE(box.okFocused) << static_cast<int>(by);
    }
}

}  // namespace
