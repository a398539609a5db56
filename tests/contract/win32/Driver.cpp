// The contract's driver on the Win32 backend: messages as the system's input would bring
// them, through the application's message handling.

#include "Driver.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Native.h"
#include "win32/Probe.h"

#include <oleacc.h>  // after windows.h

namespace contract {

namespace {

// Acts on forms, controls and message boxes through window messages, and reads back what their
// windows hold and paint. Keys and characters pass through Deliver, which offers them to the
// message filters before dispatching them; clicks, wheel turns and list choices are sent straight
// to the window. Actions mostly finish with ProcessEvents, so that work they set off can run
// before the caller looks. Focus, capture, keyboard state and timers belong to a thread, so calls
// must come from the one that owns the windows. A modal box holds up the call that opened it, so
// BoxReader does its reading and closing from a timer that the box's own loop dispatches.
HWND Hwnd(const forms::TControl& control) { return forms::Native(control).hwnd; }
HWND Hwnd(const forms::TForm& form) { return forms::Native(form).hwnd; }

using win32::OpenBox;
using win32::TextOf;

// Turns edges into origin and size: left 10, top 20, right 110, bottom 50 become 10, 20, 100, 30.
Rect FromRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
            static_cast<int>(r.bottom - r.top)};
}

// The work area of the monitor that holds most of `hwnd`.
Rect WorkAreaOf(HWND hwnd) {
    MONITORINFO monitor{};
    // GetMonitorInfoW refuses a structure whose size is not set, which would leave the work area
    // all zeros.
    monitor.cbSize = sizeof monitor;
    // With the nearest monitor as default, a window that lies off every screen still gets a work
    // area.
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return FromRect(monitor.rcWork);
}

struct KeyOf {
    WPARAM key;
    // With 0, KeyGoesDown sends no WM_CHAR after the key.
    wchar_t character;  // what TranslateMessage makes of it, or 0
    bool shift = false;
    bool control = false;
    // Ends up as bit 24 of lParam, which tells, for instance, the keypad's Enter from the main
    // one.
    bool extended = false;
    bool alt = false;
};

// The initialisers are positional: key, character, Shift, Ctrl, extended, Alt. CtrlEnd, {VK_END,
// 0, false, true, true}, is thus an extended key with Ctrl held and no character.
KeyOf Translate(Key key) {
    switch (key) {
        case Key::Enter:
            return {VK_RETURN, L'\r'};
        case Key::KeypadEnter:
            return {VK_RETURN, L'\r', false, false, true};
        case Key::CtrlEnter:
            // Ctrl turns Enter's carriage return into a line feed, so a field can tell the two
            // apart by the character alone.
            return {VK_RETURN, L'\n', false, true};
        case Key::Space:
            return {VK_SPACE, L' '};
        case Key::Tab:
            return {VK_TAB, L'\t'};
        case Key::ShiftTab:
            return {VK_TAB, L'\t', true};
        case Key::Backspace:
            return {VK_BACK, L'\b'};
        case Key::Delete:
            return {VK_DELETE, 0};
        case Key::Up:
            return {VK_UP, 0};
        case Key::Down:
            return {VK_DOWN, 0};
        case Key::Home:
            return {VK_HOME, 0};
        case Key::End:
            return {VK_END, 0};
        case Key::Right:
            return {VK_RIGHT, 0};
        case Key::Escape:
            return {VK_ESCAPE, L'\x1b'};
        case Key::LetterA:
            return {'A', L'a'};
        case Key::CtrlA:
            // Ctrl with a letter gives its place in the alphabet as a control character, so A
            // gives 1.
            return {'A', L'\x01', false, true};
        case Key::F4:
            return {VK_F4, 0};
        case Key::PageDown:
            return {VK_NEXT, 0, false, false, true};
        case Key::CtrlHome:
            return {VK_HOME, 0, false, true, true};
        case Key::CtrlEnd:
            return {VK_END, 0, false, true, true};
        case Key::AltUp:
            return {VK_UP, 0, false, false, false, true};
        case Key::AltDown:
            return {VK_DOWN, 0, false, false, false, true};
    }
    // Reached for a value that matches no case: key code 0 and no character.
    return {0, 0};
}

// Holds Shift, Ctrl and Alt down, as the keyboard state tells them, while it lives.
class Modifiers {
  public:
    // Takes the state twice, one copy to put back later and one to change. Keys are only added: a
    // modifier that was already down stays down even when its argument is false.
    Modifiers(bool shift, bool control, bool alt) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        // The high bit marks a key as down. The general and the left-hand code are both set,
        // because GetKeyState can be asked for either.
        if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if (control) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if (alt) state[VK_MENU] = state[VK_LMENU] = 0x80;
        SetKeyboardState(state);
    }
    Modifiers(const Modifiers&) = delete;
    Modifiers& operator=(const Modifiers&) = delete;
    // Puts back the whole table, so other changes made to the keyboard state during this object's
    // life are undone too.
    ~Modifiers() { SetKeyboardState(saved_); }

  private:
    BYTE saved_[256] = {};
};

// The system's clock for the messages sent here, in milliseconds: each a moment after the last.
DWORD clock = 1000;

// Through the application's handling, or an open box's loop when the focus is in the box:
// its message filter, then the dialog's keys. Returns false when either took the message.
bool Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message is stamped 1005, the next 1010.
    clock += 5;
    // The focus is looked up for each message, so a character follows the focus if the key before
    // it moved it. Without a focus window nothing is sent, and the result is false, as for a
    // message that was taken.
    MSG msg{GetFocus(), message, wParam, lParam, clock, {}};
    if (msg.hwnd == nullptr) return false;
    // The focus is usually on a button or a field inside the box, hence the test for children.
    // While the box has the focus, PreTranslate is not asked.
    if (const HWND box = OpenBox(); box != nullptr && (box == msg.hwnd || IsChild(box, msg.hwnd))) {
        // A hook that takes the message must keep it from the dialog's key handling, so the filter
        // comes first and IsDialogMessageW is skipped when it answers nonzero.
        if (CallMsgFilterW(&msg, MSGF_DIALOGBOX) || IsDialogMessageW(box, &msg)) return false;
    } else if (forms::win32::PreTranslate(msg)) {
        return false;
    }
    // TranslateMessage is not called here, so a key message brings no character by itself; callers
    // deliver WM_CHAR separately.
    DispatchMessageW(&msg);
    return true;
}

// Actions waiting for their timer, keyed by timer id: Later adds them, RunPending takes them out.
// As a local static the map is built on first use.
std::map<UINT_PTR, std::function<void()>>& Pending() {
    static std::map<UINT_PTR, std::function<void()>> pending;
    return pending;
}

void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer set with SetTimer keeps firing until it is killed, and the action must run once.
    KillTimer(nullptr, id);
    auto& pending = Pending();
    const auto found = pending.find(id);
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick may arrive for an id
    // that is no longer listed.
    if (found == pending.end()) return;
    // Moved out and erased before it runs: the action may call Later or open a box with its own
    // message loop, and either can change the map while the action is still running.
    const std::function<void()> action = std::move(found->second);
    pending.erase(found);
    action();
}

}  // namespace

void ProcessEvents() {
    // Handling one round of messages can post more, so one pass may not be enough. Three is a
    // fixed bound, not a wait until all is quiet.
    for (int i = 0; i < 3; ++i) forms::win32::ProcessMessages();
}

void ShowActive(forms::TForm& form) {
    // Comes first, so that the handle read below is the one the form has once shown.
    form.Show();
    SetForegroundWindow(Hwnd(form));
    SetActiveWindow(Hwnd(form));
    ProcessEvents();
}

bool IsShown(const forms::TForm& form) {
    const HWND hwnd = Hwnd(form);
    // A form without a window, with a destroyed one or with a hidden one counts as not shown. One
    // that is merely covered by others still counts as shown.
    return hwnd != nullptr && IsWindow(hwnd) && IsWindowVisible(hwnd);
}

Rect OuterBounds(const forms::TForm& form) {
    RECT r{};
    // In screen coordinates, with title bar and frame included.
    GetWindowRect(Hwnd(form), &r);
    return FromRect(r);
}

Rect WorkArea(const forms::TForm& form) { return WorkAreaOf(Hwnd(form)); }

int ShownDpi(const forms::TForm& form) { return forms::win32::DpiOf(Hwnd(form)); }

int SystemDpi() {
    // What the system gives a plain window of its own, made here and not by the layer: under
    // Wine 10 the screen's LOGPIXELSX follows the registry at once while windows keep the DPI
    // its server started with.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Looked up at run time because older versions of Windows lack GetDpiForWindow; linking to it
    // directly would keep the program from starting there.
    const auto dpiFor = user32 != nullptr ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
                                                GetProcAddress(user32, "GetDpiForWindow")))
                                          : nullptr;
    // Created without WS_VISIBLE, so it never appears on the screen.
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    // Stands when neither the window nor the screen can be asked; 96 is the DPI of 100 % scaling.
    int dpi = 96;
    if (dpiFor != nullptr && window != nullptr) {
        dpi = static_cast<int>(dpiFor(window));
    } else if (const HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
    }
    if (window != nullptr) DestroyWindow(window);
    return dpi;
}

Rect DeviceBounds(const forms::TForm& form) { return OuterBounds(form); }

// Relative to the parent's client area, whereas the overload for forms gives screen coordinates.
Rect DeviceBounds(const forms::TControl& control) { return ShownBounds(control); }

int FontPixels(const forms::TControl& control) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Hwnd(control), WM_GETFONT, 0, 0));
    LOGFONTW face{};
    // A control that was given no font answers WM_GETFONT with null, and the result is then 0.
    if (font == nullptr || GetObjectW(font, sizeof face, &face) == 0) return 0;
    // A negative height is that of the characters, a positive one that of the whole cell; the sign
    // is dropped, so -16 and 16 both give 16.
    return face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
}

forms::String WindowTitle(const forms::TForm& form) {
    return forms::win32::Narrow(TextOf(Hwnd(form)));
}

bool Mirrored(const forms::TForm& form) {
    return (GetWindowLongW(Hwnd(form), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

ScrollBars ScrollBarsOf(const forms::TForm& form) {
    // Lets pending layout finish first, since it may add or remove bars or change their range.
    ProcessEvents();
    const HWND hwnd = Hwnd(form);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const auto range = [hwnd](int bar) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        if (!GetScrollInfo(hwnd, bar, &info)) return 0;
        // The furthest position the bar can reach, counting from 0: with nMax 499 and a page of
        // 200 it is 300. A page larger than the range gives 0.
        return std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    };
    ScrollBars bars;
    bars.horizontal = (style & WS_HSCROLL) != 0;
    bars.vertical = (style & WS_VSCROLL) != 0;
    // The range is asked only when the style shows the bar; an absent bar reports 0.
    bars.horizontalRange = bars.horizontal ? range(SB_HORZ) : 0;
    bars.verticalRange = bars.vertical ? range(SB_VERT) : 0;
    return bars;
}

void ScrollToEnd(forms::TForm& form) {
    // Sent for both directions whether or not the form has the bar, so the form's handler must
    // cope with a scroll request it has no use for.
    SendMessageW(Hwnd(form), WM_HSCROLL, SB_RIGHT, 0);
    SendMessageW(Hwnd(form), WM_VSCROLL, SB_BOTTOM, 0);
    ProcessEvents();
}

Rect ClientView(const forms::TForm& form) {
    ProcessEvents();
    RECT client{};
    // Client coordinates start at the window's own corner, so left and top are 0 and only the size
    // tells something.
    GetClientRect(Hwnd(form), &client);
    return FromRect(client);
}

Rect ShownBounds(const forms::TControl& control) {
    const HWND hwnd = Hwnd(control);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The rectangle is passed as its two corner points, from screen to the parent's client area.
    // Mapping both in one call matters for a mirrored parent: the system then swaps left and
    // right, so that the width stays positive.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return FromRect(r);
}

void Focus(const forms::TControl& control) {
    // The control's direct parent is taken as the window to activate.
    const HWND form = GetParent(Hwnd(control));
    // Activation comes before SetFocus because activating a window can itself move the focus.
    if (GetActiveWindow() != form) {
        SetForegroundWindow(form);
        SetActiveWindow(form);
    }
    SetFocus(Hwnd(control));
    ProcessEvents();
}

bool HasFocus(const forms::TControl& control) {
    const HWND focus = GetFocus();
    // A combo box counts as focused when its inner edit field holds the focus, hence IsChild.
    return focus != nullptr && (focus == Hwnd(control) || IsChild(Hwnd(control), focus));
}

void Type(const forms::String& text) {
    // Sends characters without key down or key up, one message for each UTF-16 unit; a character
    // outside the basic plane arrives as two.
    for (const wchar_t c : forms::win32::Widen(text)) Deliver(WM_CHAR, c, 1);
    ProcessEvents();
}

namespace {

// A key going down; `repeat`: the keyboard's repeat, bit 30 of lParam (the key was down
// before), which is how Windows marks every repeat.
void KeyGoesDown(Key which, bool repeat) {
    const KeyOf key = Translate(which);
    // Lives until the function returns, so both the key and its character are handled with the
    // modifiers down.
    const Modifiers held(key.shift, key.control, key.alt);
    // With Alt held, the system sends the key as a system key, bit 29 set (the context code).
    const LPARAM state = 1 | (key.extended ? LPARAM{1} << 24 : 0) |
                         (key.alt ? LPARAM{1} << 29 : 0) | (repeat ? LPARAM{1} << 30 : 0);
    // The character follows only if the key was dispatched, as in a message loop, where a message
    // that was taken is never translated. Enter gives WM_KEYDOWN and then WM_CHAR with a carriage
    // return, Delete only WM_KEYDOWN. For AltUp the state is 0x20000001: repeat count 1 and bit
    // 29.
    if (Deliver(key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.key, state) && key.character != 0) {
        Deliver(WM_CHAR, key.character, state);
    }
}

}  // namespace

void KeyDown(Key which) {
    KeyGoesDown(which, false);
    ProcessEvents();
}

void KeyRepeats(Key which, int count, Repeats /*how: Windows marks them all*/) {
    // Each of these carries the repeat bit, so the first press has to come from KeyDown. A count
    // of 0 sends nothing.
    for (int i = 0; i < count; ++i) KeyGoesDown(which, true);
    ProcessEvents();
}

void KeyUp(Key which) {
    const KeyOf key = Translate(which);
    const Modifiers held(key.shift, key.control, key.alt);
    // 0xC0000001 is a repeat count of 1 with bits 30 and 31 set: the key was down before and is
    // now going up. Releasing a key brings no character.
    Deliver(key.alt ? WM_SYSKEYUP : WM_KEYUP, key.key,
            static_cast<LPARAM>(0xC0000001) | (key.extended ? LPARAM{1} << 24 : 0) |
                (key.alt ? LPARAM{1} << 29 : 0));
    ProcessEvents();
}

// With 3 repeats the window sees four key downs, the last three marked as repeats, and one key up.
void Press(Key which, int repeats) {
    KeyDown(which);
    KeyRepeats(which, repeats);
    KeyUp(which);
}

void Paste(const forms::String& text) {
    const std::wstring_view wide = forms::win32::Widen(text);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        // Counts the terminating null, which CF_UNICODETEXT requires: "ab" takes three units, six
        // bytes. The clipboard wants movable memory, hence the lock around the copy.
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
        if (memory != nullptr) {
            auto* target = static_cast<wchar_t*>(GlobalLock(memory));
            // Copies one unit past the view's length, so it relies on Widen's result being
            // followed by a null.
            std::copy(wide.data(), wide.data() + wide.size() + 1, target);
            GlobalUnlock(memory);
            // The clipboard takes over the memory, so it is not freed here.
            SetClipboardData(CF_UNICODETEXT, memory);
        }
        CloseClipboard();
    }
    // The paste goes straight to the focused window as WM_PASTE; no Ctrl+V is sent, so key
    // handling has no part in it.
    if (const HWND focus = GetFocus()) SendMessageW(focus, WM_PASTE, 0, 0);
    ProcessEvents();
}

namespace {

// A click of the left button at `at` in `hwnd`'s client area, as the system delivers it: to
// the window that holds the mouse captured, when one does (an open drop-down list, which a
// click outside closes), else to `hwnd`.
void ClickAt(HWND hwnd, POINT at) {
    HWND target = hwnd;
    if (const HWND capture = GetCapture(); capture != nullptr && capture != hwnd) {
        // Mouse messages carry coordinates relative to the window that receives them, so the point
        // must be converted along with the change of target.
        MapWindowPoints(hwnd, capture, &at, 1);
        target = capture;
    }
    // Keeps the low 16 bits, which the receiver reads as signed; a point left of or above the
    // capturing window survives, -5 travelling as 0xFFFB.
    const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
    // Goes to the same window as the press, even if handling the press changed the capture.
    SendMessageW(target, WM_LBUTTONUP, 0, where);
    ProcessEvents();
}

}  // namespace

void Click(const forms::TControl& control) {
    const HWND hwnd = Hwnd(control);
    // The system gives a disabled window no mouse input.
    if (!IsWindowEnabled(hwnd)) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    // The client area starts at 0, 0, so half of right and bottom is its middle.
    ClickAt(hwnd, POINT{r.right / 2, r.bottom / 2});
}

void DoubleClick(const forms::TControl& control) {
    const HWND hwnd = Hwnd(control);
    if (!IsWindowEnabled(hwnd)) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    // The system's order for a double click is press, release, double-click press, release; the
    // second press replaces WM_LBUTTONDOWN and does not come on top of it. Unlike Click, this does
    // not look for a capturing window.
    for (const UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
        SendMessageW(hwnd, press, MK_LBUTTON, at);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    }
    ProcessEvents();
}

// A point close to the client area's corner. Unless another window holds the capture, the form
// itself gets the click, even where a child covers that point.
void ClickOnForm(const forms::TForm& form) { ClickAt(Hwnd(form), POINT{3, 3}); }

void ChooseFromList(forms::TComboBox& box, int index) {
    const forms::NativeControl& native = forms::Native(box);
    // The list is opened first, so that the click lands on a list that is showing.
    SendMessageW(native.hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    ProcessEvents();
    RECT item{};
    // The rectangle comes in the list's client coordinates, which the mouse messages to the list
    // below need as well.
    SendMessageW(native.list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    // An open list highlights the entry under the mouse, so the pointer is moved there before the
    // press.
    SendMessageW(native.list, WM_MOUSEMOVE, 0, at);
    SendMessageW(native.list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(native.list, WM_LBUTTONUP, 0, at);
    ProcessEvents();
    // Makes sure the list does not stay open and hold the mouse captured, which would divert the
    // next ClickAt.
    if (SendMessageW(native.hwnd, CB_GETDROPPEDSTATE, 0, 0) != FALSE) {
        SendMessageW(native.hwnd, CB_SHOWDROPDOWN, FALSE, 0);
        ProcessEvents();
    }
}

void Wheel(const forms::TControl& control, int steps) {
    const HWND hwnd = Hwnd(control);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Wheel messages carry screen coordinates, unlike the clicks, so the window rectangle is used
    // as it is.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Positive steps turn the wheel towards the user, which scrolls down: 2 steps give -240. The
    // cast keeps the sign within the high word.
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * steps)), at);
    ProcessEvents();
}

forms::String SelectedText(const forms::TComboBox& box) {
    const HWND edit = forms::Native(box).edit;
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = TextOf(edit);
    // Equal ends mean a caret without a selection. The end is one past the last character: 1 to 4
    // in "Berlin" gives "erl".
    if (start >= end || start >= text.size()) return {};
    return forms::win32::Narrow(text.substr(start, end - start));
}

int FirstShownCharacter(const forms::TComboBox& box) {
    // For a one-line field: the first character it shows.
    return static_cast<int>(SendMessageW(forms::Native(box).edit, EM_GETFIRSTVISIBLELINE, 0, 0));
}

forms::String ListedEntry(const forms::TComboBox& box, int index) {
    const HWND hwnd = Hwnd(box);
    const LRESULT length = SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The answer for an index that is not in the list; it has to be caught before the length is
    // used as a size.
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The buffer has one unit more than the text for the terminating null, and the resize cuts it
    // back to the count that was copied.
    text.resize(static_cast<std::size_t>(SendMessageW(
        hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
    return forms::win32::Narrow(std::move(text));
}

int TextWidth(const forms::TComboBox& box, const forms::String& text) {
    const std::wstring_view wide = forms::win32::Widen(text);
    const HWND hwnd = Hwnd(box);
    const HDC dc = GetDC(hwnd);
    // Measures with the layer's default font, not with one asked from the box, and gives the bare
    // text without margins. The old font must be back in place before the context is released.
    const HGDIOBJ old = SelectObject(dc, forms::win32::DefaultFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return static_cast<int>(size.cx);
}

bool ListIsOpen(const forms::TComboBox& box) {
    return SendMessageW(forms::Native(box).hwnd, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

// Opens the list just long enough to read its place on the screen. It ends closed, even if it was
// open before the call.
Rect OpenListBounds(forms::TComboBox& box) {
    const forms::NativeControl& native = forms::Native(box);
    SendMessageW(native.hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    ProcessEvents();
    RECT list{};
    GetWindowRect(native.list, &list);
    SendMessageW(native.hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    ProcessEvents();
    return FromRect(list);
}

Rect WorkArea(const forms::TControl& control) { return WorkAreaOf(Hwnd(control)); }

forms::String DrawnCaption(const forms::TControl& control) {
    const forms::NativeControl& native = forms::Native(control);
    // A label answers with the text its native record holds as drawn, other controls with their
    // window text.
    if (native.kind == forms::ControlKind::Label)
        return forms::win32::Narrow(std::wstring(native.drawn));
    return forms::win32::Narrow(TextOf(native.hwnd));
}

namespace {

// The window as it paints its client area, into a bitmap of that size: 0x00RRGGBB pixels, row by
// row from the top, and the client area's width.
std::pair<std::vector<DWORD>, int> Painted(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int w = static_cast<int>(client.right), h = static_cast<int>(client.bottom);
    // An empty client area gives no pixels and width 0, which InkOf checks before dividing by it.
    if (w <= 0 || h <= 0) return {{}, 0};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly w DWORDs without padding, so the pixels can be copied as one
    // run.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    // Asks the window to draw into this context, so what covers it on the screen does not matter.
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bits are
    // read directly.
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    // Copied now, because the pixel memory goes away with the bitmap.
    std::vector<DWORD> out(pixels, pixels + static_cast<std::size_t>(w) * h);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return {std::move(out), w};
}

}  // namespace

Ink InkOf(const forms::TControl& control) {
    const auto [pixels, width] = Painted(Hwnd(control));
    const int height = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
    Ink ink{width, height, {}};
    if (pixels.empty()) return ink;
    // The bottom right pixel is taken as the background, and each pixel that differs from it
    // counts as ink. The result holds as long as nothing is drawn in that corner.
    const DWORD background = pixels.back();
    ink.pixels.reserve(pixels.size());
    for (const DWORD pixel : pixels) ink.pixels.push_back(pixel != background);
    return ink;
}

bool ShowsSelection(const forms::TComboBox& box) {
    ProcessEvents();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // A COLORREF has red in its low byte, the painted pixels have blue there, so the two are
    // swapped: red 0, green 120, blue 215 is 0x00D77800 as COLORREF and 0x000078D7 as pixel.
    const DWORD pixel = (static_cast<DWORD>(GetRValue(highlight)) << 16) |
                        (static_cast<DWORD>(GetGValue(highlight)) << 8) | GetBValue(highlight);
    const std::vector<DWORD> pixels = Painted(forms::Native(box).edit).first;
    // The top byte of a pixel carries no colour and is masked off. One matching pixel is enough.
    return std::any_of(pixels.begin(), pixels.end(),
                       [pixel](DWORD p) { return (p & 0xFFFFFF) == pixel; });
}

int TabStopDistance(const forms::TLabel&) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, forms::win32::DefaultFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Tab stops stand eight average character widths apart by default when Windows draws text; an
    // average of 6 pixels gives 48.
    return 8 * static_cast<int>(metrics.tmAveCharWidth);
}

bool FieldScrolls(forms::TComboBox& box, const forms::String& text) {
    const HWND edit = forms::Native(box).edit;
    // Replaces the field's text, and the new text stays there afterwards.
    SetWindowTextW(edit, forms::win32::Widen(text).data());
    // Goes to the start first, so that an offset left from earlier does not count; only moving the
    // caret to the end may then scroll the field.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
    SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    ProcessEvents();
    // A one-line field tells the first character it shows.
    return SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) > 0;
}

void Later(std::function<void()> action) {
    // Without a window the system picks the id. The action runs from whichever loop of this thread
    // dispatches the timer next, a modal box's included.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, &RunPending);
    // Storing the action after starting the timer is in time, because the callback cannot run
    // until this thread handles messages again.
    Pending()[id] = std::move(action);
}

int TitleBarNeeds(const forms::String& caption) {
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW checks this size and fails without it.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const std::wstring_view wide = forms::win32::Widen(caption);
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // Adds room for eight title bar buttons to the text: 200 pixels of text and buttons of 36 give
    // 488.
    return static_cast<int>(size.cx) + 8 * GetSystemMetrics(SM_CXSIZE);
}

namespace {

// A window text, a name or a description with its lines separated by "\n".
forms::String Lines(std::wstring text) {
    // Erasing the carriage return leaves the line feed at the same index, so the search goes on
    // from there. A carriage return that stands alone is kept.
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at))
        text.erase(at, 1);
    return forms::win32::Narrow(text);
}

// What the system's accessibility tells a screen reader of the box.
void ReadAccount(HWND box, Box& seen) {
    IAccessible* object = nullptr;
    // On failure the accessibility fields of the result keep the values they had.
    if (FAILED(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Asks about the object itself and not one of its children.
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    // A role may also come as a string, in which case the alert flag is left as it was.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        seen.alert = role.lVal == ROLE_SYSTEM_ALERT;
    BSTR text = nullptr;
    // A call can succeed and still give no string, so both are tested. A string that is given
    // belongs to the caller and must be freed.
    if (SUCCEEDED(object->get_accName(self, &text)) && text != nullptr) {
        seen.accessibleName = Lines(text);
        SysFreeString(text);
    }
    // Cleared so that the pointer freed above cannot be taken for a description.
    text = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &text)) && text != nullptr) {
        seen.accessibleDescription = Lines(text);
        SysFreeString(text);
    }
    object->Release();
}

// Finds the modal box from within its own message loop, reads it, and closes it.
class BoxReader {
  public:
    BoxReader(Box& seen, CloseBy by, const std::function<void()>& whileOpen)
        : seen_(seen), by_(by), whileOpen_(whileOpen) {
        // A timer callback gets no pointer of the caller's, so the reader is found through this
        // static. That allows one reader at a time.
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &BoxReader::Tick);
    }
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;
    ~BoxReader() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
        // Runs after the call that opened the box has returned, so the window should be gone by
        // then. A box that had to be forced shut is not reported as closed.
        if (seen_.opened && !forced_) seen_.closed = box_ == nullptr || !IsWindow(box_);
    }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ != nullptr) current_->Step();
    }

    void Step() {
        // Counts ticks of about 20 ms, first from construction and then, once a box is found, from
        // that moment.
        ++ticks_;
        if (box_ != nullptr) {
            // Still open long after it was asked to close: closed here, so no case hangs.
            if (IsWindow(box_) && ticks_ > 100 && !forced_) {
                forced_ = true;
                PostMessageW(box_, WM_COMMAND, IDCANCEL, 0);
            }
            return;
        }
        const HWND box = OpenBox();
        // Waits for the box to become active, since the focus read from it means little before.
        // From tick 50 on, about a second after construction, an inactive box is read all the
        // same.
        if (box == nullptr || (GetActiveWindow() != box && ticks_ < 50)) return;
        // Set before anything that may handle messages: whileOpen_ and ProcessEvents can let this
        // timer fire again, and the nested Step must then stop at the test above and not read the
        // box twice.
        box_ = box;
        ticks_ = 0;
        Read(box);
        if (whileOpen_) {
            whileOpen_();
            ProcessEvents();
        }
        // Tells whether the box outlived whileOpen_. One that is already gone gets no request to
        // close.
        seen_.stayedOpen = IsWindow(box) && IsWindowVisible(box);
        if (seen_.stayedOpen) Close(box);
    }

    void Read(HWND box) {
        seen_.opened = true;
        seen_.caption = forms::win32::Narrow(TextOf(box));
        RECT outer{};
        GetWindowRect(box, &outer);
        seen_.outer = FromRect(outer);
        seen_.screen = WorkAreaOf(box);
        ReadAccount(box, seen_);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if (lstrcmpiW(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
                seen_.icon = true;
            } else if (lstrcmpiW(name, L"Button") == 0) {
                ++seen_.buttons;
                // Overwritten for each button, so with several the last one visited is the one
                // that CloseBy::OkButton clicks.
                ok_ = child;
                RECT ok{};
                GetWindowRect(child, &ok);
                seen_.ok = FromRect(ok);
                seen_.okFocused = GetFocus() == child;
                // Made left to right, but placed in order of where they stand.
                const forms::String caption = forms::win32::Narrow(TextOf(child));
                std::size_t at = 0;
                // Finds the place by left edge: after a button at 300, one at 100 goes in at index
                // 0. Captions and bounds are inserted at the same index, so that they stay in
                // step.
                while (at < seen_.buttonBounds.size() && seen_.buttonBounds[at].left < ok.left)
                    ++at;
                const auto where = static_cast<std::ptrdiff_t>(at);
                seen_.buttonCaptions.insert(seen_.buttonCaptions.begin() + where, caption);
                seen_.buttonBounds.insert(seen_.buttonBounds.begin() + where, FromRect(ok));
                if (GetFocus() == child) seen_.focusedButton = caption;
            } else if (lstrcmpiW(name, L"Static") == 0 || lstrcmpiW(name, L"Edit") == 0) {
                const std::wstring text = TextOf(child);
                // Statics and fields without text are skipped; of several with text the last one
                // visited sets the result.
                if (text.empty()) continue;
                seen_.text = Lines(text);
                if (lstrcmpiW(name, L"Edit") != 0) continue;
                SCROLLINFO bar{};
                bar.cbSize = sizeof bar;
                bar.fMask = SIF_RANGE | SIF_PAGE;
                // The text scrolls if its range is longer than a page: 0 to 29 is 30 lines, more
                // than a page of 10.
                seen_.scrolls = (style & WS_VSCROLL) != 0 && GetScrollInfo(child, SB_VERT, &bar) &&
                                bar.nMax - bar.nMin + 1 > static_cast<int>(bar.nPage);
                // Ctrl+A, as the keyboard's translation gives it to the field.
                SendMessageW(child, WM_CHAR, 0x01, 1);
                DWORD from = 0, to = 0;
                SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                             reinterpret_cast<LPARAM>(&to));
                // The positions count the field's own text with its carriage returns, so the piece
                // is cut out before Lines shortens it.
                if (to > from && to <= text.size())
                    seen_.selected = Lines(text.substr(from, to - from));
            }
        }
    }

    void Close(HWND box) {
        // Keys go to the focused window as a keyboard's would, or to the box itself when nothing
        // has the focus.
        const HWND focus = GetFocus() != nullptr ? GetFocus() : box;
        switch (by_) {
            case CloseBy::Enter:
                // Posted, not sent: the box's loop then fetches the keys itself and applies its
                // dialog key handling, and this timer callback can return first.
                PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
                PostMessageW(focus, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001));
                break;
            case CloseBy::Escape:
                PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(focus, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
                break;
            case CloseBy::Space:
                PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 1);
                PostMessageW(focus, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
                break;
            case CloseBy::OkButton:
                if (ok_ != nullptr) PostMessageW(ok_, BM_CLICK, 0, 0);
                break;
            case CloseBy::Frame:
                PostMessageW(box, WM_CLOSE, 0, 0);
                break;
        }
    }

    static inline BoxReader* current_ = nullptr;
    Box& seen_;
    CloseBy by_;
    // A reference, as is seen_: both must outlive the reader, as they do in ReadAndClose.
    const std::function<void()>& whileOpen_;
    UINT_PTR timer_ = 0;
    int ticks_ = 0;
    HWND box_ = nullptr;
    HWND ok_ = nullptr;
    bool forced_ = false;
};

}  // namespace

namespace {

// The open box's text field, when its text scrolls in one.
HWND BoxText() {
    const HWND box = OpenBox();
    if (box == nullptr) return nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        // The first edit field will do; a box that shows its text in a static gives null.
        if (lstrcmpiW(name, L"Edit") == 0) return child;
    }
    return nullptr;
}

}  // namespace

int BoxTextScrolled() {
    const HWND text = BoxText();
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    if (text == nullptr || !GetScrollInfo(text, SB_VERT, &bar)) return -1;
    // The last position the bar can reach leaves a full page in view: a maximum of 29 and a page
    // of 10 give 20. Position 5 is then 25 percent.
    const int last = bar.nMax - std::max(0, static_cast<int>(bar.nPage) - 1);
    // Nothing to scroll gives -1, like a missing field, and the division below never meets zero.
    if (last <= bar.nMin) return -1;
    return 100 * (bar.nPos - bar.nMin) / (last - bar.nMin);
}

bool BoxTextFocused() {
    const HWND text = BoxText();
    return text != nullptr && GetFocus() == text;
}

void RequestClose(forms::TForm& form) {
    // Posted, so the form meets the request in its message handling, as it would a click on its
    // close button.
    PostMessageW(Hwnd(form), WM_CLOSE, 0, 0);
    ProcessEvents();
}

Box ReadAndClose(const std::function<void()>& opens, CloseBy by,
                 const std::function<void()>& whileOpen) {
    Box seen;
    {
        BoxReader reader(seen, by, whileOpen);
        // Returns once the box is closed; the reader works meanwhile from its timer. The inner
        // scope ends the reader before the result is returned, because its destructor still fills
        // in whether the box closed.
        opens();
    }
    return seen;
}

namespace win32 {

std::wstring TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked beforehand may be larger than the text, so the string is cut to the count
    // actually copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

HWND OpenBox() {
    HWND box = nullptr;
    // Looks at this thread's top-level windows and stops at the first match, which the callback
    // hands back through its LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM result) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            // #32770 is the system's window class for dialogs, message boxes included. Hidden ones
            // are passed over.
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(result) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
}

}  // namespace win32

}  // namespace contract
