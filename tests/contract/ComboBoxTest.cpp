// Combo boxes: the list, what selects an entry (typing, other edits, the list's keys) and
// what does not (leaving the box, the wheel without the focus).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Backend.h"
#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"

using contract::Key;
using forms::String;

namespace {

// A shown form with a combo box and the button after it in the tab order.
class ComboOnForm : public ::testing::Test {
  protected:
    ComboOnForm() {
        form.SetBounds(100, 100, 400, 300);
        box->SetBounds(96, 36, 145, 21);
        box->SetTabOrder(0);
        next->SetBounds(96, 200, 75, 25);
        next->SetCaption("Далее");
        next->SetTabOrder(1);
        contract::ShowActive(form);
    }

    void Fill(std::initializer_list<const char*> entries) {
        box->Items().Clear();
        box->SetItemIndex(-1);
        for (const char* entry : entries) box->Items().Add(entry);
    }

    // The box focused with its field emptied, as at the start of a task.
    void Start(std::initializer_list<const char*> entries) {
        Fill(entries);
        contract::Focus(*box);
    }

    forms::TForm form;
    forms::TComboBox* box = new forms::TComboBox(form);
    forms::TButton* next = new forms::TButton(form);
};

TEST_F(ComboOnForm, StartsWithNothingSelectedAndAddingSelectsNothing) {
    Fill({"Яблоко", "Груша"});
    EXPECT_EQ(box->Items().Count(), 2);
    EXPECT_EQ(box->Items()[1], String("Груша"));
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), String(""));
    box->SetItemIndex(0);
    box->Items().Add("Слива");
    EXPECT_EQ(box->ItemIndex(), 0) << "adding keeps the selection";
    EXPECT_EQ(box->Text(), String("Яблоко"));
}

TEST_F(ComboOnForm, EntriesAreKeptAsWritten) {
    Fill({"<b>x</b>", "a && b", "&"});
    EXPECT_EQ(box->Items()[0], String("<b>x</b>"));
    EXPECT_EQ(box->Items()[1], String("a && b"));
    box->SetItemIndex(1);
    EXPECT_EQ(box->Text(), String("a && b"));
}

TEST_F(ComboOnForm, AHugeEntryIsKeptAndChosenWhole) {
    const std::string huge = std::string(1 << 20, 'x') + "end";
    Fill({"short"});
    box->Items().Add(String::FromUtf8(huge));
    EXPECT_EQ(box->Items()[1].Utf8(), huge);
    box->SetItemIndex(1);
    EXPECT_EQ(box->ItemIndex(), 1);
    box->SetText("");
    contract::Focus(*box);
    contract::Type("X");
    EXPECT_EQ(box->ItemIndex(), 1);
}

// A long entry is listed by its beginning, kShownEntryLength UTF-16 units at most, and never
// ends in half a character: a pair of surrogates that the cut would split is left out whole.
TEST_F(ComboOnForm, ALongEntryIsListedByItsBeginningAndNoCharacterIsSplit) {
    const std::string face = "\U0001F600";  // two UTF-16 units
    const auto x = [](int count) { return std::string(static_cast<std::size_t>(count), 'x'); };
    const int limit = forms::kShownEntryLength;
    struct Case {
        std::string entry;
        std::string listed;
    };
    const std::vector<Case> cases = {
        {x(limit - 3) + face + "yyy", x(limit - 3) + face + "y"},
        {x(limit - 2) + face + "yyy", x(limit - 2) + face},
        {x(limit - 1) + face + "yyy", x(limit - 1)},
        {x(limit) + face, x(limit)},
        {x(limit - 1) + face, x(limit - 1)},
        {x(limit - 2) + face, x(limit - 2) + face},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        box->Items().Add(String::FromUtf8(cases[i].entry));
        EXPECT_EQ(contract::ListedEntry(*box, static_cast<int>(i)),
                  String::FromUtf8(cases[i].listed))
            << "case " << i;
        EXPECT_EQ(box->Items()[static_cast<int>(i)], String::FromUtf8(cases[i].entry))
            << "case " << i << " is kept whole";
    }
}

// Typing the beginning of an entry completes it, the untyped tail selected, and selects the
// first entry that begins so, whatever the case; other text selects nothing.
TEST_F(ComboOnForm, TypingCompletesToTheFirstEntryThatBeginsSo) {
    struct Case {
        const char* typed;
        const char* text;
        const char* tail;
        int index;
    };
    const std::vector<Case> cases = {
        {"я", "Яблоко", "блоко", 0},
        {"Я", "Яблоко", "блоко", 0},  // the first of two that begin so
        {"яг", "Ягода", "ода", 1},    // the second letter picks the other
        {"груша", "Груша", "", 2},    // the whole entry
        {"яб", "Яблоко", "локо", 0},  // typed over the tail, the same letter
        {"LE", "Lemon", "mon", 3},
        {"сл", "слитно", "итно", 4},
        {"слитнор", "слитнор", "", -1},  // the hyphen counts
        {"Ягx", "Ягx", "", -1},          // no entry begins so
        {"zz", "zz", "", -1},
    };
    for (const Case& c : cases) {
        Start({"Яблоко", "Ягода", "Груша", "Lemon", "слитно", "слитно-раздельно"});
        contract::Type(c.typed);
        EXPECT_EQ(box->Text(), String(c.text)) << c.typed;
        EXPECT_EQ(contract::SelectedText(*box), String(c.tail)) << c.typed;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.typed;
        EXPECT_EQ(box->Items().Count(), 6) << c.typed;
    }
}

// Every edit other than a typed character selects the first entry whose whole text is the
// field's, ignoring case, or nothing: what is selected is what the field shows.
TEST_F(ComboOnForm, OtherEditsSelectTheEntryOfEqualTextOrNothing) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after typing "яб" (completed to "Яблоко")
        const char* text;
        int index;
    };
    const std::vector<Case> cases = {
        {"Delete removes the completed tail", {Key::Delete}, "Яб", -1},
        {"Backspace removes the completed tail", {Key::Backspace}, "Яб", -1},
        {"Backspace twice: entry 2's whole text", {Key::Backspace, Key::Backspace}, "Я", 2},
        {"down to nothing", {Key::Backspace, Key::Backspace, Key::Backspace}, "", -1},
    };
    for (const Case& c : cases) {
        Start({"Яблоко", "Груша", "Я"});
        contract::Type("яб");
        ASSERT_EQ(box->ItemIndex(), 0) << c.name;
        for (const Key key : c.keys) contract::Press(key);
        EXPECT_EQ(box->Text(), String(c.text)) << c.name;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.name;
    }
    // Backspace to the whole text of an entry selects it.
    Start({"Яблоко", "Груша", "Я"});
    contract::Type("яx");
    EXPECT_EQ(box->ItemIndex(), -1);
    contract::Press(Key::Backspace);
    EXPECT_EQ(box->Text(), String("Я"));
    EXPECT_EQ(box->ItemIndex(), 2) << "\"Я\" is entry 2's whole text";
    contract::Type("г");
    EXPECT_EQ(box->ItemIndex(), -1);
}

// With "Da" and "Net": "Dax" selects nothing, Backspace to "Da" selects "Da", and «Далее»
// (or Tab) changes nothing. "D" completes to "Da"; Delete leaves "D", which selects nothing.
TEST_F(ComboOnForm, WhatIsSelectedIsWhatTheFieldShows) {
    Start({"Da", "Net"});
    contract::Type("Dax");
    EXPECT_EQ(box->Text(), String("Dax"));
    EXPECT_EQ(box->ItemIndex(), -1);
    contract::Press(Key::Backspace);
    EXPECT_EQ(box->Text(), String("Da"));
    EXPECT_EQ(box->ItemIndex(), 0);
    contract::Click(*next);
    EXPECT_TRUE(contract::HasFocus(*next));
    EXPECT_EQ(box->ItemIndex(), 0);

    Start({"Da", "Net"});
    contract::Type("D");
    EXPECT_EQ(box->Text(), String("Da"));
    EXPECT_EQ(box->ItemIndex(), 0);
    contract::Press(Key::Delete);
    EXPECT_EQ(box->Text(), String("D"));
    EXPECT_EQ(box->ItemIndex(), -1);
    contract::Click(*next);
    EXPECT_EQ(box->ItemIndex(), -1);
}

// Leaving the box (a click elsewhere, Tab) never selects the entry the field's text equals:
// here the field kept its text when the list was cleared, and the next list has that entry.
TEST_F(ComboOnForm, LeavingTheBoxChangesNothing) {
    for (const bool byTab : {false, true}) {
        Start({"Яблоко"});
        contract::Type("Слива");
        box->Items().Clear();
        box->Items().Add("Слива");
        box->Items().Add("Вишня");
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), String("Слива"));
        contract::Focus(*box);
        if (byTab) {
            contract::Press(Key::Tab);
        } else {
            contract::Click(*next);
        }
        EXPECT_TRUE(contract::HasFocus(*next)) << byTab;
        EXPECT_EQ(box->ItemIndex(), -1) << byTab;
        EXPECT_EQ(box->Text(), String("Слива")) << byTab;
    }
    // Selected by an edit that typed nothing, an entry stays selected when the box is left.
    Start({"Da", "Net"});
    contract::Type("nets");
    EXPECT_EQ(box->ItemIndex(), -1);
    contract::Press(Key::Backspace);
    EXPECT_EQ(box->Text(), String("Net"));
    EXPECT_EQ(box->ItemIndex(), 1);
    contract::Press(Key::Tab);
    EXPECT_EQ(box->ItemIndex(), 1);
}

// A paste is an edit as any other: the whole text decides.
TEST_F(ComboOnForm, PastedTextSelectsTheEntryOfEqualTextOrNothing) {
    struct Case {
        const char* pasted;
        int index;
    };
    for (const Case& c :
         std::vector<Case>{{"Груша", 1}, {"груша", 1}, {"Гру", -1}, {"Слива", -1}}) {
        Start({"Яблоко", "Груша"});
        contract::Paste(c.pasted);
        EXPECT_EQ(box->Text(), String(c.pasted)) << c.pasted;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.pasted;
    }
}

// Typed inside the text, a character completes nothing.
TEST_F(ComboOnForm, TypingInsideTheTextCompletesNothing) {
    Start({"Яблоко", "Груша"});
    box->SetItemIndex(0);
    contract::Focus(*box);
    contract::Press(Key::Home);
    contract::Press(Key::Right);
    contract::Type("x");
    EXPECT_EQ(box->Text(), String("Яxблоко"));
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(ComboOnForm, TypingOverASelectionThatMatchesNothingSelectsNothing) {
    Start({"Яблоко", "Груша"});
    box->SetItemIndex(1);
    contract::Press(Key::ShiftTab);
    contract::Press(Key::Tab);  // Tab into the box selects its whole text
    contract::Type("Слива");
    EXPECT_EQ(box->Text(), String("Слива"));
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(ComboOnForm, EnterAddsNoEntryAndChangesNoSelection) {
    struct Case {
        const char* typed;
        int index;
    };
    for (const Case& c : std::vector<Case>{{"Слива", -1}, {"гр", 1}}) {
        Start({"Яблоко", "Груша"});
        contract::Type(c.typed);
        contract::Press(Key::Enter);
        contract::Press(Key::KeypadEnter);
        EXPECT_EQ(box->Items().Count(), 2) << c.typed;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.typed;
    }
}

TEST_F(ComboOnForm, ClearEmptiesTheListAndTheSelectionButKeepsTheText) {
    for (const bool selected : {true, false}) {
        Start({"Яблоко", "Груша"});
        if (selected) {
            box->SetItemIndex(1);
        } else {
            contract::Type("Слива");
        }
        const String shown = box->Text();
        box->Items().Clear();
        EXPECT_EQ(box->Items().Count(), 0);
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), shown);
        // The next task's entries are added with nothing selected.
        box->Items().Add("Слива");
        box->Items().Add("Вишня");
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), shown);
    }
}

TEST_F(ComboOnForm, SetItemIndex) {
    struct Case {
        int index;
        int selected;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 0, "Яблоко"}, {1, 1, "Груша"}, {2, 2, ""}, {-1, -1, ""}, {3, -1, ""}, {-5, -1, ""},
    };
    for (const Case& c : cases) {
        Start({"Яблоко", "Груша", ""});
        contract::Type("abc");
        box->SetItemIndex(c.index);
        EXPECT_EQ(box->ItemIndex(), c.selected) << c.index;
        EXPECT_EQ(box->Text(), String(c.text)) << c.index;
    }
}

TEST_F(ComboOnForm, SetTextSelectsTheEntryOfEqualTextIgnoringCase) {
    struct Case {
        const char* text;
        int selected;
    };
    const std::vector<Case> cases = {
        {"Груша", 1}, {"ГРУША", 1}, {"Гру", -1}, {"Слива", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        Fill({"Яблоко", "Груша", ""});
        box->SetItemIndex(0);
        box->SetText(c.text);
        EXPECT_EQ(box->ItemIndex(), c.selected) << c.text;
        EXPECT_EQ(box->Text(), String(c.text)) << c.text;
    }
}

// The keys choose an entry whatever its text: an empty one is chosen by its place.
TEST_F(ComboOnForm, UpAndDownChooseEveryEntryAnEmptyOneToo) {
    Start({"Яблоко", "", "Груша"});
    contract::Press(Key::Down);
    EXPECT_EQ(box->ItemIndex(), 0);
    contract::Press(Key::Down);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), String(""));
    contract::Click(*next);
    EXPECT_EQ(box->ItemIndex(), 1) << "an empty entry stays chosen";
    contract::Focus(*box);
    contract::Press(Key::Down);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(box->Text(), String("Груша"));
    contract::Press(Key::Up);
    EXPECT_EQ(box->ItemIndex(), 1);
}

// A list opened with nothing chosen marks nothing: Enter closes it and chooses nothing, and
// Down marks the first entry, which Enter then keeps. One test taken by keyboard scores alike
// everywhere.
TEST_F(ComboOnForm, TheOpenListMarksNothingUntilAKeyMovesThere) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after F4, which opens the list
        int index;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"F4, Enter", {Key::Enter}, -1, ""},
        {"F4, Down, Enter", {Key::Down, Key::Enter}, 0, "Яблоко"},
        {"F4, Down, Down, Enter", {Key::Down, Key::Down, Key::Enter}, 1, "Груша"},
    };
    for (const Case& c : cases) {
        Start({"Яблоко", "Груша", "Слива"});
        contract::Press(Key::F4);
        ASSERT_TRUE(contract::ListIsOpen(*box)) << c.name;
        for (const Key key : c.keys) contract::Press(key);
        EXPECT_FALSE(contract::ListIsOpen(*box)) << c.name;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.name;
        EXPECT_EQ(box->Text(), String(c.text)) << c.name;
    }
}

// Ctrl+A in the field selects its whole text.
TEST_F(ComboOnForm, CtrlASelectsTheWholeField) {
    Start({"Яблоко", "Груша"});
    contract::Type("Груша спелая");
    contract::Press(Key::Home);
    ASSERT_EQ(contract::SelectedText(*box), String(""));
    contract::Press(Key::CtrlA);
    EXPECT_EQ(contract::SelectedText(*box), String("Груша спелая"));
    EXPECT_EQ(box->Text(), String("Груша спелая"));
}

// An entry chosen from the list is selected by its place, whatever its text: an empty one, or
// one whose text another entry has too.
TEST_F(ComboOnForm, TheListChoosesEveryEntryAnEmptyOneToo) {
    struct Case {
        int chosen;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{1, ""}, {3, "Груша"}, {0, "Груша"}, {2, ""}}) {
        Start({"Груша", "", "", "Груша"});
        contract::Type("Сли");
        contract::ChooseFromList(*box, c.chosen);
        EXPECT_EQ(box->ItemIndex(), c.chosen) << c.chosen;
        EXPECT_EQ(box->Text(), String(c.text)) << c.chosen;
        contract::Press(Key::Tab);
        EXPECT_EQ(box->ItemIndex(), c.chosen) << c.chosen << ", after Tab";
    }
}

// The wheel over a box without the focus changes nothing; with the focus it moves the
// selection as usual.
TEST_F(ComboOnForm, TheWheelNeedsTheFocus) {
    Fill({"Яблоко", "Груша", "Слива"});
    box->SetItemIndex(0);
    contract::Focus(*next);
    contract::Wheel(*box, 1);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_FALSE(contract::HasFocus(*box));
    contract::Focus(*box);
    contract::Wheel(*box, 1);
    EXPECT_EQ(box->ItemIndex(), 1);
}

// A long option can be read: the list opens as wide as its widest entry, up to the width of
// the screen and on it, and the box keeps its size.
TEST_F(ComboOnForm, TheListIsAsWideAsItsWidestEntry) {
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "очень длинный вариант ";
    struct Case {
        const char* name;
        std::string entry;
        bool capped;  // wider than the screen
    };
    for (const Case& c :
         std::vector<Case>{{"wider than the box", "чётное (делится на два без остатка)", false},
                           {"wider than the screen", huge, true}}) {
        Fill({"нечётное"});
        const String entry = String::FromUtf8(c.entry);
        box->Items().Add(entry);
        const contract::Rect before = contract::ShownBounds(*box);
        const contract::Rect list = contract::OpenListBounds(*box);
        const contract::Rect screen = contract::WorkArea(*box);
        if (c.capped) {
            EXPECT_EQ(list.width, screen.width) << c.name;
        } else {
            EXPECT_GE(list.width, contract::TextWidth(*box, entry)) << c.name;
            EXPECT_GT(list.width, before.width) << c.name;
        }
        EXPECT_GE(list.left, screen.left) << c.name << ": off the screen";
        EXPECT_LE(list.Right(), screen.Right()) << c.name << ": off the screen";
        const contract::Rect after = contract::ShownBounds(*box);
        EXPECT_EQ(after.width, 145) << c.name << ": the box changed its size";
        EXPECT_EQ(after.height, before.height) << c.name;
        EXPECT_EQ(after.left, before.left) << c.name;
    }
}

// The field shows the start of a long option however it was chosen; typing keeps the cursor
// after the typed letters, the completed tail selected, so what was typed stays in sight.
TEST_F(ComboOnForm, TheFieldShowsTheStartOfALongOption) {
    const String entry = "чётное (делится на два без остатка)";
    enum class How { SetItemIndex, DownKey, SetText, Tab, FromTheList, Typing };
    struct Case {
        const char* name;
        How how;
    };
    for (const Case& c : std::vector<Case>{{"SetItemIndex", How::SetItemIndex},
                                           {"the Down key", How::DownKey},
                                           {"SetText", How::SetText},
                                           {"Tab into the field", How::Tab},
                                           {"chosen from the list", How::FromTheList},
                                           {"typing", How::Typing}}) {
        Fill({"чётное (делится на два без остатка)"});
        contract::Focus(*next);
        switch (c.how) {
            case How::SetItemIndex:
                box->SetItemIndex(0);
                break;
            case How::DownKey:
                contract::Focus(*box);
                contract::Press(Key::Down);
                break;
            case How::SetText:
                box->SetText(entry);
                break;
            case How::Tab:
                box->SetItemIndex(0);
                contract::Press(Key::Tab);
                EXPECT_TRUE(contract::HasFocus(*box)) << c.name;
                EXPECT_EQ(contract::SelectedText(*box), entry) << c.name << ": all of it";
                break;
            case How::FromTheList:
                contract::Focus(*box);
                contract::ChooseFromList(*box, 0);
                break;
            case How::Typing:
                contract::Focus(*box);
                contract::Type("чё");
                EXPECT_EQ(contract::SelectedText(*box), String("тное (делится на два без остатка)"))
                    << c.name;
                break;
        }
        EXPECT_EQ(box->Text(), entry) << c.name;
        EXPECT_EQ(box->ItemIndex(), 0) << c.name;
        EXPECT_GT(contract::TextWidth(*box, entry), contract::ShownBounds(*box).width)
            << "the field is narrower than the text";
        EXPECT_EQ(contract::FirstShownCharacter(*box), 0) << c.name;
    }
}

TEST_F(ComboOnForm, ADisabledBoxTakesNoTyping) {
    Fill({"Яблоко"});
    contract::Focus(*box);
    box->SetEnabled(false);
    EXPECT_FALSE(box->Enabled());
    contract::Type("я");
    EXPECT_EQ(box->ItemIndex(), -1);
}

// The two options of a task as the sample has them, and a third.
const std::initializer_list<const char*> kVerbKinds = {"несовершенный вид", "совершенный вид",
                                                       "возвратный вид"};

// The keys in an open list are the platform's own list's: the field follows the highlight,
// Tab closes the list keeping the highlighted entry and moves the focus on, Escape, F4,
// Alt+Up and Alt+Down keep it too, Home and End move the caret in the field (choosing
// nothing), and typing goes to the field, which completes.
TEST_F(ComboOnForm, KeysInTheOpenList) {
    struct Case {
        const char* name;
        std::vector<Key> keys = {};  // after F4, from an empty field
        const char* typed = "";
        std::vector<Key> after = {};  // after the typing
        bool open = false;
        int index = -1;  // and what the field shows: that entry, or for -1 `text`
        const char* text = "";
        bool focusMovedOn = false;
    };
    const std::vector<Case> cases = {
        {.name = "F4 Down", .keys = {Key::Down}, .open = true, .index = 0},
        {.name = "F4 Down Down", .keys = {Key::Down, Key::Down}, .open = true, .index = 1},
        {.name = "F4 Down Down Up",
         .keys = {Key::Down, Key::Down, Key::Up},
         .open = true,
         .index = 0},
        {.name = "F4 Down Tab", .keys = {Key::Down, Key::Tab}, .index = 0, .focusMovedOn = true},
        {.name = "F4 Down Escape", .keys = {Key::Down, Key::Escape}, .index = 0},
        {.name = "F4 Down F4", .keys = {Key::Down, Key::F4}, .index = 0},
        {.name = "F4 Down Alt+Up", .keys = {Key::Down, Key::AltUp}, .index = 0},
        {.name = "F4 Down Alt+Down", .keys = {Key::Down, Key::AltDown}, .index = 0},
        {.name = "F4 Down Home", .keys = {Key::Down, Key::Home}, .open = true, .index = 0},
        {.name = "F4 Escape", .keys = {Key::Escape}},
        {.name = "F4 End Return", .keys = {Key::End, Key::Enter}},
        {.name = "F4 End", .keys = {Key::End}, .open = true},
        {.name = "F4, typing со", .typed = "со", .open = true, .index = 1},
        {.name = "F4, typing со, Return", .typed = "со", .after = {Key::Enter}, .index = 1},
        {.name = "F4, typing сол", .typed = "сол", .open = true, .text = "сол"},
        {.name = "F4, typing сол, Escape", .typed = "сол", .after = {Key::Escape}, .text = "сол"},
    };
    for (const Case& c : cases) {
        Start(kVerbKinds);
        contract::Press(Key::F4);
        ASSERT_TRUE(contract::ListIsOpen(*box)) << c.name;
        for (const Key key : c.keys) contract::Press(key);
        if (*c.typed != '\0') contract::Type(c.typed);
        for (const Key key : c.after) contract::Press(key);
        EXPECT_EQ(contract::ListIsOpen(*box), c.open) << c.name;
        EXPECT_EQ(box->ItemIndex(), c.index) << c.name;
        EXPECT_EQ(box->Text(), c.index >= 0 ? box->Items()[c.index] : String(c.text)) << c.name;
        EXPECT_EQ(contract::HasFocus(*next), c.focusMovedOn) << c.name;
        if (contract::ListIsOpen(*box)) contract::Press(Key::Escape);
    }
}

// However the list closes, the field and the selection agree: the entry the field shows is
// selected, and what «Далее» records is what the field showed. The list is opened on a
// choice made with the arrows (entry 1), or on an empty field, and the highlight moved to
// entry 0 before it closes.
TEST_F(ComboOnForm, HoweverTheListClosesTheFieldShowsTheSelection) {
    enum class By { Escape, F4, AltUp, Enter, Tab, ClickOnForm, ClickOnNext, ClickOnEntry };
    struct Case {
        const char* name;
        By by;
        int chosen = 0;  // what is selected then
    };
    const std::vector<Case> cases = {
        {"Escape", By::Escape},
        {"F4", By::F4},
        {"Alt+Up", By::AltUp},
        {"Enter", By::Enter},
        {"Tab", By::Tab},
        {"a click on the form", By::ClickOnForm},
        {"a click on «Далее»", By::ClickOnNext},
        {"a click on entry 2", By::ClickOnEntry, 2},
    };
    int recorded = -2;
    String recordedText;
    next->SetOnClick([&] {
        recorded = box->ItemIndex();
        recordedText = box->Text();
    });
    for (const bool chosenBefore : {true, false}) {
        for (const Case& c : cases) {
            const std::string name =
                std::string(c.name) + (chosenBefore ? ", Down Down F4 Up" : ", F4 Down");
            Start(kVerbKinds);
            recorded = -2;
            if (chosenBefore) {
                contract::Press(Key::Down);
                contract::Press(Key::Down);
                contract::Press(Key::F4);
                contract::Press(Key::Up);
            } else {
                contract::Press(Key::F4);
                contract::Press(Key::Down);
            }
            ASSERT_TRUE(contract::ListIsOpen(*box)) << name;
            switch (c.by) {
                case By::Escape:
                    contract::Press(Key::Escape);
                    break;
                case By::F4:
                    contract::Press(Key::F4);
                    break;
                case By::AltUp:
                    contract::Press(Key::AltUp);
                    break;
                case By::Enter:
                    contract::Press(Key::Enter);
                    break;
                case By::Tab:
                    contract::Press(Key::Tab);
                    break;
                case By::ClickOnForm:
                    contract::ClickOnForm(form);
                    break;
                case By::ClickOnNext:
                    contract::Click(*next);
                    break;
                case By::ClickOnEntry:
                    contract::ChooseFromList(*box, c.chosen);
                    break;
            }
            EXPECT_FALSE(contract::ListIsOpen(*box)) << name;
            EXPECT_EQ(box->ItemIndex(), c.chosen) << name;
            EXPECT_EQ(box->Text(), box->Items()[c.chosen]) << name;
            // Whatever closed the list pressed nothing: a click away only closes it.
            EXPECT_EQ(recorded, -2) << name;
            // A press of «Далее» now records what the field shows.
            contract::Click(*next);
            EXPECT_EQ(recorded, c.chosen) << name;
            EXPECT_EQ(recordedText, box->Text()) << name;
        }
    }
}

// A list closed away from it keeps the highlighted entry by its place: an empty one, or one
// whose text an earlier entry has too.
TEST_F(ComboOnForm, AListClosedAwayKeepsTheHighlightedEntryByItsPlace) {
    struct Case {
        int downs;  // after F4
        int index;
    };
    for (const Case& c : std::vector<Case>{{2, 1}, {3, 2}}) {
        for (const bool byTab : {false, true}) {
            Start({"Груша", "", "Груша"});
            contract::Press(Key::F4);
            for (int i = 0; i < c.downs; ++i) contract::Press(Key::Down);
            if (byTab) {
                contract::Press(Key::Tab);
            } else {
                contract::ClickOnForm(form);
            }
            EXPECT_FALSE(contract::ListIsOpen(*box)) << c.downs << (byTab ? ", Tab" : ", a click");
            EXPECT_EQ(box->ItemIndex(), c.index) << c.downs << (byTab ? ", Tab" : ", a click");
            EXPECT_EQ(box->Text(), box->Items()[c.index]) << c.downs;
        }
    }
}

// A choice made with the arrows selects the whole field, so typing replaces it, and completes.
TEST_F(ComboOnForm, TypingAfterAChoiceByTheArrowsReplacesIt) {
    struct Case {
        std::vector<Key> keys;
        const char* typed;
        int index;
    };
    const std::vector<Case> cases = {
        {{Key::Down, Key::Down}, "н", 0},
        {{Key::Down}, "с", 1},
        {{Key::Down, Key::Down, Key::Down, Key::Up}, "в", 2},
        {{Key::Down}, "x", -1},
    };
    for (const Case& c : cases) {
        Start(kVerbKinds);
        for (const Key key : c.keys) contract::Press(key);
        EXPECT_EQ(contract::SelectedText(*box), box->Text()) << c.typed << ": the whole field";
        contract::Type(c.typed);
        EXPECT_EQ(box->ItemIndex(), c.index) << c.typed;
        EXPECT_EQ(box->Text(), c.index >= 0 ? box->Items()[c.index] : String(c.typed)) << c.typed;
    }
}

// Only the focused field shows its selection: a choice, by the arrows, the list or typing,
// is not left highlighted once the focus has moved on, by Tab or a click.
TEST_F(ComboOnForm, OnlyTheFocusedFieldShowsASelection) {
    enum class How { Arrows, List, Typing };
    struct Case {
        const char* name;
        How how;
        bool byTab;
    };
    const std::vector<Case> cases = {
        {"the arrows, then Tab", How::Arrows, true},
        {"the arrows, then a click", How::Arrows, false},
        {"the list, then Tab", How::List, true},
        {"typing, then Tab", How::Typing, true},
        {"typing, then a click", How::Typing, false},
    };
    for (const Case& c : cases) {
        Start(kVerbKinds);
        switch (c.how) {
            case How::Arrows:
                contract::Press(Key::Down);
                break;
            case How::List:
                contract::ChooseFromList(*box, 1);
                break;
            case How::Typing:
                contract::Type("н");
                break;
        }
        ASSERT_GE(box->ItemIndex(), 0) << c.name;
        EXPECT_TRUE(contract::ShowsSelection(*box)) << c.name << ": while focused";
        if (c.byTab) {
            contract::Press(Key::Tab);
        } else {
            contract::Click(*next);
        }
        ASSERT_TRUE(contract::HasFocus(*next)) << c.name;
        EXPECT_FALSE(contract::ShowsSelection(*box)) << c.name << ": after leaving";
        contract::Press(Key::ShiftTab);
        EXPECT_TRUE(contract::HasFocus(*box)) << c.name;
        EXPECT_TRUE(contract::ShowsSelection(*box)) << c.name << ": focused again";
    }
}

}  // namespace
