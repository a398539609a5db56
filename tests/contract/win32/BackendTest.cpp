// What only the Win32 backend has: the wide API's conversions, the font it picks, the window
// text that the system's accessibility reads, how much of a label's caption it draws, the
// executable's icon on the forms, the alert events of its boxes, and the hidden application
// window that stands for the program on the taskbar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Backend.h"
#include "Dialogs.h"
#include "Driver.h"
#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"
#include "win32/Probe.h"

#include <oleacc.h>  // after windows.h

using forms::String;
namespace win32 = forms::win32;

namespace {

using contract::win32::TextOf;

TEST(Win32Strings, WideRoundTripKeepsCyrillic) {
    const String text = "Задание № 1: Ёж";
    EXPECT_EQ(win32::Narrow(win32::Widen(text)), text);
    EXPECT_EQ(win32::Widen(text), L"Задание № 1: Ёж");
}

// A decoded text is its UTF-16: the label draws that one buffer, less a last lone "&", and the
// five lists keep the same String beside the beginning they list.
TEST(Win32Strings, ALabelAndFiveListsShareTheDecodedCopy) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    std::vector<forms::TComboBox*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(new forms::TComboBox(form));
    const String text = String::FromAnsi(std::string(4 << 20, '\xE0') + "&");
    label->SetCaption(text);
    for (forms::TComboBox* box : boxes) box->Items().Add(text);

    const std::wstring_view buffer = win32::Widen(text);
    EXPECT_EQ(buffer.size(), (std::size_t{4} << 20) + 1);
    EXPECT_EQ(forms::Native(*label).drawn.data(), buffer.data());
    EXPECT_EQ(forms::Native(*label).drawn.size(), std::size_t{4} << 20);
    for (forms::TComboBox* box : boxes) {
        EXPECT_EQ(box->Items()[0].Utf16().data(), text.Utf16().data());
        EXPECT_EQ(SendMessageW(forms::Native(*box).hwnd, CB_GETLBTEXTLEN, 0, 0),
                  forms::kShownEntryLength);
    }
}

TEST(Win32Fonts, TheWindowFontHasCyrillicLettersAndIsElevenPixelsHigh) {
    const std::wstring face = win32::DefaultFontFace();
    EXPECT_TRUE(face == L"MS Sans Serif" || face == L"Tahoma") << win32::Narrow(face).Utf8();
    LOGFONTW font{};
    GetObjectW(win32::DefaultFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
}

// The window text is what the system's accessibility reads (it drops the "&" marks itself).
TEST(Win32Label, TheWindowTextIsTheCaptionAsDrawn) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    label->SetBounds(64, 88, 401, 41);
    for (const char* caption : {"<b>x</b> <img src=a>", "a && b & c", "Задание &1"}) {
        label->SetCaption(caption);
        EXPECT_EQ(win32::Narrow(TextOf(forms::Native(*label).hwnd)), String(caption));
    }
    label->SetCaption("end&");
    EXPECT_EQ(win32::Narrow(TextOf(forms::Native(*label).hwnd)), String("end"));
}

// Runs `act` on the modal box that the code after it opens, from within the box's own message
// loop, then closes the box.
class WhileABoxIsUp {
  public:
    explicit WhileABoxIsUp(std::function<void(HWND)> act) : act_(std::move(act)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 30, &WhileABoxIsUp::Tick);
    }
    WhileABoxIsUp(const WhileABoxIsUp&) = delete;
    WhileABoxIsUp& operator=(const WhileABoxIsUp&) = delete;
    ~WhileABoxIsUp() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool seen = false;

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ == nullptr || current_->seen) return;
        const HWND box = contract::win32::OpenBox();
        if (box == nullptr) return;
        current_->seen = true;
        current_->act_(box);
        if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    }

    static inline WhileABoxIsUp* current_ = nullptr;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
};

// The windows that announced an alert while the hook was set.
std::vector<HWND> alerts;
void CALLBACK OnAlert(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    alerts.push_back(hwnd);
}

// Both boxes, ShowMessage's and ShowException's, announce themselves as alerts
// when they appear (what they tell a screen reader is the contract's).
TEST(Win32Dialogs, BothBoxesAnnounceThemselvesAsAlerts) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"report", [] { forms::ShowMessage("Ошибок 1\nОшибки:\nЗадание 3позиция 2"); }},
        {"error", [] { forms::Application->ShowException(std::runtime_error("File not found")); }},
    };
    for (const auto& [name, opens] : cases) {
        alerts.clear();
        const HWINEVENTHOOK hook =
            SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnAlert,
                            GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        HWND shown = nullptr;
        WhileABoxIsUp modal([&](HWND box) { shown = box; });
        opens();
        UnhookWinEvent(hook);
        ASSERT_TRUE(modal.seen) << name;
        EXPECT_NE(std::find(alerts.begin(), alerts.end(), shown), alerts.end())
            << name << ": no alert event from the box";
    }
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

// Sets the application's title, and puts the one it had back when it goes.
class TitleFor {
  public:
    explicit TitleFor(const String& title) : before_(forms::Application->Title()) {
        forms::Application->SetTitle(title);
    }
    TitleFor(const TitleFor&) = delete;
    TitleFor& operator=(const TitleFor&) = delete;
    ~TitleFor() { forms::Application->SetTitle(before_); }

  private:
    String before_;
};

// The taskbar shows the application's title, not the form's: a hidden application window
// carries the title and owns the forms. Minimising it hides the form, and restoring it brings
// the form back.
TEST(Win32Application, TheApplicationWindowStandsForTheProgramOnTheTaskbar) {
    // As the program starts: a Run before this, in the same process, took the window away.
    int argc = 1;
    char name[] = "contract_tests.exe";
    char* argv[] = {name, nullptr};
    forms::Application->Initialize(argc, argv);
    const TitleFor title("Тест по русскому");
    const HWND app = win32::ApplicationWindow();
    forms::TForm form;
    form.SetBounds(100, 80, 400, 300);
    form.SetCaption("Form1");
    form.Show();
    win32::ProcessMessages();
    const HWND hwnd = forms::Native(form).hwnd;

    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), app) << "the form is owned by the application window";
    EXPECT_EQ(TextOf(app), L"Тест по русскому");
    EXPECT_EQ(TextOf(hwnd), L"Form1");
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    RECT outer{};
    GetWindowRect(app, &outer);
    EXPECT_TRUE(IsRectEmpty(&outer)) << "the application window is never seen";
    EXPECT_EQ(GetClassLongPtrW(app, GCLP_HICON), GetClassLongPtrW(hwnd, GCLP_HICON))
        << "the taskbar button shows the program's icon";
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
TEST(Win32Application, BoxesAreOwnedAndHaveNoTaskbarButton) {
    HWND owner = nullptr;
    bool listed = true;
    WhileABoxIsUp modal([&](HWND box) {
        owner = GetWindow(box, GW_OWNER);
        listed = OnTheTaskbar(box);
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
    const HWND hwnd = forms::Native(*main).hwnd;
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
TEST(Win32Application, TheMainFormMinimisesWithTheApplicationAndTheTaskbarClosesIt) {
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

// The suite's executable carries one icon resource, numbered 7 (win32/TestIcon.rc): not 1, so
// the form takes the first one there is, not a fixed number.
TEST(Win32Form, TheIconIsTheExecutablesFirstIconResource) {
    forms::TForm form;
    const HWND hwnd = forms::Native(form).hwnd;
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "small icon" : "large icon");
        const auto own = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(7), IMAGE_ICON,
                                    GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                                    GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON), LR_SHARED);
        ASSERT_NE(own, nullptr);
        const auto icon =
            reinterpret_cast<HANDLE>(GetClassLongPtrW(hwnd, small ? GCLP_HICONSM : GCLP_HICON));
        EXPECT_EQ(icon, own);
        EXPECT_NE(icon, LoadIcon(nullptr, IDI_APPLICATION));
    }
}

// An entry of megabytes is kept whole, once, and the lists show its beginning: the system
// control copies what it is given into every list that offers the entry.
TEST(Win32ComboBox, AHugeEntryIsKeptWholeAndListedByItsBeginning) {
    forms::TForm form;
    auto* box = new forms::TComboBox(form);
    auto* other = new forms::TComboBox(form);
    const String huge = String::FromUtf8(std::string(5 << 20, 'x') + "end");
    box->Items().Add("short");
    box->Items().Add(huge);
    other->Items().Add(huge);
    EXPECT_EQ(box->Items()[1], huge);
    EXPECT_EQ(other->Items()[0].Utf16().data(), huge.Utf16().data()) << "the entry was copied";
    EXPECT_EQ(SendMessageW(forms::Native(*box).hwnd, CB_GETLBTEXTLEN, 1, 0),
              forms::kShownEntryLength);
    box->SetItemIndex(1);
    EXPECT_EQ(box->ItemIndex(), 1);
    box->Items().Clear();
    EXPECT_EQ(box->Items().Count(), 0);
    EXPECT_TRUE(box->Items()[0].IsEmpty());
}

// The label's box drawn as the label draws its caption, into a bitmap of its own.
std::vector<std::uint32_t> Drawn(const std::wstring& text, int width, int height) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, win32::DefaultFont());
    RECT box{0, 0, width, height};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A caption of megabytes is drawn, and told to a screen reader, only as far as it can show:
// its beginning shows what the whole text does, a word wider than the box included.
TEST(Win32Label, ALongCaptionIsDrawnAndToldAsFarAsItShows) {
    forms::TForm form;
    form.SetBounds(100, 80, 500, 300);
    auto* label = new forms::TLabel(form);
    label->SetBounds(10, 10, 200, 30);
    contract::ShowActive(form);
    const HWND hwnd = forms::Native(*label).hwnd;
    const std::wstring word(20000, L'ж');
    const std::wstring texts[] = {
        word,
        L"начало " + word + L" и слова после него",
        L"слово " + std::wstring(30000, L' ') + L"конец",
    };
    const std::size_t shown = win32::ShownLengthOf(hwnd);
    ASSERT_LT(shown, 20000u);
    for (const std::wstring& text : texts) {
        EXPECT_EQ(Drawn(text.substr(0, shown), 200, 30), Drawn(text, 200, 30)) << text.size();
    }
    label->SetCaption(String::FromUtf8(std::string(10 << 20, 'x')));
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), shown);
    // Made larger, it tells more, still bounded.
    label->SetBounds(10, 10, 400, 60);
    EXPECT_GT(win32::ShownLengthOf(hwnd), shown);
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), win32::ShownLengthOf(hwnd));
}

// A window the system will not make (a hook refuses the form's here) is reported when Run
// starts, in the error box, and with no main window there is no event loop to run.
bool refusing = false;
LRESULT CALLBACK RefuseWindows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refusing) {
        refusing = false;
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class FormWithALabel : public forms::TForm {
  public:
    FormWithALabel() { new forms::TLabel(*this); }
};

TEST(Win32Windows, AWindowThatCannotBeMadeIsReported) {
    const HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseWindows, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    FormWithALabel* form = nullptr;
    refusing = true;
    forms::Application->CreateForm(form);
    refusing = false;
    UnhookWindowsHookEx(hook);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(forms::Native(*form).hwnd, nullptr);
    int status = -1;
    const contract::Box box = contract::ReadAndClose([&] { status = forms::Application->Run(); });
    EXPECT_TRUE(box.opened);
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(box.text.Utf8().rfind("Cannot create a window (system error ", 0), 0u)
        << box.text.Utf8();
    EXPECT_EQ(status, 0) << "Run returned";
}

}  // namespace

namespace {

// A box at the screen's DPI: its OK button and its font as much larger as the form's (this
// runs at each DPI of the contract's Dpi runs, as they filter Dpi*).
TEST(DpiWin32, BoxesAreLaidOutAtTheScreensDpi) {
    const char* asked = std::getenv("MATCHTEST_DPI");
    const int dpi = asked != nullptr && *asked != '\0' ? std::stoi(asked) : forms::kDesignDpi;
    if (contract::SystemDpi() != dpi) {
        GTEST_SKIP() << "the window system did not take " << dpi << " dpi (it gives "
                     << contract::SystemDpi() << ")";
    }
    const std::function<void()> boxes[] = {
        [] { forms::ShowMessage("Ошибок нет"); },
        [] { forms::ShowText("Ошибки:\n1 2 3"); },
    };
    for (const auto& opens : boxes) {
        int font = 0;
        const contract::Box box = contract::ReadAndClose(opens, contract::CloseBy::Enter, [&] {
            const HWND ok = GetDlgItem(GetActiveWindow(), IDOK);
            LOGFONTW face{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(ok, WM_GETFONT, 0, 0)), sizeof face,
                       &face);
            font = face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
        });
        ASSERT_TRUE(box.opened);
        EXPECT_EQ(box.ok.width, forms::Scaled(75, dpi)) << "at " << dpi << " dpi";
        EXPECT_EQ(box.ok.height, forms::Scaled(25, dpi)) << "at " << dpi << " dpi";
        EXPECT_EQ(font, forms::Scaled(11, dpi)) << "the OK button's font at " << dpi << " dpi";
    }
}

// An open list at the screen's DPI is as wide as its widest entry in the box's font, its
// border and the entries' margins, all at that DPI (the margins are 8 pixels at 96 dpi).
TEST(DpiWin32, AnOpenListFitsItsWidestEntryAtTheScreensDpi) {
    const char* asked = std::getenv("MATCHTEST_DPI");
    const int dpi = asked != nullptr && *asked != '\0' ? std::stoi(asked) : forms::kDesignDpi;
    if (contract::SystemDpi() != dpi) {
        GTEST_SKIP() << "the window system did not take " << dpi << " dpi (it gives "
                     << contract::SystemDpi() << ")";
    }
    forms::TForm form;
    form.SetBounds(40, 30, 370, 250);
    auto* box = new forms::TComboBox(form);
    box->SetBounds(9, 7, 121, 21);
    const std::wstring entry = L"чётное (делится на два без остатка)";
    box->Items().Add(forms::win32::Narrow(entry));
    contract::ShowActive(form);
    const HWND hwnd = forms::Native(*box).hwnd;
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, entry.data(), static_cast<int>(entry.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const contract::Rect list = contract::OpenListBounds(*box);
    EXPECT_EQ(list.width, text.cx + 2 * GetSystemMetrics(SM_CXEDGE) + forms::Scaled(8, dpi))
        << "at " << dpi << " dpi";
}

// Moved to a monitor of another DPI, a form is laid out at that one, in the rectangle the
// system suggests, and back again.
TEST(DpiWin32, AFormFollowsADpiChange) {
    forms::TForm form;
    form.SetBounds(40, 30, 370, 250);
    auto* box = new forms::TComboBox(form);
    box->SetBounds(210, 7, 121, 21);
    auto* label = new forms::TLabel(form);
    label->SetBounds(9, 7, 201, 17);
    contract::ShowActive(form);
    const int start = contract::ShownDpi(form);
    const HWND hwnd = forms::Native(form).hwnd;
    for (const int dpi : {144, 192, 120, start}) {
        const forms::TRect window = forms::Scaled({40, 30, 370, 250}, dpi);
        RECT suggested{window.left, window.top, window.left + window.width,
                       window.top + window.height};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        contract::ProcessEvents();
        EXPECT_EQ(contract::OuterBounds(form),
                  (contract::Rect{window.left, window.top, window.width, window.height}))
            << "at " << dpi << " dpi";
        const forms::TRect field = forms::Scaled({210, 7, 121, 21}, dpi);
        EXPECT_EQ(contract::ShownBounds(*box),
                  (contract::Rect{field.left, field.top, field.width, field.height}))
            << "at " << dpi << " dpi";
        EXPECT_EQ(contract::FontPixels(*label), forms::Scaled(11, dpi)) << "at " << dpi << " dpi";
        EXPECT_EQ(box->Width(), 121);
    }
}

}  // namespace

namespace {

// An open box moved to a monitor of another DPI is laid out again at that one: its OK button
// and its font are the new DPI's, and it stands at the suggested rectangle's top left.
TEST(Win32Boxes, FollowADpiChange) {
    const std::function<void()> boxes[] = {
        [] { forms::ShowMessage("Ошибок нет"); },
        [] { forms::ShowText("Ошибки:\n1 2 3"); },
    };
    for (const auto& opens : boxes) {
        for (const int dpi : {144, 192}) {
            RECT ok{}, outer{};
            int font = 0;
            const contract::Box box = contract::ReadAndClose(opens, contract::CloseBy::Enter, [&] {
                const HWND dialog = GetActiveWindow();
                RECT suggested{30, 40, 500, 400};
                SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                             reinterpret_cast<LPARAM>(&suggested));
                contract::ProcessEvents();
                const HWND button = GetDlgItem(dialog, IDOK);
                GetWindowRect(button, &ok);
                GetWindowRect(dialog, &outer);
                LOGFONTW face{};
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)),
                           sizeof face, &face);
                font = face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
            });
            ASSERT_TRUE(box.opened);
            EXPECT_EQ(ok.right - ok.left, forms::Scaled(75, dpi)) << "at " << dpi << " dpi";
            EXPECT_EQ(ok.bottom - ok.top, forms::Scaled(25, dpi)) << "at " << dpi << " dpi";
            EXPECT_EQ(font, forms::Scaled(11, dpi)) << "at " << dpi << " dpi";
            EXPECT_EQ(outer.left, 30);
            EXPECT_EQ(outer.top, 40);
            EXPECT_GT(outer.bottom - outer.top, box.outer.height) << "at " << dpi << " dpi";
        }
    }
}

}  // namespace
