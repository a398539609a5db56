// The message boxes of ShowMessage and ShowException on Win32: a modal dialog made in memory
// and laid out in pixels, so that the text wraps at half the screen's width, the box never
// grows past the screen (the system's MessageBox would grow, hiding its "OK" button under a
// long report) and is as wide as its caption needs (CaptionFitWidth) under a long program
// name.

#include "Dialogs.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Native.h"

#include <oleacc.h>  // after windows.h

namespace forms {

namespace {

constexpr int kTextId = 1000;
// At 96 dpi; a box is laid out at its window's DPI (BoxUnits).
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75, kButtonHeight = 25;

// A box's measures and font at the DPI of its window.
struct BoxUnits {
    int dpi;
    int margin;
    int buttonWidth;
    int buttonHeight;
    HFONT font;
};

BoxUnits UnitsOf(int dpi) {
    return {dpi, Scaled(kMargin, dpi), Scaled(kButtonWidth, dpi), Scaled(kButtonHeight, dpi),
            win32::DefaultFont(dpi)};
}

struct MessageBoxState {
    std::wstring text;     // with CR LF line breaks
    std::wstring caption;  // the application's title
    HICON icon = nullptr;  // the error box's, or none
    HWND owner = nullptr;
    HWND textControl = nullptr;
    int dpi = kDesignDpi;  // the DPI it is laid out at
};

// Where the icon and the message text go and how big the box is.
struct Layout {
    RECT icon;
    RECT text;
    SIZE client;
    bool scrolls;
};

// The monitor of the box's owner: its whole rectangle and its work area.
MONITORINFO OwnerMonitor(HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor;
}

// `text` with each lone LF made CR LF: a multi-line edit field breaks lines at CR LF only.
std::wstring WithCrLf(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\n' && (out.empty() || out.back() != L'\r')) out += L'\r';
        out += c;
    }
    return out;
}

// The outer rectangle of `dialog`, by its own styles, around a client area of `client`; of an
// empty client, the frame alone (its left and top are negative).
RECT AroundClient(HWND dialog, SIZE client) {
    RECT outer{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    return outer;
}

// The box's "OK" button, at (left, top) in the box's font, made its default button.
HWND AddOkButton(HWND dialog, const BoxUnits& u, int left, int top) {
    const HWND ok = CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, left, top,
        u.buttonWidth, u.buttonHeight, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(u.font), FALSE);
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    return ok;
}

// The box, of a client area of `client`, centred in the work area `work` (CentreInWorkArea),
// with the focus on `ok`.
void PlaceBox(HWND dialog, SIZE client, const RECT& work, HWND ok) {
    const RECT outer = AroundClient(dialog, client);
    const TRect placed =
        CentreInWorkArea(outer.right - outer.left, outer.bottom - outer.top,
                         {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(dialog, nullptr, placed.left, placed.top, placed.width, placed.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(ok);
}

// What both boxes do alike: OK, Enter and Esc close the box, and the wheel scrolls its text
// (if it has one) wherever the focus is. True when the message was handled.
bool CloseOrScroll(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, HWND text) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return true;
    }
    if (message == WM_MOUSEWHEEL && text != nullptr) {
        SendMessageW(text, message, wParam, lParam);
        return true;
    }
    return false;
}

// Asks the system (Windows 10 1703 and later; looked up by name) not to scale the box itself
// when its DPI changes: its controls are made in pixels, not from the template, and are made
// again at the new DPI (LaidOutAgain).
void KeepOwnLayout(HWND dialog) {
    using Function = BOOL(WINAPI*)(HWND, int, int);
    static const auto set = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    if (set != nullptr) set(dialog, kDisableAll, kDisableAll);
}

// A box moved to a monitor of another DPI (WM_DPICHANGED, whose `suggested` rectangle is given
// as its LPARAM): its controls are made again by `layOut` at the DPI its state now holds, and
// the box, of its new size, stands at the suggested rectangle's top left.
template <class LayOutAgain>
void LaidOutAgain(HWND dialog, LPARAM suggested, LayOutAgain&& layOut) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    for (const HWND child : children) DestroyWindow(child);
    layOut();
    const auto* rect = reinterpret_cast<const RECT*>(suggested);
    SetWindowPos(dialog, nullptr, rect->left, rect->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// While it lives, the keys that reach an open box's own loop are told to the application's
// KeyPresses first, and a repeat of the key that opened the box goes no further.
class BoxKeys {
  public:
    BoxKeys()
        : hook_(SetWindowsHookExW(WH_MSGFILTER, &BoxKeys::Filter, nullptr, GetCurrentThreadId())) {}
    BoxKeys(const BoxKeys&) = delete;
    BoxKeys& operator=(const BoxKeys&) = delete;
    ~BoxKeys() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    }

  private:
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
        if (code == MSGF_DIALOGBOX && win32::KeyIgnored(*reinterpret_cast<const MSG*>(lParam))) {
            return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

// The width of `caption` in the title bar's font.
int CaptionTextWidth(HWND dialog, const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    const win32::GdiObject font(CreateFontIndirectW(&metrics.lfCaptionFont));
    return win32::FontDc(dialog, font.Font()).Extent(caption).cx;
}

Layout Measure(HWND dialog, const MessageBoxState& state) {
    const BoxUnits u = UnitsOf(state.dpi);
    const std::wstring& text = state.text;
    const MONITORINFO monitor = OwnerMonitor(state.owner);
    const RECT& work = monitor.rcWork;
    RECT bounds{0, 0, (monitor.rcMonitor.right - monitor.rcMonitor.left) / 2, 0};
    DrawTextW(win32::FontDc(dialog, u.font).Get(), text.c_str(), static_cast<int>(text.size()),
              &bounds, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);

    int textWidth = std::max<int>(bounds.right, 1), textHeight = std::max<int>(bounds.bottom, 1);
    // The error icon stands at the left, the text beside it, at least as high as the icon.
    const int iconSize = state.icon != nullptr ? GetSystemMetrics(SM_CXICON) : 0;
    const int textLeft = u.margin + (iconSize > 0 ? iconSize + u.margin : 0);
    const RECT frame = AroundClient(dialog, {0, 0});
    const int chrome = (frame.bottom - frame.top) + 3 * u.margin + u.buttonHeight;
    const int available = (work.bottom - work.top) - chrome;
    const bool scrolls = textHeight > available;
    if (scrolls) {
        textHeight = std::max(available, 3 * u.buttonHeight);
        textWidth += GetSystemMetrics(SM_CXVSCROLL) + Scaled(4, u.dpi);
    }
    // As wide as the caption needs in the title bar, too, up to the work area's width.
    const int frameWidth = frame.right - frame.left;
    const int captionFit =
        std::min<int>(CaptionFitWidth({CaptionTextWidth(dialog, state.caption),
                                       GetSystemMetrics(SM_CXSIZE), frameWidth / 2}),
                      work.right - work.left);
    const int clientWidth =
        std::max(std::max(textLeft + textWidth + u.margin, u.buttonWidth + 2 * u.margin),
                 captionFit - frameWidth);
    const int row = scrolls ? textHeight : std::max(textHeight, iconSize);
    const int clientHeight = 3 * u.margin + row + u.buttonHeight;
    // A short text is centred beside the icon.
    const int textTop = u.margin + (row - textHeight) / 2;
    return {{u.margin, u.margin, u.margin + iconSize, u.margin + iconSize},
            {textLeft, textTop, textLeft + textWidth, textTop + textHeight},
            {clientWidth, clientHeight},
            scrolls};
}

void LayOut(HWND dialog, MessageBoxState& state) {
    const Layout layout = Measure(dialog, state);
    const BoxUnits u = UnitsOf(state.dpi);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const RECT& t = layout.text;
    if (state.icon != nullptr) {
        const RECT& i = layout.icon;
        const HWND icon =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, i.left, i.top,
                            i.right - i.left, i.bottom - i.top, dialog, nullptr, instance, nullptr);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(state.icon), 0);
    }
    if (layout.scrolls) {
        // Too tall for the screen: the text scrolls in a read-only field that looks like the
        // box's own text. Tab reaches it, and the keys scroll it (PageDown, Ctrl+End).
        state.textControl = CreateWindowExW(
            0, L"EDIT", state.text.c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                ES_AUTOVSCROLL,
            t.left, t.top, t.right - t.left, t.bottom - t.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
        SendMessageW(state.textControl, WM_SETFONT, reinterpret_cast<WPARAM>(u.font), FALSE);
        SendMessageW(state.textControl, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    } else {
        state.textControl = CreateWindowExW(
            0, L"STATIC", state.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, t.left,
            t.top, t.right - t.left, t.bottom - t.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
        SendMessageW(state.textControl, WM_SETFONT, reinterpret_cast<WPARAM>(u.font), FALSE);
    }
    const HWND ok = AddOkButton(dialog, u, (layout.client.cx - u.buttonWidth) / 2,
                                layout.client.cy - u.margin - u.buttonHeight);
    // On the owner's monitor.
    PlaceBox(dialog, layout.client, OwnerMonitor(state.owner).rcWork, ok);
}

// What a screen reader is told of the box: the system's account of the dialog, but with the
// role of an alert and the message as its description, so that both the caption (its name)
// and the text are read when it appears. Everything else is the system's.
class AlertAccessible final : public IAccessible {
  public:
    AlertAccessible(IAccessible* system, std::wstring description)
        : system_(system), description_(std::move(description)) {}
    AlertAccessible(const AlertAccessible&) = delete;
    AlertAccessible& operator=(const AlertAccessible&) = delete;

    // IUnknown; the interfaces besides IAccessible (child enumeration, the window) are the
    // system object's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(id, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return system_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return system_->Invoke(member, id, locale, flags, params, result, exception, argument);
    }

    // IAccessible: the two that differ.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return system_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        *role = VARIANT{};
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_ALERT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!IsSelf(child)) return system_->get_accDescription(child, description);
        if (description == nullptr) return E_POINTER;
        *description =
            win32::SysAllocStringLen(description_.data(), static_cast<UINT>(description_.size()));
        return *description != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return system_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return system_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return system_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return system_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return system_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return system_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

  private:
    ~AlertAccessible() { system_->Release(); }

    static bool IsSelf(const VARIANT& child) {
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
    }

    IAccessible* system_;  // owned
    std::wstring description_;
    LONG references_ = 1;
};

// The answer to WM_GETOBJECT for the box's client area, or 0 to let the system answer.
LRESULT AlertObject(HWND dialog, WPARAM wParam, const std::wstring& text) {
    IAccessible* system = nullptr;
    if (FAILED(win32::CreateStdAccessibleObject(dialog, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&system)))) {
        return 0;
    }
    auto* alert = new AlertAccessible(system, text);
    const LRESULT result = win32::LresultFromObject(__uuidof(IAccessible), wParam, alert);
    alert->Release();
    return result < 0 ? 0 : result;
}

// The dialog procedure of a box whose State (text, caption, textControl, dpi) is given with
// WM_INITDIALOG: its controls are made by LayOutBox when it opens and again at a new DPI, and
// it closes and scrolls by CloseOrScroll. A message that Own handles (true) goes no further.
template <class State, void (*LayOutBox)(HWND, State&),
          bool (*Own)(HWND, UINT, WPARAM, LPARAM, State*) = nullptr>
LRESULT BoxDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<State*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetWindowTextW(dialog, state->caption.c_str());
            KeepOwnLayout(dialog);
            state->dpi = win32::DpiOf(dialog);
            LayOutBox(dialog, *state);
            return FALSE;  // the focus is set: on "OK"
        case WM_DPICHANGED:
            if (state != nullptr) {
                state->dpi = LOWORD(wParam);
                LaidOutAgain(dialog, lParam, [&] { LayOutBox(dialog, *state); });
            }
            return TRUE;
        default:
            break;
    }
    if constexpr (Own != nullptr) {
        if (Own(dialog, message, wParam, lParam, state)) return TRUE;
    }
    return CloseOrScroll(dialog, message, wParam, lParam,
                         state != nullptr ? state->textControl : nullptr)
               ? TRUE
               : FALSE;
}

// What the message box answers besides: it is announced and read out as an alert.
bool AlertMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, MessageBoxState* state) {
    switch (message) {
        case WM_SHOWWINDOW:
            // Read out when it appears, as the system's own message box is.
            if (wParam != FALSE)
                NotifyWinEvent(EVENT_SYSTEM_ALERT, dialog, OBJID_CLIENT, CHILDID_SELF);
            break;
        case WM_GETOBJECT:
            if (state != nullptr && static_cast<LONG>(lParam) == OBJID_CLIENT) {
                if (const LRESULT object = AlertObject(dialog, wParam, state->text)) {
                    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, object);
                    return true;
                }
            }
            break;
        default:
            break;
    }
    return false;
}

// An empty dialog template: caption, system menu (its close box is Esc), and the font that
// the dialog units would follow; the controls are made in pixels when it opens.
std::vector<std::uint16_t> EmptyTemplate() {
    std::vector<std::uint16_t> words;
    const auto dword = [&](DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    const auto text = [&](const wchar_t* s) {
        for (; *s != 0; ++s) words.push_back(static_cast<std::uint16_t>(*s));
        words.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);  // style
    dword(0);                                                                // extended
    words.push_back(0);                                                      // no items
    for (int i = 0; i < 4; ++i) words.push_back(0);                          // x, y, cx, cy
    words.push_back(0);                                                      // no menu
    words.push_back(0);                                                      // own class
    words.push_back(0);                                                      // no title yet
    words.push_back(8);                                                      // points
    text(L"MS Sans Serif");
    return words;
}

// Shows a box owned by `owner` until it closes: made from the empty template, its dialog
// procedure `proc` given `state` with WM_INITDIALOG, the application's keys told first.
// Returns what the box ended with (EndDialog), -1 when it could not be made.
INT_PTR RunBox(HWND owner, DLGPROC proc, void* state) {
    const std::vector<std::uint16_t> dialog = EmptyTemplate();
    const ModalBoxOpen open;
    const BoxKeys keys;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner, proc,
                                   reinterpret_cast<LPARAM>(state));
}

}  // namespace

namespace win32 {

void RunMessageBox(const String& text, bool error) {
    MessageBoxState state;
    state.text = WithCrLf(Widen(text));  // a long one shows in an edit field
    state.caption = Widen(Application->Title());
    state.owner = ModalOwner();
    if (error) {
        state.icon = LoadIconW(nullptr, IDI_ERROR);
        MessageBeep(MB_ICONERROR);  // as the system's error box sounds
    }
    RunBox(state.owner, win32::GuardedProc<BoxDialog<MessageBoxState, LayOut, AlertMessage>>,
           &state);
}

}  // namespace win32

void ShowMessage(const String& text) { win32::RunMessageBox(text, false); }

namespace {

// The control identifier of a button other than the default: button i is kFirstButton + i.
// The default button is IDOK, as the system's boxes have it.
constexpr int kFirstButton = 1100;

struct TextBoxState {
    std::wstring text;     // with CR LF line breaks
    std::wstring caption;  // the application's title
    std::vector<std::wstring> buttons;
    int defaultButton = 0;
    HWND textControl = nullptr;
    int dpi = kDesignDpi;  // the DPI it is laid out at
};

// The fixed-pitch face of the text box, as high as the form's text, at `dpi`. Made once for
// each DPI, never freed.
HFONT FixedFont(int dpi) {
    static std::vector<std::pair<int, HFONT>> made;
    for (const auto& [known, font] : made) {
        if (known == dpi) return font;
    }
    const HFONT font = [dpi] {
        LOGFONTW face{};
        face.lfHeight = -Scaled(13, dpi);
        face.lfCharSet = DEFAULT_CHARSET;
        face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpynW(face.lfFaceName, L"Courier New", LF_FACESIZE);
        return CreateFontIndirectW(&face);
    }();
    made.emplace_back(dpi, font);
    return font;
}

// Ctrl+A in the text selects all of it, as in the system's newer fields.
LRESULT CALLBACK SelectAllProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR /*id*/, DWORD_PTR /*data*/) {
    if (message == WM_CHAR && wParam == 0x01) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    return win32::CallPrevious(hwnd, message, wParam, lParam);
}

void LayOutText(HWND dialog, TextBoxState& state) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const BoxUnits u = UnitsOf(state.dpi);
    const HFONT fixed = FixedFont(u.dpi);
    // The text's size in its font, each line as it is.
    const win32::FontDc dc(dialog, fixed);
    const TEXTMETRICW metrics = dc.Metrics();
    int widest = 0, lines = 0;
    for (std::size_t at = 0; at <= state.text.size();) {
        std::size_t end = state.text.find(L'\n', at);
        if (end == std::wstring::npos) end = state.text.size();
        std::size_t length = end - at;
        if (length > 0 && state.text[at + length - 1] == L'\r') --length;
        widest = std::max<int>(widest, dc.Extent({state.text.data() + at, length}).cx);
        ++lines;
        at = end + 1;
    }

    const RECT work = OwnerMonitor(GetWindow(dialog, GW_OWNER)).rcWork;
    const RECT frame = AroundClient(dialog, {0, 0});
    state.textControl =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                            ES_READONLY | ES_AUTOVSCROLL,
                        u.margin, u.margin, 400, 200, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
    SendMessageW(state.textControl, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), FALSE);
    // Without a limit of its own a field takes some 32 000 characters; a report may be longer.
    SendMessageW(state.textControl, EM_SETLIMITTEXT, 0, 0);
    win32::Subclass(state.textControl, SelectAllProc, 0);
    // What the field keeps around its text: its border and scroll bar outside the client area,
    // its margins inside, as the field itself tells them.
    RECT field{}, client{}, format{};
    GetWindowRect(state.textControl, &field);
    GetClientRect(state.textControl, &client);
    SendMessageW(state.textControl, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int aroundX = (field.right - field.left) - (format.right - format.left);
    const int aroundY = (field.bottom - field.top) - (format.bottom - format.top);
    const int roomWidth = (work.right - work.left) * 3 / 4 - 2 * u.margin;
    const int roomHeight =
        (work.bottom - work.top) - (frame.bottom - frame.top) - 3 * u.margin - u.buttonHeight;
    // The buttons' row, by the layer's rule; the text is at least as wide as the row.
    std::vector<int> captions;
    {
        const win32::FontDc buttonDc(dialog, u.font);
        for (const std::wstring& caption : state.buttons)
            captions.push_back(static_cast<int>(buttonDc.Extent(caption).cx));
    }
    const int rowWidth = LayOutButtons(captions, 0, 0, u.dpi).Width;
    const int textWidth = std::clamp(std::max(widest + 1 + aroundX, rowWidth), u.buttonWidth,
                                     std::max(std::max(u.buttonWidth, rowWidth), roomWidth));
    const auto heightFor = [&](int rows) {
        return std::clamp(static_cast<int>(metrics.tmHeight) * rows + aroundY, 1,
                          std::max(1, roomHeight));
    };
    int textHeight = heightFor(lines);
    SetWindowPos(state.textControl, nullptr, u.margin, u.margin, textWidth, textHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(state.textControl, state.text.c_str());
    // A line wider than the field wraps, and its rows count, as the field has laid them out.
    if (widest + 1 + aroundX > textWidth) {
        textHeight =
            heightFor(static_cast<int>(SendMessageW(state.textControl, EM_GETLINECOUNT, 0, 0)));
        SetWindowPos(state.textControl, nullptr, 0, 0, textWidth, textHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    const int clientWidth = textWidth + 2 * u.margin;
    const ButtonRow row =
        LayOutButtons(captions, clientWidth, u.margin + textHeight + u.margin, u.dpi);
    const int clientHeight = textHeight + 3 * u.margin + row.Buttons.front().height;
    HWND focused = nullptr;
    for (std::size_t i = 0; i < row.Buttons.size(); ++i) {
        const TRect& b = row.Buttons[i];
        const bool isDefault = static_cast<int>(i) == state.defaultButton;
        const int id = isDefault ? IDOK : kFirstButton + static_cast<int>(i);
        const HWND button = CreateWindowExW(
            0, L"BUTTON", state.buttons[i].c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
            b.left, b.top, b.width, b.height, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(u.font), FALSE);
        if (isDefault) {
            SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
            focused = button;
        }
    }
    PlaceBox(dialog, {clientWidth, clientHeight}, work, focused);
}

// What the text box answers besides: a button ends it with its index (the default, IDOK, also
// for Enter where no button has the focus); Esc and the frame's close (IDCANCEL) with the
// last's.
bool PressedButton(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/,
                   TextBoxState* state) {
    if (message != WM_COMMAND || state == nullptr || HIWORD(wParam) != BN_CLICKED) return false;
    const int id = LOWORD(wParam);
    const int count = static_cast<int>(state->buttons.size());
    if (id == IDOK) {
        EndDialog(dialog, state->defaultButton);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, count - 1);
    } else if (id >= kFirstButton && id < kFirstButton + count) {
        EndDialog(dialog, id - kFirstButton);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void ShowText(const String& text) { ShowText(text, {String("OK")}, 0); }

int ShowText(const String& text, const std::vector<String>& buttons, int defaultButton) {
    TextBoxState state;
    state.text = WithCrLf(win32::Widen(text));
    state.caption = win32::Widen(Application->Title());
    for (const String& button : buttons) state.buttons.emplace_back(win32::Widen(button));
    if (state.buttons.empty()) state.buttons.push_back(L"OK");
    const int count = static_cast<int>(state.buttons.size());
    state.defaultButton = defaultButton >= 0 && defaultButton < count ? defaultButton : 0;
    const INT_PTR pressed =
        RunBox(win32::ModalOwner(),
               win32::GuardedProc<BoxDialog<TextBoxState, LayOutText, PressedButton>>, &state);
    return pressed >= 0 && pressed < count ? static_cast<int>(pressed) : count - 1;
}

}  // namespace forms
