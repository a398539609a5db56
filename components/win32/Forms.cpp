// TForm and TApplication on Win32: a top-level window whose client area holds the controls
// and scrolls, the keyboard handling a plain (non-dialog) window lacks, and the message loop.

#include "Forms.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Native.h"

namespace forms {

namespace {

constexpr wchar_t kFormClass[] = L"FormsWin32Form";
constexpr wchar_t kApplicationClass[] = L"FormsWin32Application";
constexpr int kScrollLine = 8;  // pixels per scroll-bar arrow click

HWND applicationWindow = nullptr;

NativeForm* NativeOf(HWND hwnd) {
    return reinterpret_cast<NativeForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

TControl* ControlOf(HWND hwnd) {
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Gives the focus to a control as the form is shown or activated: the view stays where it is
// (scrolling to the focus is for a change of focus within the form).
void GiveFocusBack(NativeForm& form, HWND control) {
    form.givingFocusBack = true;
    SetFocus(control);
    form.givingFocusBack = false;
}

// The form's direct child that holds `hwnd` (a combo box for its edit field), or nullptr.
HWND ChildOf(HWND form, HWND hwnd) {
    while (hwnd != nullptr && GetParent(hwnd) != form) hwnd = GetParent(hwnd);
    return hwnd;
}

HWND FirstTabStop(HWND form) { return GetNextDlgTabItem(form, nullptr, FALSE); }

// Gives the focus to a control as Tab does: a combo box's edit field gets all its text
// selected, as in a dialog.
void FocusControl(HWND control) {
    SetFocus(control);
    if (TControl* c = ControlOf(control); c != nullptr && Native(*c).kind == ControlKind::ComboBox)
        SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Scrolls the client area to `x`, `y`, within the bars' ranges.
void ScrollTo(NativeForm& form, int x, int y) {
    const auto limit = [&form](int bar) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        if (!GetScrollInfo(form.hwnd, bar, &info) || info.nPage == 0) return 0;
        return std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    };
    x = std::clamp(x, 0, limit(SB_HORZ));
    y = std::clamp(y, 0, limit(SB_VERT));
    if (x == form.scrollX && y == form.scrollY) return;
    if (x != form.scrollX) SetScrollPos(form.hwnd, SB_HORZ, x, TRUE);
    if (y != form.scrollY) SetScrollPos(form.hwnd, SB_VERT, y, TRUE);
    form.scrollX = x;
    form.scrollY = y;
    for (TControl* control : Controls(*form.form)) win32::PlaceControl(form, Native(*control));
    InvalidateRect(form.hwnd, nullptr, TRUE);
}

void Scroll(NativeForm& form, int bar, int request, int amount = 0) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(form.hwnd, bar, &info);
    const int page = static_cast<int>(info.nPage);
    const int last = std::max(0, info.nMax - page + 1);
    int pos = info.nPos;
    switch (request) {
        case SB_LINEUP:
            pos -= Scaled(kScrollLine, form.dpi);
            break;
        case SB_LINEDOWN:
            pos += Scaled(kScrollLine, form.dpi);
            break;
        case SB_PAGEUP:
            pos -= page;
            break;
        case SB_PAGEDOWN:
            pos += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = info.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = last;
            break;
        case -1:
            pos += amount;
            break;  // the mouse wheel
        default:
            return;
    }
    pos = std::clamp(pos, 0, last);
    if (pos == info.nPos) return;
    ScrollTo(form, bar == SB_HORZ ? pos : form.scrollX, bar == SB_VERT ? pos : form.scrollY);
}

// Draws a label's caption with DrawText's wrapping, clipping and tab stops, every lone "&"
// underlining the character after it. DrawText underlines only one mark of a line, so each
// mark's underline is also drawn alone (DT_PREFIXONLY), from the caption with only that mark
// left in it, which lays out the same (a mark takes no room). A caption carries a few marks;
// of more than kMostMarks, the first kMostMarks are underlined.
void DrawCaption(HDC dc, std::wstring_view text, const RECT& box, UINT flags) {
    constexpr std::size_t kMostMarks = 64;
    RECT laidOut = box;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &laidOut, flags);
    const std::vector<std::size_t> marks =
        LoneMarks(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    if (marks.size() < 2) return;
    std::wstring one;
    for (std::size_t kept = 0; kept < std::min(marks.size(), kMostMarks); ++kept) {
        one.clear();
        std::size_t next = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (next < marks.size() && marks[next] == at) {
                if (next++ != kept) continue;
            }
            one += text[at];
        }
        laidOut = box;
        DrawTextW(dc, one.data(), static_cast<int>(one.size()), &laidOut, flags | DT_PREFIXONLY);
    }
}

LRESULT FormMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<NativeForm*>(create->lpCreateParams);
        form->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    NativeForm* form = NativeOf(hwnd);
    if (form == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);

    switch (message) {
        case WM_GETOBJECT:
            // A screen reader: the controls' names are given before the system answers.
            win32::AccessibilityAsked();
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == CBN_SETFOCUS && lParam != 0) {
                win32::ScrollIntoView(reinterpret_cast<HWND>(lParam));
                return 0;
            }
            if ((HIWORD(wParam) == CBN_DROPDOWN || HIWORD(wParam) == CBN_CLOSEUP) && lParam != 0) {
                if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
                    control != nullptr && Native(*control).kind == ControlKind::ComboBox) {
                    if (HIWORD(wParam) == CBN_DROPDOWN) {
                        win32::ListOpened(Native(*control));
                    } else {
                        win32::ListClosed(Native(*control));
                    }
                }
                return 0;
            }
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
                if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
                    control != nullptr && Native(*control).kind == ControlKind::Button &&
                    control->Enabled()) {
                    Dispatch(Native(*control).onClick);
                }
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            TControl* control = ControlOf(item->hwndItem);
            if (item->CtlType != ODT_STATIC || control == nullptr) break;
            const NativeControl& label = Native(*control);
            RECT box = item->rcItem;
            FillRect(item->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
            SetBkMode(item->hDC, TRANSPARENT);
            SetTextColor(item->hDC, GetSysColor(IsWindowEnabled(item->hwndItem) ? COLOR_WINDOWTEXT
                                                                                : COLOR_GRAYTEXT));
            const win32::Selection font(item->hDC, win32::DefaultFont(form->dpi));
            // Wrapped at word boundaries, from the top left, "&" as the underline mark, and
            // clipped to the label's box (the control's own DC is clipped to it).
            const std::size_t shown =
                std::min(label.drawn.size(), win32::ShownLengthOf(item->hwndItem));
            DrawCaption(item->hDC, label.drawn.substr(0, shown), box,
                        DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
            return TRUE;
        }
        case WM_SIZE:
            win32::UpdateScrollBars(*form);
            return 0;
        case WM_DPICHANGED:
            // Moved to a monitor of another DPI (or the monitor's DPI changed): laid out again
            // at the new one, in the rectangle the system suggests.
            win32::ChangeDpi(*form, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_HSCROLL:
            Scroll(*form, SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            Scroll(*form, SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            Scroll(
                *form, SB_VERT, -1,
                -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * Scaled(kScrollLine, form->dpi));
            return 0;
        case WM_ACTIVATE:
            // A plain window forgets its focused control when it is deactivated (by a message
            // box, say); remember it, and give it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND child = ChildOf(hwnd, GetFocus())) form->lastFocus = child;
            } else {
                HWND target = form->lastFocus;
                if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target))
                    target = FirstTabStop(hwnd);
                if (target != nullptr) GiveFocusBack(*form, target);
            }
            return 0;
        case WM_SETFOCUS:
            if (form->lastFocus != nullptr && IsWindow(form->lastFocus))
                GiveFocusBack(*form, form->lastFocus);
            return 0;
        case WM_SYSCOMMAND:
            // The main form minimises with the application, whose taskbar button stays.
            if ((wParam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == form->form &&
                applicationWindow != nullptr) {
                ShowWindow(applicationWindow, SW_MINIMIZE);
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing asks nothing, but waits for an open box (FormsMayClose).
            if (!FormsMayClose()) {
                if (const HWND box = GetLastActivePopup(hwnd); box != hwnd) SetActiveWindow(box);
                return 0;
            }
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            if (Application->MainForm() == form->form) PostQuitMessage(0);
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            form->hwnd = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT ApplicationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // Nothing is done in the application window itself: the window that was last
            // active above it (the main form, or a box over it) takes the activation.
            if (LOWORD(wParam) != WA_INACTIVE) {
                const HWND last = GetLastActivePopup(hwnd);
                if (last != nullptr && last != hwnd && IsWindowVisible(last) &&
                    IsWindowEnabled(last)) {
                    SetActiveWindow(last);
                } else if (TForm* main = Application->MainForm();
                           main != nullptr && IsWindowVisible(Native(*main).hwnd)) {
                    SetActiveWindow(Native(*main).hwnd);
                }
            }
            return 0;
        case WM_SIZE:
            // The forms and boxes it owns hide while it is minimised and come back with it.
            if (wParam == SIZE_MINIMIZED) {
                ShowOwnedPopups(hwnd, FALSE);
            } else if (wParam == SIZE_RESTORED) {
                ShowOwnedPopups(hwnd, TRUE);
            }
            return 0;
        case WM_CLOSE:
            // From the taskbar: the program ends as when its main form is closed.
            if (TForm* main = Application->MainForm()) main->Close();
            return 0;
        case WM_NCDESTROY:
            if (hwnd == applicationWindow) applicationWindow = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Keeps the first name the resource enumeration gives, and stops it.
BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    win32::Guarded(0, [&] {
        auto& taken = *reinterpret_cast<std::wstring*>(first);
        taken =
            IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
        return LRESULT{0};
    });
    return FALSE;
}

// The program's own icon, every form's: the executable's first icon resource, as Explorer shows
// it, at the size of the system's large (`small` false) or small icons; the system's generic
// application icon when the executable has none.
HICON ApplicationIcon(bool small) {
    const HMODULE exe = GetModuleHandleW(nullptr);
    std::wstring first;  // "#<id>" for a numbered resource, as the resource functions take it
    EnumResourceNamesW(exe, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    HANDLE icon = nullptr;
    if (!first.empty()) {
        icon = LoadImageW(exe, first.c_str(), IMAGE_ICON,
                          GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                          GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON), LR_SHARED);
    }
    return icon != nullptr ? static_cast<HICON>(icon) : LoadIconW(nullptr, IDI_APPLICATION);
}

// Registers one of the program's window classes: its own icon (so the taskbar button and the
// title bar show it) and the arrow cursor.
bool RegisterProgramClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = ApplicationIcon(false);
    wc.hIconSm = ApplicationIcon(true);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

void RegisterFormClass() {
    static const bool registered = RegisterProgramClass(kFormClass, win32::GuardedProc<FormMessage>,
                                                        GetSysColorBrush(COLOR_BTNFACE));
    (void)registered;
}

}  // namespace

namespace win32 {

int DpiOf(HWND window) {
    // Windows 10's, looked up by name: Windows 7 and 8 have none.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int>(dpi);
    }
    const HDC dc = GetDC(nullptr);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    if (dc != nullptr) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : kDesignDpi;
}

void ChangeDpi(NativeForm& form, int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    if (dpi != form.dpi) {
        // The client area's scroll position keeps its place in the design.
        form.scrollX = Scaled(Unscaled(form.scrollX, form.dpi), dpi);
        form.scrollY = Scaled(Unscaled(form.scrollY, form.dpi), dpi);
        form.dpi = dpi;
        const auto font = reinterpret_cast<WPARAM>(DefaultFont(dpi));
        SendMessageW(form.hwnd, WM_SETFONT, font, FALSE);
        for (TControl* control : Controls(*form.form)) {
            NativeControl& n = Native(*control);
            SendMessageW(n.hwnd, WM_SETFONT, font, FALSE);
            n.placedWidth = n.placedHeight = -1;  // resized at the new DPI, whatever its size
            PlaceControl(form, n);
            if (n.kind == ControlKind::Label) TellShownCaption(n);
            if (n.kind == ControlKind::ComboBox) n.droppedWidthStale = true;
        }
    }
    SetWindowPos(form.hwnd, nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars(form);
    InvalidateRect(form.hwnd, nullptr, TRUE);
}

NativeForm* FormOf(HWND hwnd) {
    for (; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        wchar_t name[32] = {};
        GetClassNameW(hwnd, name, 32);
        if (std::wstring_view(name) == kFormClass) return NativeOf(hwnd);
    }
    return nullptr;
}

void PlaceControl(const NativeForm& form, NativeControl& control) {
    const TRect placed =
        Scaled({control.left, control.top, control.width, control.height}, form.dpi);
    const int x = placed.left - form.scrollX, y = placed.top - form.scrollY;
    const bool sameSize =
        control.placedWidth == placed.width && control.placedHeight == placed.height;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (sameSize ? SWP_NOSIZE : 0);
    control.placedWidth = placed.width;
    control.placedHeight = placed.height;
    if (control.kind != ControlKind::ComboBox) {
        SetWindowPos(control.hwnd, nullptr, x, y, placed.width, placed.height, flags);
        return;
    }
    // A combo box's window height is its closed field and its drop-down list together; the
    // closed field's height follows from its item height, set so that it is the control's.
    SetWindowPos(control.hwnd, nullptr, x, y, placed.width,
                 placed.height + Scaled(kDropDownHeight, form.dpi), flags);
    // The field's height follows its item height, though not always as the box reports it
    // (Wine's tells an item height 2 pixels above the one set, at some font sizes): each try
    // moves the height set by what the field still lacks.
    LRESULT item = SendMessageW(control.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int attempt = 0; attempt < 4 && item != CB_ERR && placed.height > 0; ++attempt) {
        RECT box{};
        GetWindowRect(control.hwnd, &box);
        const int difference = placed.height - (box.bottom - box.top);
        if (difference == 0 || item + difference <= 0) break;
        item += difference;
        SendMessageW(control.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
    }
}

void UpdateScrollBars(NativeForm& form) {
    // Showing or hiding one bar resizes the client area, which comes back here as WM_SIZE.
    static int depth = 0;
    // Before the form is first shown nothing is seen: Show sets them once for all the controls.
    if (depth > 2 || form.hwnd == nullptr || !form.shown) return;
    ++depth;
    const Extent logical = ControlsExtent(*form.form);
    const Extent extent{Scaled(logical.right, form.dpi), Scaled(logical.bottom, form.dpi)};
    RECT client{};
    GetClientRect(form.hwnd, &client);
    const auto set = [&](int bar, int extent, int page, int& pos) {
        pos = std::clamp(pos, 0, ScrollLimit(extent, page));
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        extent - 1,
                        static_cast<UINT>(std::max(page, 0)),
                        pos,
                        0};
        if (extent <= page) info.nMax = 0, info.nPage = 0, info.nPos = 0;
        SetScrollInfo(form.hwnd, bar, &info, TRUE);
    };
    const int oldX = form.scrollX, oldY = form.scrollY;
    set(SB_HORZ, extent.right, client.right, form.scrollX);
    GetClientRect(form.hwnd, &client);
    set(SB_VERT, extent.bottom, client.bottom, form.scrollY);
    if (form.scrollX != oldX || form.scrollY != oldY) {
        for (TControl* control : Controls(*form.form)) PlaceControl(form, Native(*control));
        InvalidateRect(form.hwnd, nullptr, TRUE);
    }
    --depth;
}

void ScrollIntoView(HWND hwnd) {
    NativeForm* form = FormOf(hwnd);
    if (form == nullptr || form->hwnd == nullptr || form->givingFocusBack) return;
    const TControl* control = ControlOf(ChildOf(form->hwnd, hwnd));
    if (control == nullptr) return;
    const NativeControl& n = Native(*control);
    const TRect placed = Scaled({n.left, n.top, n.width, n.height}, form->dpi);
    RECT client{};
    GetClientRect(form->hwnd, &client);
    ScrollTo(*form,
             ScrollToShow(placed.left, placed.left + placed.width, form->scrollX, client.right),
             ScrollToShow(placed.top, placed.top + placed.height, form->scrollY, client.bottom));
}

void ApplyTabOrder(const TForm& form) {
    HWND after = HWND_TOP;
    for (TWinControl* control : InTabOrder(form)) {
        const HWND hwnd = Native(*control).hwnd;
        SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = hwnd;
    }
}

bool KeyIgnored(const MSG& message) {
    const auto key = static_cast<unsigned>(message.wParam);
    const auto time = static_cast<unsigned long>(message.time);
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // Bit 30: the key was down before, which marks every one of the keyboard's
            // repeats (a press after a release that went to another program is a new one).
            const bool repeat = (message.lParam & (LPARAM{1} << 30)) != 0;
            return ModalBoxIgnores(key, Keys().Press(key, time, repeat, RepeatMarks::Every));
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            Keys().Release(key, time, false);
            return false;
        default:
            return false;
    }
}

bool PreTranslate(MSG& message) {
    if (KeyIgnored(message)) return true;
    if (message.message != WM_KEYDOWN) return false;
    NativeForm* form = FormOf(message.hwnd);
    if (form == nullptr || message.hwnd == form->hwnd) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0,
               shift = GetKeyState(VK_SHIFT) < 0;
    if (message.wParam == VK_TAB && !ctrl && !alt) {
        const bool back = shift;
        const HWND current = ChildOf(form->hwnd, message.hwnd);
        if (HWND next = GetNextDlgTabItem(form->hwnd, current, back ? TRUE : FALSE))
            FocusControl(next);
        return true;
    }
    if (message.wParam == VK_RETURN && !alt && !ctrl && !shift) {
        // Only a focused push button takes Enter, without Ctrl, Alt or Shift; a combo box's edit
        // field does nothing with it (the window has no default button). A held key presses once:
        // its repeats (bit 30 of lParam, the key was down before) are swallowed.
        TControl* control = ControlOf(message.hwnd);
        if (control != nullptr && Native(*control).kind == ControlKind::Button) {
            if ((message.lParam & (LPARAM{1} << 30)) != 0) return true;
            SendMessageW(form->hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED),
                         reinterpret_cast<LPARAM>(message.hwnd));
            return true;
        }
    }
    return false;
}

void ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TRect WorkAreaAt(int left, int top) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{left, top}, MONITOR_DEFAULTTONEAREST), &info)) {
        return {};
    }
    const RECT& area = info.rcWork;
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

HWND ModalOwner() {
    if (HWND active = GetActiveWindow(); active != nullptr && IsWindowVisible(active))
        return active;
    if (TForm* main = Application->MainForm(); main != nullptr) {
        const HWND hwnd = Native(*main).hwnd;
        if (hwnd != nullptr && IsWindowVisible(hwnd)) return hwnd;
    }
    return ApplicationWindow();
}

HWND ApplicationWindow() {
    if (applicationWindow != nullptr) return applicationWindow;
    static const bool registered =
        RegisterProgramClass(kApplicationClass, win32::GuardedProc<ApplicationMessage>, nullptr);
    (void)registered;
    // A caption and a window menu give its taskbar button the usual commands (restore,
    // minimise, close); at no size, it is never seen on the screen.
    applicationWindow =
        CreateWindowExW(0, kApplicationClass, Widen(Application->Title()).data(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return applicationWindow;
}

}  // namespace win32

TForm::TForm() : native_(std::make_unique<NativeForm>()) {
    native_->form = this;
    RegisterFormClass();
    // Owned by the application window, so that its button on the taskbar is the application's.
    // Without scroll bars: UpdateScrollBars shows one when the controls overflow the client area.
    win32::CreateProgramWindow(0, kFormClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               win32::ApplicationWindow(), nullptr, native_.get());
    native_->dpi = win32::DpiOf(native_->hwnd);
    SendMessageW(native_->hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(win32::DefaultFont(native_->dpi)), 0);
}

TForm::~TForm() {
    while (!controls_.empty()) delete controls_.back();  // each one removes itself
    if (native_->hwnd != nullptr) DestroyWindow(native_->hwnd);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // The outer rectangle, position and size, at the form's DPI.
    const TRect scaled = Scaled({left, top, width, height}, native_->dpi);
    const TRect placed = PlaceInWorkArea(scaled, win32::WorkAreaAt(scaled.left, scaled.top));
    MoveWindow(native_->hwnd, placed.left, placed.top, placed.width, placed.height, TRUE);
}

void TForm::SetCaption(const String& caption) {
    SetWindowTextW(native_->hwnd, win32::Widen(caption).data());
}

String TForm::Caption() const {
    const int length = GetWindowTextLengthW(native_->hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(native_->hwnd, text.data(), length + 1)));
    return win32::Narrow(text);
}

void TForm::Show() {
    if (native_->hwnd == nullptr) return;
    const bool first = !native_->shown;
    native_->shown = true;
    if (first) win32::UpdateScrollBars(*native_);
    win32::ApplyTabOrder(*this);
    ShowWindow(native_->hwnd, SW_SHOWNORMAL);
    UpdateWindow(native_->hwnd);
    if (first) {
        if (HWND target = FirstTabStop(native_->hwnd)) {
            native_->lastFocus = target;
            GiveFocusBack(*native_, target);
        }
    }
}

void TForm::Close() {
    if (native_->hwnd != nullptr) PostMessageW(native_->hwnd, WM_CLOSE, 0, 0);
}

namespace backend {

String StartToolkit(const char*) {
    // The executable's real name, in Unicode: a Cyrillic name is read right on any system.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Shown (at no size) so that the taskbar has the program's button from the start, also
    // while an error box is up before the main form opens. Initialize gives it the title.
    ShowWindow(win32::ApplicationWindow(), SW_SHOWNOACTIVATE);
    return win32::Narrow(path);
}

void RunEventLoop(TForm& main) {
    // A window the system did not make: said before anything is shown, and without the main
    // form's window there is no loop to run (it could never be closed).
    if (const std::string failure = win32::WindowFailure(); !failure.empty()) {
        Application->ShowException(std::runtime_error(failure));
        if (Native(main).hwnd == nullptr) return;
    }
    main.Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (win32::PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void EndToolkit() {
    if (applicationWindow != nullptr) DestroyWindow(applicationWindow);
}

// Windows may be destroyed from within a window procedure: the forms always end at exit.
bool InEventLoop() { return false; }

// Not called (InEventLoop is false); the system would destroy the windows with the process.
void LeaveToolkit() {}

void ShowTitle(const String& title) {
    if (applicationWindow != nullptr) SetWindowTextW(applicationWindow, win32::Widen(title).data());
}

}  // namespace backend

void TApplication::ShowException(const std::exception& error) {
    win32::RunMessageBox(WithFullStop(String::FromUtf8(error.what())), true);
}

}  // namespace forms
