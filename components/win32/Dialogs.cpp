// ShowMessage on Win32: a modal dialog made in memory and laid out in pixels, so that the
// text wraps at half the screen's width and the box never grows past the screen (the
// system's MessageBox would grow, hiding its "OK" button under a long report).

#include "Dialogs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BoxLayout.h"
#include "Forms.h"
#include "Native.h"

namespace forms {

namespace {

constexpr int TextId = 1000;
constexpr int Margin = 12;
constexpr int ButtonWidth = 75, ButtonHeight = 25;

struct MessageBoxState {
    std::wstring text;     // with CR LF line breaks
    std::wstring caption;  // the application's title
    HWND textControl = nullptr;
};

// Where the message text goes and how big the box is.
struct Layout {
    RECT text;
    SIZE client;
    bool scrolls;
};

// The width of `caption` in the title bar's font.
int CaptionTextWidth(HWND dialog, const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    DeleteObject(font);
    return size.cx;
}

Layout Measure(HWND dialog, const std::wstring& text, const std::wstring& caption) {
    const HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, win32::DefaultFont());
    RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);

    int textWidth = std::max<int>(bounds.right, 1), textHeight = std::max<int>(bounds.bottom, 1);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int chrome = (frame.bottom - frame.top) + 3 * Margin + ButtonHeight;
    const int available = (work.bottom - work.top) - chrome;
    const bool scrolls = textHeight > available;
    if (scrolls) {
        textHeight = std::max(available, 3 * ButtonHeight);
        textWidth += GetSystemMetrics(SM_CXVSCROLL) + 4;
    }
    // As wide as the caption needs in the title bar, too.
    const int frameWidth = frame.right - frame.left;
    const int captionFit = CaptionFitWidth(
        {CaptionTextWidth(dialog, caption), GetSystemMetrics(SM_CXSIZE), frameWidth / 2});
    const int clientWidth =
        std::max(std::max(textWidth, ButtonWidth) + 2 * Margin, captionFit - frameWidth);
    const int clientHeight = 3 * Margin + textHeight + ButtonHeight;
    return {{Margin, Margin, Margin + textWidth, Margin + textHeight},
            {clientWidth, clientHeight},
            scrolls};
}

void LayOut(HWND dialog, MessageBoxState& state) {
    const Layout layout = Measure(dialog, state.text, state.caption);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const RECT& t = layout.text;
    if (layout.scrolls) {
        // Too tall for the screen: the text scrolls in a read-only field that looks like the
        // box's own text.
        state.textControl = CreateWindowExW(
            0, L"EDIT", state.text.c_str(),
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
            t.left, t.top, t.right - t.left, t.bottom - t.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(TextId)), instance, nullptr);
        SendMessageW(state.textControl, WM_SETFONT, reinterpret_cast<WPARAM>(win32::DefaultFont()),
                     FALSE);
        SendMessageW(state.textControl, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    } else {
        state.textControl = CreateWindowExW(
            0, L"STATIC", state.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, t.left,
            t.top, t.right - t.left, t.bottom - t.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(TextId)), instance, nullptr);
        SendMessageW(state.textControl, WM_SETFONT, reinterpret_cast<WPARAM>(win32::DefaultFont()),
                     FALSE);
    }
    const HWND ok = CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        (layout.client.cx - ButtonWidth) / 2, t.bottom + Margin, ButtonWidth, ButtonHeight, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(win32::DefaultFont()), FALSE);
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);

    // Centred on the screen, and kept inside its work area.
    RECT outer{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = std::max<int>(work.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int y = std::max<int>(work.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(ok);
}

INT_PTR CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<MessageBoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<MessageBoxState*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetWindowTextW(dialog, state->caption.c_str());
            LayOut(dialog, *state);
            return FALSE;  // the focus is set: on "OK"
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            break;
        case WM_MOUSEWHEEL:
            // The wheel scrolls a long text wherever the focus is.
            if (state != nullptr && state->textControl != nullptr) {
                SendMessageW(state->textControl, message, wParam, lParam);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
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

}  // namespace

void ShowMessage(const String& text) {
    MessageBoxState state;
    // The edit field of a long text breaks lines at CR LF only.
    for (const wchar_t c : win32::Widen(text)) {
        if (c == L'\n' && (state.text.empty() || state.text.back() != L'\r')) state.text += L'\r';
        state.text += c;
    }
    state.caption = win32::Widen(Application->Title());
    const std::vector<std::uint16_t> dialog = EmptyTemplate();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
                            win32::ModalOwner(), MessageProc, reinterpret_cast<LPARAM>(&state));
}

}  // namespace forms
