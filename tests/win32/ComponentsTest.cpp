// The Win32 backend's behaviours, on real system controls (run under Wine in an X server).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"

#include <oleacc.h>  // after windows.h

using forms::String;
namespace win32 = forms::win32;

namespace {

std::string Utf8(const std::wstring& text) { return win32::Narrow(text).Utf8(); }

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[4096] = {};
    SendMessageW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// A form with one control of each kind, shown, as the window has them.
class FormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.SetBounds(100, 80, 500, 300);
        form.SetCaption("Проба");
        label = new forms::TLabel(form);
        label->SetBounds(10, 10, 200, 30);
        box = new forms::TComboBox(form);
        box->SetBounds(10, 50, 145, 21);
        box->SetTabOrder(1);
        button = new forms::TButton(form);
        button->SetBounds(10, 90, 75, 25);
        button->SetCaption("Далее");
        button->SetTabOrder(0);
        button->SetOnClick([this] { ++clicks; });
        other = new forms::TComboBox(form);
        other->SetBounds(200, 50, 145, 21);
        other->SetTabOrder(2);
        form.Show();
        win32::ProcessMessages();
    }

    void Fill(forms::TComboBox& combo, const std::vector<String>& entries) {
        for (const String& entry : entries) combo.Items().Add(entry);
    }

    // Types into the combo box's edit field as the keyboard does, one character at a time.
    void Type(forms::TComboBox& combo, const std::wstring& text) {
        SetFocus(combo.Native().edit);
        for (const wchar_t c : text) SendMessageW(combo.Native().edit, WM_CHAR, c, 1);
        win32::ProcessMessages();
    }

    // A key pressed where the focus is, through the application's message handling.
    void Press(WPARAM key) {
        MSG message{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        if (!win32::PreTranslate(message)) {
            DispatchMessageW(&message);
            MSG up{GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}};
            DispatchMessageW(&up);
        }
        win32::ProcessMessages();
    }

    // The form's child that holds the focus.
    HWND FocusedControl() const {
        HWND focus = GetFocus();
        while (focus != nullptr && GetParent(focus) != form.Native().hwnd) focus = GetParent(focus);
        return focus;
    }

    forms::TForm form;
    forms::TLabel* label = nullptr;
    forms::TComboBox* box = nullptr;
    forms::TButton* button = nullptr;
    forms::TComboBox* other = nullptr;
    int clicks = 0;
};

// ---- Texts

TEST(Strings, FromAnsiDecodesCodePage1251WhateverTheSystemsCodePage) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain ASCII <b>x</b> &", "plain ASCII <b>x</b> &"},
        {"\xC0\xE1\xE2\xE3\xE4\xDF\xFF", "АбвгдЯя"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9 \x88 \x96 \x97", "№ € – —"},
        {"\x98", "\xC2\x98"},  // unassigned: the control code of the same number
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::FromAnsi(c.bytes).Utf8(), c.utf8) << "bytes: " << c.bytes;
    }
}

TEST(Strings, WideRoundTripKeepsCyrillic) {
    const String text = "Ошибок 2\nЗадание 3позиция 2";
    EXPECT_EQ(win32::Widen(text), L"Ошибок 2\nЗадание 3позиция 2");
    EXPECT_EQ(win32::Narrow(win32::Widen(text)), text);
}

TEST(Fonts, TheWindowFontHasCyrillicLetters) {
    // "MS Sans Serif" where the system has its Cyrillic face, else its stand-in.
    const std::wstring face = win32::DefaultFontFace();
    EXPECT_TRUE(face == L"MS Sans Serif" || face == L"Tahoma") << Utf8(face);
    LOGFONTW font{};
    GetObjectW(win32::DefaultFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
}

// ---- The form

TEST_F(FormTest, BoundsAreTheOuterSizeAndTheCaptionIsUnicode) {
    RECT outer{};
    GetWindowRect(form.Native().hwnd, &outer);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 80);
    EXPECT_EQ(outer.right - outer.left, 500);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    EXPECT_EQ(form.Caption(), String("Проба"));
    EXPECT_EQ(TextOf(form.Native().hwnd), L"Проба");
}

TEST_F(FormTest, ScrollBarsAppearWhenTheFormIsSmallerThanItsControls) {
    const auto visible = [this](LONG bar) {
        return (GetWindowLongW(form.Native().hwnd, GWL_STYLE) & bar) != 0;
    };
    EXPECT_FALSE(visible(WS_VSCROLL));
    EXPECT_FALSE(visible(WS_HSCROLL));

    form.SetBounds(100, 80, 200, 120);
    win32::ProcessMessages();
    EXPECT_TRUE(visible(WS_VSCROLL));
    EXPECT_TRUE(visible(WS_HSCROLL));

    // Scrolling moves the controls on screen, not their places in the form.
    SendMessageW(form.Native().hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    RECT place{};
    GetWindowRect(button->Native().hwnd, &place);
    MapWindowPoints(nullptr, form.Native().hwnd, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_LT(place.top, 90);
    EXPECT_EQ(button->Top(), 90);

    form.SetBounds(100, 80, 500, 300);
    win32::ProcessMessages();
    EXPECT_FALSE(visible(WS_VSCROLL));
    GetWindowRect(button->Native().hwnd, &place);
    MapWindowPoints(nullptr, form.Native().hwnd, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.top, 90);
}

TEST_F(FormTest, ControlsKeepTheirBounds) {
    EXPECT_EQ(label->Left(), 10);
    EXPECT_EQ(label->Height(), 30);
    RECT closed{};
    GetWindowRect(box->Native().hwnd, &closed);
    EXPECT_EQ(closed.right - closed.left, 145);
    EXPECT_EQ(closed.bottom - closed.top, 21) << "the closed field's height";
    // A long caption does not make the label grow.
    label->SetCaption(String::FromUtf8(std::string(2000, 'x')));
    EXPECT_EQ(label->Height(), 30);
    RECT box{};
    GetWindowRect(label->Native().hwnd, &box);
    EXPECT_EQ(box.bottom - box.top, 30);
}

TEST_F(FormTest, TabOrderStartsAtTheLowestAndTabFollowsIt) {
    EXPECT_EQ(FocusedControl(), button->Native().hwnd) << "the lowest TabOrder has the focus";
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl(), box->Native().hwnd);
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl(), other->Native().hwnd);
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl(), button->Native().hwnd) << "Tab wraps round";
    // A disabled control is passed over.
    box->SetEnabled(false);
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl(), other->Native().hwnd);
}

// ---- Labels

TEST_F(FormTest, LabelCaptionIsKeptAsWritten) {
    for (const String& caption :
         {String("<b>x</b> <img src=a>"), String("a && b & c"), String("Задание &1")}) {
        label->SetCaption(caption);
        EXPECT_EQ(label->Caption(), caption);
        // The window text is what accessibility reads (the system drops the "&" marks).
        EXPECT_EQ(Utf8(TextOf(label->Native().hwnd)), caption.Utf8());
    }
}

// ---- Buttons

TEST_F(FormTest, EnterAndSpacePressTheFocusedButton) {
    SetFocus(button->Native().hwnd);
    Press(VK_RETURN);
    EXPECT_EQ(clicks, 1) << "Enter";
    Press(VK_SPACE);
    EXPECT_EQ(clicks, 2) << "Space";
    EXPECT_EQ(button->Caption(), String("Далее"));
}

TEST_F(FormTest, EnterInAComboBoxPressesNoButton) {
    Fill(*box, {"один", "два"});
    SetFocus(box->Native().edit);
    Press(VK_RETURN);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(box->Items().Count(), 2) << "typing never adds an entry";
}

TEST_F(FormTest, DisabledButtonFiresNothing) {
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    SendMessageW(button->Native().hwnd, BM_CLICK, 0, 0);
    MSG enter{button->Native().hwnd, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    win32::PreTranslate(enter);
    EXPECT_EQ(clicks, 0);
}

// ---- Combo boxes

TEST_F(FormTest, ComboBoxStartsWithNothingSelected) {
    Fill(*box, {"несовершенный вид", "совершенный вид"});
    EXPECT_EQ(box->Items().Count(), 2);
    EXPECT_EQ(box->Items()[1], String("совершенный вид"));
    EXPECT_EQ(box->ItemIndex(), -1) << "Add selects nothing";
    EXPECT_EQ(box->Text(), String(""));
}

TEST_F(FormTest, TypingCompletesToTheFirstEntryThatBeginsSoIgnoringCase) {
    struct Case {
        const wchar_t* typed;
        int index;
        const char* text;
    };
    const std::vector<Case> cases = {
        {L"с", 1, "слитно"},      // the first of two that begin so
        {L"СЛ", 1, "слитно"},     // capitals
        {L"сп", 3, "спряжение"},  // a later entry
        {L"р", 0, "раздельно"},   // the first entry
        {L"сх", -1, "сх"},        // no entry begins so: nothing selected
        {L"раздельноо", -1, "раздельноо"},
        {L"слитнор", -1, "слитнор"},  // the hyphen counts
    };
    for (const Case& c : cases) {
        box->Items().Clear();
        box->SetItemIndex(-1);
        Fill(*box, {"раздельно", "слитно", "слитно-раздельно", "спряжение"});
        Type(*box, c.typed);
        EXPECT_EQ(box->ItemIndex(), c.index) << Utf8(c.typed);
        EXPECT_EQ(box->Text(), String(c.text)) << Utf8(c.typed);
    }
}

TEST_F(FormTest, TheCompletedTailIsSelectedSoTypingGoesOn) {
    Fill(*box, {"раздельно", "слитно"});
    Type(*box, L"с");
    DWORD start = 0, end = 0;
    SendMessageW(box->Native().edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 6u);
    Type(*box, L"ли");
    EXPECT_EQ(box->Text(), String("слитно"));
    EXPECT_EQ(box->ItemIndex(), 1);
}

TEST_F(FormTest, DeletingTheTailKeepsTheEntryOtherTextDropsIt) {
    Fill(*box, {"раздельно", "слитно"});
    Type(*box, L"с");
    SendMessageW(box->Native().edit, WM_CHAR, VK_BACK, 1);  // removes the selected tail
    EXPECT_EQ(box->Text(), String("с"));
    EXPECT_EQ(box->ItemIndex(), 1) << "still the beginning of the entry";
    SendMessageW(box->Native().edit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(box->Text(), String(""));
    EXPECT_EQ(box->ItemIndex(), -1);
}

// A long option can be read: the list opens as wide as its widest entry, up to the screen's
// width and on it, and the box keeps its size.
TEST_F(FormTest, TheListIsAsWideAsItsWidestEntry) {
    struct Case {
        std::wstring entry;
        bool capped;
    };
    std::wstring huge;
    for (int i = 0; i < 40; ++i) huge += L"очень длинный вариант ";
    const std::vector<Case> cases = {{L"чётное (делится на два без остатка)", false}, {huge, true}};
    for (const Case& c : cases) {
        box->Items().Clear();
        Fill(*box, {"нечётное", win32::Narrow(c.entry)});
        const HWND hwnd = box->Native().hwnd;
        RECT before{};
        GetWindowRect(hwnd, &before);
        SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
        win32::ProcessMessages();
        RECT list{};
        GetWindowRect(box->Native().list, &list);
        SendMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
        win32::ProcessMessages();
        RECT after{};
        GetWindowRect(hwnd, &after);

        const HDC dc = GetDC(hwnd);
        const HGDIOBJ old = SelectObject(dc, win32::DefaultFont());
        SIZE text{};
        GetTextExtentPoint32W(dc, c.entry.c_str(), static_cast<int>(c.entry.size()), &text);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const LONG width = list.right - list.left;
        const std::string what = Utf8(c.entry.substr(0, 20));
        if (c.capped) {
            EXPECT_EQ(width, work.right - work.left) << what;
        } else {
            EXPECT_GE(width, text.cx) << what;
        }
        EXPECT_GE(list.left, work.left) << what;
        EXPECT_LE(list.right, work.right) << what;
        EXPECT_TRUE(EqualRect(&before, &after)) << what << ": the box changed its size";
        EXPECT_EQ(after.right - after.left, 145) << what;
    }
}

// The field shows the start of a long option however it was chosen; typing keeps the caret
// after the typed letters, the completed tail selected.
TEST_F(FormTest, TheFieldShowsTheStartOfItsText) {
    const std::wstring entry = L"чётное (делится на два без остатка)";
    struct Case {
        const char* how;
        DWORD caret;
    };
    for (const Case& c : std::vector<Case>{
             {"SetItemIndex", 0}, {"Down key", 0}, {"SetText", 0}, {"Tab", 0}, {"typing", 2}}) {
        const std::string how = c.how;
        box->Items().Clear();
        box->SetItemIndex(-1);
        Fill(*box, {win32::Narrow(entry)});
        SetFocus(button->Native().hwnd);
        win32::ProcessMessages();
        if (how == "SetItemIndex") {
            box->SetItemIndex(0);
        } else if (how == "Down key") {
            SetFocus(box->Native().edit);
            Press(VK_DOWN);
        } else if (how == "SetText") {
            box->SetText(win32::Narrow(entry));
        } else if (how == "Tab") {
            box->SetItemIndex(0);
            Press(VK_TAB);
            EXPECT_EQ(FocusedControl(), box->Native().hwnd) << how;
        } else {
            Type(*box, L"чё");
        }
        win32::ProcessMessages();
        const HWND edit = box->Native().edit;
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(TextOf(edit), entry) << how;
        // For a one-line field: the first character it shows.
        EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << how;
        if (how == "typing") {
            EXPECT_EQ(start, c.caret) << how;
            EXPECT_EQ(end, entry.size()) << how;
        }
        if (how == "Tab" || how == "Down key") {
            EXPECT_EQ(end - start, entry.size()) << how << ": all of it selected";
        }
        // Where the caret is: at the start, or after the typed letters.
        POINT caret{};
        GetCaretPos(&caret);
        if (GetFocus() == edit) {
            RECT client{};
            GetClientRect(edit, &client);
            EXPECT_LT(caret.x, client.right / 2) << how;
        }
    }
}

TEST_F(FormTest, ClearEmptiesTheListAndSelectionButKeepsTheText) {
    Fill(*box, {"раздельно", "слитно"});
    box->SetItemIndex(1);
    EXPECT_EQ(box->Text(), String("слитно"));
    box->Items().Clear();
    EXPECT_EQ(box->Items().Count(), 0);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), String("слитно"));
    Fill(*box, {"один", "два"});
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(FormTest, SetItemIndexAndSetText) {
    Fill(*box, {"раздельно", "Слитно"});
    struct Case {
        int index;
        int expected;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, "раздельно"}, {1, 1, "Слитно"}, {-1, -1, ""}, {2, -1, ""}, {-7, -1, ""}}) {
        box->SetItemIndex(1);
        box->SetItemIndex(c.index);
        EXPECT_EQ(box->ItemIndex(), c.expected) << c.index;
        EXPECT_EQ(box->Text(), String(c.text)) << c.index;
    }
    box->SetText("слитно");
    EXPECT_EQ(box->ItemIndex(), 1) << "equal text ignoring case selects";
    EXPECT_EQ(box->Text(), String("слитно"));
    box->SetText("слит");
    EXPECT_EQ(box->ItemIndex(), -1) << "only equal text selects";
    EXPECT_EQ(box->Text(), String("слит"));
}

TEST_F(FormTest, TheWheelChangesNothingUnlessTheComboBoxHasTheFocus) {
    Fill(*box, {"раздельно", "слитно"});
    box->SetItemIndex(0);
    SetFocus(button->Native().hwnd);
    const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
    SendMessageW(box->Native().hwnd, WM_MOUSEWHEEL, down, 0);
    SendMessageW(box->Native().edit, WM_MOUSEWHEEL, down, 0);
    EXPECT_EQ(box->ItemIndex(), 0);
}

// ---- Message boxes

// Finds the modal box that the code under test opens, from within the box's own message loop,
// hands it to `act`, and makes sure that it is closed.
class ModalBox {
  public:
    explicit ModalBox(std::function<void(HWND)> act) : act_(std::move(act)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 30, &ModalBox::Tick);
    }
    ~ModalBox() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool seen = false;

  private:
    static BOOL CALLBACK Find(HWND hwnd, LPARAM result) {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd)) {
            *reinterpret_cast<HWND*>(result) = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ == nullptr || current_->seen) return;
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &ModalBox::Find, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) return;
        current_->seen = true;
        current_->act_(box);
        if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    }

    static inline ModalBox* current_ = nullptr;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
};

struct BoxSeen {
    std::wstring caption;
    std::wstring text;
    bool icon = false;
    RECT outer{};
    RECT ok{};
    bool okFocused = false;
};

BoxSeen Inspect(HWND box) {
    BoxSeen seen;
    seen.caption = TextOf(box);
    GetWindowRect(box, &seen.outer);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const std::wstring cls = name;
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            seen.icon = true;
        } else if (lstrcmpiW(name, L"Button") == 0) {
            GetWindowRect(child, &seen.ok);
            seen.okFocused = GetFocus() == child;
        } else if (lstrcmpiW(name, L"Static") == 0 || lstrcmpiW(name, L"Edit") == 0) {
            const std::wstring text = TextOf(child);
            if (!text.empty()) seen.text = text;
        }
    }
    return seen;
}

TEST(Dialogs, ShowMessageHasTheTitleNoIconAndOneFocusedOkButton) {
    forms::Application->SetTitle("Matchtest");
    BoxSeen seen;
    ModalBox modal([&](HWND box) {
        seen = Inspect(box);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);  // Enter closes it
    });
    forms::ShowMessage("Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5");
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(seen.caption, L"Matchtest");
    EXPECT_EQ(seen.text, L"Ошибок 2\r\nОшибки:\r\nЗадание 3позиция 2\r\nЗадание 11позиция 5");
    EXPECT_FALSE(seen.icon);
    EXPECT_TRUE(seen.okFocused);
    // Centred on the screen.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_NEAR(seen.outer.left + seen.outer.right, screen, 2);
}

TEST(Dialogs, EscClosesShowMessageToo) {
    ModalBox modal([](HWND) { PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); });
    forms::ShowMessage("x");
    EXPECT_TRUE(modal.seen);
}

TEST(Dialogs, ALongTextScrollsInsideABoxThatFitsTheScreen) {
    std::string text = "Ошибок 75\nОшибки:";
    for (int t = 1; t <= 15; ++t) {
        for (int p = 1; p <= 5; ++p)
            text += "\nЗадание " + std::to_string(t) + "позиция " + std::to_string(p);
    }
    BoxSeen seen;
    ModalBox modal([&](HWND box) {
        seen = Inspect(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    forms::ShowMessage(String::FromUtf8(text));
    ASSERT_TRUE(modal.seen);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(seen.outer.top, work.top);
    EXPECT_LE(seen.outer.bottom, work.bottom);
    EXPECT_LE(seen.ok.bottom, seen.outer.bottom) << "the OK button stays on screen";
    EXPECT_GT(seen.ok.bottom - seen.ok.top, 0);
    EXPECT_EQ(seen.text.substr(0, 18), L"Ошибок 75\r\nОшибки:");
}

TEST(Dialogs, TheErrorBoxAddsTheFullStopAndHasAnIcon) {
    forms::Application->SetTitle("Matchtest");
    BoxSeen seen;
    ModalBox modal([&](HWND box) {
        seen = Inspect(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    forms::Application->ShowException(std::runtime_error("File not found"));
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(seen.caption, L"Matchtest");
    EXPECT_EQ(seen.text, L"File not found.");
    EXPECT_TRUE(seen.icon);
}

// What a screen reader is told of a box: its role, name and description, through the
// system's accessibility interface.
struct Account {
    LONG role = 0;
    std::wstring name;
    std::wstring description;
};

Account AccountOf(HWND box) {
    Account account;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return account;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) account.role = role.lVal;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text)) && text != nullptr) {
        account.name = text;
        SysFreeString(text);
    }
    text = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &text)) && text != nullptr) {
        account.description = text;
        SysFreeString(text);
    }
    object->Release();
    return account;
}

// The windows that announced an alert while a hook was set.
std::vector<HWND> alerts;
void CALLBACK OnAlert(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    alerts.push_back(hwnd);
}

// A screen reader is told that the report box is an alert, with the caption as its name and
// the text as its description, when it appears.
TEST(Dialogs, ShowMessageIsAnAlertThatCarriesItsText) {
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    forms::Application->SetTitle("Matchtest");
    alerts.clear();
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnAlert,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    Account account;
    HWND shown = nullptr;
    ModalBox modal([&](HWND box) {
        shown = box;
        account = AccountOf(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    forms::ShowMessage("Ошибок 1\nОшибки:\nЗадание 3позиция 2");
    UnhookWinEvent(hook);
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(account.role, ROLE_SYSTEM_ALERT);
    EXPECT_EQ(account.name, L"Matchtest");
    EXPECT_EQ(account.description, L"Ошибок 1\r\nОшибки:\r\nЗадание 3позиция 2");
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), shown), alerts.end())
        << "no alert event from the box";
}

// The error box, the system's own message box, is an alert with its text too.
TEST(Dialogs, TheErrorBoxIsAnAlertThatCarriesItsText) {
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    alerts.clear();
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnAlert,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    Account account;
    HWND shown = nullptr;
    ModalBox modal([&](HWND box) {
        shown = box;
        account = AccountOf(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    forms::Application->ShowException(std::runtime_error("File not found"));
    UnhookWinEvent(hook);
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(account.role, ROLE_SYSTEM_ALERT);
    EXPECT_EQ(account.description, L"File not found.");
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), shown), alerts.end())
        << "no alert event from the box";
}

// A short text under a long caption: the box is as wide as its caption needs in the title bar
// (the caption font's width of it and the close button), and a short caption leaves it narrow.
TEST(Dialogs, TheBoxIsWideEnoughForItsCaption) {
    const std::wstring caption = L"Matchtest-students-edition-with-a-long-name";
    const auto widthFor = [](const String& title) {
        forms::Application->SetTitle(title);
        RECT outer{};
        ModalBox modal([&](HWND box) {
            GetWindowRect(box, &outer);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        forms::ShowMessage("Ошибок нет");
        return outer.right - outer.left;
    };
    const LONG wide = widthFor(win32::Narrow(caption));
    const LONG narrow = widthFor("Matchtest");

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);

    EXPECT_GE(wide, text.cx + 2 * GetSystemMetrics(SM_CXSIZE)) << "caption " << text.cx;
    EXPECT_LT(narrow, wide);
}

// ---- The application window

// Whether the taskbar gives `hwnd` a button: a visible top-level window that is unowned and no
// tool window, or one marked as an application window.
bool OnTheTaskbar(HWND hwnd) {
    const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    if (!IsWindowVisible(hwnd)) return false;
    if ((ex & WS_EX_APPWINDOW) != 0) return true;
    return GetWindow(hwnd, GW_OWNER) == nullptr && (ex & WS_EX_TOOLWINDOW) == 0;
}

BOOL CALLBACK CollectTaskbar(HWND hwnd, LPARAM list) {
    if (OnTheTaskbar(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// The taskbar shows the application's title, not the form's: a hidden application window
// carries the title and owns the forms. Minimising the form minimises the application, and
// restoring it brings the form back.
TEST(Application, TheApplicationWindowStandsForTheProgramOnTheTaskbar) {
    int argc = 1;
    char name[] = "win32_components_tests.exe";
    char* argv[] = {name, nullptr};
    forms::Application->Initialize(argc, argv);
    forms::Application->SetTitle("Тест по русскому");
    const HWND app = win32::ApplicationWindow();
    forms::TForm form;
    form.SetBounds(100, 80, 400, 300);
    form.SetCaption("Form1");
    form.Show();
    win32::ProcessMessages();
    const HWND hwnd = form.Native().hwnd;

    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), app) << "the form is owned by the application window";
    EXPECT_EQ(TextOf(app), L"Тест по русскому");
    EXPECT_EQ(TextOf(hwnd), L"Form1");
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    RECT outer{};
    GetWindowRect(app, &outer);
    EXPECT_TRUE(IsRectEmpty(&outer)) << "the application window is never seen";
    std::vector<HWND> listed;
    EnumThreadWindows(GetCurrentThreadId(), CollectTaskbar, reinterpret_cast<LPARAM>(&listed));
    EXPECT_EQ(listed, std::vector<HWND>{app}) << "the taskbar's buttons";

    // A new title shows on the taskbar too.
    forms::Application->SetTitle("Matchtest");
    EXPECT_EQ(TextOf(app), L"Matchtest");

    // The form is not the main form here; the main form's minimise box goes through the
    // application window, as this does.
    ShowWindow(app, SW_MINIMIZE);
    win32::ProcessMessages();
    EXPECT_TRUE(IsIconic(app));
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "the form hides with the minimised application";
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    win32::ProcessMessages();
    EXPECT_FALSE(IsIconic(app));
    EXPECT_TRUE(IsWindowVisible(hwnd)) << "the form comes back with the application";
}

// A box is owned by the window it is over, the application window when no form is shown, so
// it never has a taskbar button of its own.
TEST(Application, BoxesAreOwnedAndHaveNoTaskbarButton) {
    HWND owner = nullptr;
    bool listed = true;
    ModalBox modal([&](HWND box) {
        owner = GetWindow(box, GW_OWNER);
        listed = OnTheTaskbar(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    forms::Application->ShowException(std::runtime_error("File not found"));
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(owner, win32::ApplicationWindow());
    EXPECT_FALSE(listed);
}

// What the test below saw of the main form while Run ran.
struct MainFormSeen {
    bool minimised = false;  // the application was minimised by the form's minimise box
    bool hidden = false;     // and the form hidden
    bool restored = false;   // the form back once the application was restored
    bool ran = false;
};
MainFormSeen mainSeen;

void CALLBACK DriveTheMainForm(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    forms::TForm* main = forms::Application->MainForm();
    const HWND app = win32::ApplicationWindow();
    if (main == nullptr) return;
    const HWND hwnd = main->Native().hwnd;
    mainSeen.ran = true;
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    win32::ProcessMessages();
    mainSeen.minimised = IsIconic(app) != FALSE;
    mainSeen.hidden = IsWindowVisible(hwnd) == FALSE;
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    win32::ProcessMessages();
    mainSeen.restored = IsWindowVisible(hwnd) != FALSE && IsIconic(app) == FALSE;
    // "Close window" on the taskbar button closes the program.
    SendMessageW(app, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (forms::TForm* main = forms::Application->MainForm()) main->Close();
}

// The main form's minimise box minimises the application (its taskbar button stays), and
// restoring the application brings the form back; closing the application from the taskbar
// ends Run as closing the form does.
TEST(Application, TheMainFormMinimisesWithTheApplicationAndTheTaskbarClosesIt) {
    forms::TForm* main = nullptr;
    forms::Application->CreateForm(main);
    ASSERT_EQ(forms::Application->MainForm(), main);
    main->SetBounds(100, 80, 400, 300);
    main->SetCaption("Form1");
    SetTimer(nullptr, 0, 50, DriveTheMainForm);
    const UINT_PTR safety = SetTimer(nullptr, 0, 10000, GiveUp);
    EXPECT_EQ(forms::Application->Run(), 0);
    KillTimer(nullptr, safety);
    EXPECT_TRUE(mainSeen.ran);
    EXPECT_TRUE(mainSeen.minimised);
    EXPECT_TRUE(mainSeen.hidden);
    EXPECT_TRUE(mainSeen.restored);
    EXPECT_EQ(forms::Application->MainForm(), nullptr) << "Run ended by the taskbar's close";
}

}  // namespace
