// TLabel, TButton and TComboBox on the system's own controls. A label is an owner-drawn
// static (so "&" always underlines, whatever the system's keyboard-cue setting); a combo box is
// CBS_DROPDOWN, with the prefix completion added on its edit field.

#include "StdCtrls.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Native.h"
#include "Scale.h"
#include "TextCut.h"

namespace forms {

namespace {

std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

// A control's window, made at the control's first size (a combo box's closed field; its
// window has room for the open list below it), in the window font.
std::unique_ptr<NativeControl> MakeChild(TForm& owner, ControlKind kind, const wchar_t* cls,
                                         DWORD style, int width, int height) {
    NativeForm& form = Native(owner);
    const int id = form.nextId++;
    const int windowHeight =
        kind == ControlKind::ComboBox ? height + win32::kDropDownHeight : height;
    const HWND hwnd = win32::CreateProgramWindow(
        0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, Scaled(width, form.dpi),
        Scaled(windowHeight, form.dpi), form.hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(win32::DefaultFont(form.dpi)), FALSE);
    auto control = std::make_unique<NativeControl>(kind, hwnd);
    control->width = width;
    control->height = height;
    control->placedWidth = Scaled(width, form.dpi);
    control->placedHeight = Scaled(height, form.dpi);
    return control;
}

// True while `hwnd` (the combo box or its edit field) holds the keyboard focus.
bool HasFocus(const NativeControl& box) {
    const HWND focus = GetFocus();
    return focus != nullptr && (focus == box.hwnd || focus == box.edit);
}

// Posted to a combo box whose drop-down list has closed: the selection is made to agree with
// the field (ComboProc).
constexpr UINT kListClosed = WM_APP + 1;

// Selects entry `index` (or none, -1) through the list itself, so that the field keeps its
// text (CB_SETCURSEL would rewrite it); an open list marks it.
void SelectKeepingText(NativeControl& box, int index) {
    if (box.list != nullptr) SendMessageW(box.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    box.marked = index;
}

const TComboItems& ItemsOf(const NativeControl& box) {
    return static_cast<const TComboBox*>(
               reinterpret_cast<TControl*>(GetWindowLongPtrW(box.hwnd, GWLP_USERDATA)))
        ->Items();
}

// Three behaviours the system's combo box lacks:
// - After an edit of the field other than a typed character (see EditProc), the selection
//   follows SelectionAfterEdit: the system's own guess (a prefix, and only while the list is
//   open) is replaced.
// - The mouse wheel over a combo box that does not have the focus goes to the form (which
//   may scroll), so it never changes an answer by accident.
// - Once the drop-down list has closed, however it closed, the selection is what the field
//   shows (SelectionWhenListCloses), where the system's box may leave them apart.
LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                           DWORD_PTR data) {
    auto* box = reinterpret_cast<NativeControl*>(data);
    if (message == WM_GETOBJECT) win32::AccessibilityAsked();  // its name, before the answer
    if (message == kListClosed) {
        // The system's box, closed by a click away or by the focus moving on, leaves the field
        // showing the highlighted entry and selects the entry it had before the list opened.
        const auto selected = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
        const int index =
            SelectionWhenListCloses(ItemsOf(*box), box->marked, win32::Narrow(WindowText(hwnd)));
        if (index != selected) SelectKeepingText(*box, index);
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE &&
        reinterpret_cast<HWND>(lParam) == box->list) {
        // A key or a click moved the open list's highlight, and the field shows that entry.
        const LRESULT result = win32::CallPrevious(hwnd, message, wParam, lParam);
        box->marked = static_cast<int>(SendMessageW(box->list, LB_GETCURSEL, 0, 0));
        return result;
    }
    if ((message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) && !HasFocus(*box) &&
        SendMessageW(box->hwnd, CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
        return SendMessageW(GetParent(box->hwnd), message, wParam, lParam);
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE &&
        reinterpret_cast<HWND>(lParam) == box->edit && !box->typing) {
        const auto before = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
        const LRESULT result = win32::CallPrevious(hwnd, message, wParam, lParam);
        if (!box->settingText) {
            SelectKeepingText(
                *box,
                SelectionAfterEdit(ItemsOf(*box), win32::Narrow(WindowText(box->edit)), false));
        } else if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != before) {
            // A text set by the program, or by the box for the entry chosen: the system drops
            // the selection on its own, but it stays.
            SelectKeepingText(*box, before);
        }
        return result;
    }
    return win32::CallPrevious(hwnd, message, wParam, lParam);
}

// A button that takes the focus is scrolled into view (a combo box tells its form, CBN_SETFOCUS).
// The second click of a double click, which the system reports as WM_LBUTTONDBLCLK by its
// double-click time and rectangle, presses nothing (MousePresses).
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                            DWORD_PTR data) {
    auto* button = reinterpret_cast<NativeControl*>(data);
    switch (message) {
        case WM_SETFOCUS:
            win32::ScrollIntoView(hwnd);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!button->mouse.Press(message == WM_LBUTTONDBLCLK)) return 0;
            break;
        case WM_LBUTTONUP:
            if (!button->mouse.Release()) return 0;
            break;
        default:
            break;
    }
    return win32::CallPrevious(hwnd, message, wParam, lParam);
}

}  // namespace

namespace win32 {

void FitDroppedWidth(NativeControl& box) {
    if (!box.droppedWidthStale) return;
    box.droppedWidthStale = false;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box.hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const int room = monitor.rcWork.right - monitor.rcWork.left;
    const NativeForm* form = FormOf(box.hwnd);
    const int dpi = form != nullptr ? form->dpi : kDesignDpi;
    int widest = 0;
    if (!box.entries.empty()) {
        const FontDc dc(box.hwnd, DefaultFont(dpi));
        for (const String& entry : box.entries) {
            if (widest >= room) break;
            // No entry shows wider than the screen: its shown beginning is enough to measure.
            const std::wstring_view whole = Widen(entry);
            const std::size_t shown = ShownEntryLength(
                std::u16string_view(reinterpret_cast<const char16_t*>(whole.data()), whole.size()));
            widest = std::max<int>(widest, dc.Extent(whole.substr(0, shown)).cx);
        }
    }
    // The list's border and the items' margins (8 px at 96 dpi); a scroll bar where the entries
    // overflow it.
    int needed = widest + 2 * GetSystemMetrics(SM_CXEDGE) + Scaled(8, dpi);
    if (box.entries.size() > 8) needed += GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(box.hwnd, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::min(needed, room)), 0);
}

void ListOpened(NativeControl& box) {
    FitDroppedWidth(box);
    box.marked = static_cast<int>(SendMessageW(box.hwnd, CB_GETCURSEL, 0, 0));
}

void ListClosed(NativeControl& box) {
    // The system's box goes on after it tells of the close (it shows a clicked entry in the
    // field only then): the selection is made once it is done.
    PostMessageW(box.hwnd, kListClosed, 0, 0);
}

}  // namespace win32

namespace {

// Keeps the open list on the screen: a list wider than the box would run off its right edge.
LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                          DWORD_PTR /*data*/) {
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if ((pos->flags & SWP_NOMOVE) == 0) {
            int width = pos->cx;
            if ((pos->flags & SWP_NOSIZE) != 0) {
                RECT now{};
                GetWindowRect(hwnd, &now);
                width = now.right - now.left;
            }
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            const POINT at{pos->x, pos->y};
            GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
            pos->x = std::max<int>(monitor.rcWork.left,
                                   std::min<int>(pos->x, monitor.rcWork.right - width));
        }
    }
    return win32::CallPrevious(hwnd, message, wParam, lParam);
}

// A character typed at the end of the field's text completes it to the first entry that
// begins with it, ignoring case, selects that entry and leaves the completed part selected, so
// typing on replaces it. A character typed elsewhere is an edit as any other. Ctrl+A selects
// the whole text, which the system's field does not do everywhere; the selection is dropped
// when the field loses the focus.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                          DWORD_PTR data) {
    auto* box = reinterpret_cast<NativeControl*>(data);
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL)
        return ComboProc(box->hwnd, message, wParam, lParam, 0, data);
    if (message == EM_SETSEL && wParam == 0) {
        // The whole text selected (on a choice from the list, or on Tab) gets the caret at its
        // start, so that the field shows the beginning of a long entry.
        const auto length = static_cast<LONG>(GetWindowTextLengthW(hwnd));
        const auto end = static_cast<LONG>(lParam);
        if (length > 0 && (end < 0 || end >= length))
            return win32::CallPrevious(hwnd, EM_SETSEL, static_cast<WPARAM>(length), 0);
    }
    if (message == WM_SETTEXT) {
        const bool outer = box->settingText;
        box->settingText = true;
        const LRESULT result = win32::CallPrevious(hwnd, message, wParam, lParam);
        box->settingText = outer;
        return result;
    }
    if (message == WM_KILLFOCUS) {
        // Only the focused field shows a selection: the system's box would leave its text
        // highlighted. The caret goes to the start, so that the field shows the text's beginning.
        const LRESULT result = win32::CallPrevious(hwnd, message, wParam, lParam);
        win32::CallPrevious(hwnd, EM_SETSEL, 0, 0);
        return result;
    }
    if (message == WM_CHAR && wParam == 0x01) {  // Ctrl+A selects the whole text
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message != WM_CHAR || wParam < 0x20 || wParam == 0x7F)
        return win32::CallPrevious(hwnd, message, wParam, lParam);

    box->typing = true;
    const LRESULT result = win32::CallPrevious(hwnd, message, wParam, lParam);
    box->typing = false;
    const std::wstring typed = WindowText(hwnd);
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool atEnd = start == typed.size() && end == typed.size();
    const int found = SelectionAfterEdit(ItemsOf(*box), win32::Narrow(typed), atEnd);
    if (!atEnd || found < 0) {
        SelectKeepingText(*box, found);
        return result;
    }
    SendMessageW(box->hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    box->marked = found;
    // The completed tail selected from its end back to the caret, which stays after the typed
    // letters, so the field keeps showing what was typed.
    SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthW(hwnd)), typed.size());
    return result;
}

}  // namespace

namespace win32 {

namespace {

// The window font's height in pixels at 96 dpi.
constexpr int kFontPixels = 11;

struct FontChoice {
    HFONT font;
    std::wstring face;
};

// "MS Sans Serif" when the system has it with Cyrillic letters (its bitmap font is Cyrillic
// only where the ANSI code page is 1251); Tahoma otherwise.
FontChoice ChooseFont() {
    const auto make = [](const wchar_t* face, BYTE charset) {
        return CreateFontW(-kFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, face);
    };
    for (const wchar_t* face : {L"MS Sans Serif", L"Tahoma"}) {
        GdiObject font(make(face, DEFAULT_CHARSET));
        const FontDc dc(nullptr, font.Font());
        wchar_t actual[LF_FACESIZE] = {};
        GetTextFaceW(dc.Get(), LF_FACESIZE, actual);
        const bool cyrillic = GetTextCharset(dc.Get()) == RUSSIAN_CHARSET || [&] {
            FONTSIGNATURE signature{};
            GetTextCharsetInfo(dc.Get(), &signature, 0);
            return (signature.fsCsb[0] & FS_CYRILLIC) != 0;
        }();
        if (lstrcmpiW(actual, face) == 0 && cyrillic)
            return {static_cast<HFONT>(font.Release()), actual};
    }
    return {make(L"Tahoma", DEFAULT_CHARSET), L"Tahoma"};
}

const FontChoice& Font() {
    static const FontChoice choice = ChooseFont();
    return choice;
}

}  // namespace

HFONT DefaultFont(int dpi) {
    if (dpi <= 0 || dpi == kDesignDpi) return Font().font;
    // The same face, its height scaled; one font per DPI the program has met, kept for good.
    static std::vector<std::pair<int, HFONT>> scaled;
    for (const auto& [known, font] : scaled) {
        if (known == dpi) return font;
    }
    LOGFONTW font{};
    GetObjectW(Font().font, sizeof font, &font);
    const int pixels = Scaled(kFontPixels, dpi);
    font.lfHeight = -pixels;
    font.lfWidth = 0;
    HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) return Font().font;
    // A bitmap face has a few sizes (MS Sans Serif's letters end at 16 px under Wine): where
    // its nearest is more than a tenth off the size, the texts are drawn in Tahoma, the outline
    // face the window takes where MS Sans Serif is missing, at the size itself.
    const int got = [&] {
        const TEXTMETRICW metrics = FontDc(nullptr, made).Metrics();
        return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
    }();
    if (std::abs(got - pixels) * 10 > pixels) {
        lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
        if (const HFONT outline = CreateFontIndirectW(&font)) {
            DeleteObject(made);
            made = outline;
        }
    }
    scaled.emplace_back(dpi, made);
    return made;
}
std::wstring DefaultFontFace() { return Font().face; }

std::size_t ShownLengthOf(HWND label) {
    static const int lineHeight = [] {
        const TEXTMETRICW metrics = FontDc().Metrics();
        return std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    }();
    RECT box{};
    GetClientRect(label, &box);
    return ShownLength(box.right - box.left, (box.bottom - box.top) / lineHeight + 2);
}

void TellShownCaption(const NativeControl& label) {
    // The system's accessibility drops the "&" marks itself.
    const std::size_t length = std::min(label.drawn.size(), ShownLengthOf(label.hwnd));
    SetWindowTextW(label.hwnd, std::wstring(label.drawn.substr(0, length)).c_str());
}

}  // namespace win32

// TLabel

TLabel::TLabel(TForm& owner)
    : TControl(owner,
               MakeChild(owner, ControlKind::Label, L"STATIC", SS_OWNERDRAW, NewWidth, NewHeight)) {
}

void TLabel::SetCaption(const String& caption) {
    if (caption == caption_) return;  // a long text costs nothing twice
    caption_ = caption;
    NativeControl& n = Native(*this);
    n.caption = caption;
    n.drawn = win32::Widen(n.caption).substr(0, NormalizedLength(caption.Utf16()));
    win32::TellShownCaption(n);
    InvalidateRect(n.hwnd, nullptr, TRUE);
}

// TButton

TButton::TButton(TForm& owner)
    : TWinControl(owner, MakeChild(owner, ControlKind::Button, L"BUTTON",
                                   BS_PUSHBUTTON | WS_TABSTOP, NewWidth, NewHeight)) {
    win32::Subclass(Native(*this).hwnd, ButtonProc, reinterpret_cast<DWORD_PTR>(&Native(*this)));
}

void TButton::SetCaption(const String& caption) {
    caption_ = caption;
    SetWindowTextW(Native(*this).hwnd, win32::Widen(NormalizedCaption(caption)).data());
}

void TButton::SetOnClick(TNotifyEvent handler) { Native(*this).onClick = std::move(handler); }

// TComboBox and its items

TComboBox::TComboBox(TForm& owner)
    : TWinControl(owner, MakeChild(owner, ControlKind::ComboBox, L"COMBOBOX",
                                   CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                                   NewWidth, NewHeight)) {
    NativeControl& n = Native(*this);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(n.hwnd, &info);
    n.edit = info.hwndItem;
    n.list = info.hwndList;
    win32::Subclass(n.hwnd, ComboProc, reinterpret_cast<DWORD_PTR>(&n));
    if (n.edit != nullptr) win32::Subclass(n.edit, EditProc, reinterpret_cast<DWORD_PTR>(&n));
    if (n.list != nullptr) win32::Subclass(n.list, ListProc, 0);
    SetBounds(0, 0, NewWidth, NewHeight);  // the closed field gets its height
}

int TComboBox::ItemIndex() const {
    const LRESULT index = SendMessageW(Native(*this).hwnd, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void TComboBox::SetItemIndex(int index) {
    const HWND hwnd = Native(*this).hwnd;
    if (index >= 0 && index < items_.Count()) {
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else {
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextW(hwnd, L"");
    }
}

String TComboBox::Text() const { return win32::Narrow(WindowText(Native(*this).hwnd)); }

void TComboBox::SetText(const String& text) {
    const HWND hwnd = Native(*this).hwnd;
    const int found = SelectionAfterEdit(items_, text, false);
    // Selecting shows the entry's own text; the field then gets `text`, which differs at most
    // in case, and the selection stays (see ComboProc).
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SetWindowTextW(hwnd, win32::Widen(text).data());
}

void TComboItems::Add(const String& entry) {
    // The list and the edit field show one line of an entry: its beginning. The system
    // control keeps a copy of what it is given, in each list, so the whole entry is kept
    // once, shared, beside it.
    const std::wstring_view whole = win32::Widen(entry);
    const std::size_t cut = ShownEntryLength(entry.Utf16());
    const std::wstring part(cut < whole.size() ? whole.substr(0, cut) : std::wstring_view());
    const std::wstring_view shown = cut < whole.size() ? part : whole;  // each ends in a NUL
    NativeControl& native = Native(box_);
    const LRESULT added =
        SendMessageW(native.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.data()));
    if (added >= 0) native.entries.push_back(entry);
    native.droppedWidthStale = true;
}

void TComboItems::Clear() {
    const HWND hwnd = Native(box_).hwnd;
    if (Native(box_).entries.empty() && SendMessageW(hwnd, CB_GETCOUNT, 0, 0) <= 0) return;
    // CB_RESETCONTENT empties the edit field too; it keeps what it showed.
    const std::wstring shown = WindowText(hwnd);
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
    Native(box_).entries.clear();
    SetWindowTextW(hwnd, shown.c_str());
    Native(box_).droppedWidthStale = true;
}

int TComboItems::Count() const {
    return static_cast<int>(SendMessageW(Native(box_).hwnd, CB_GETCOUNT, 0, 0));
}

String TComboItems::operator[](int index) const {
    const NativeControl& native = Native(box_);
    if (index >= 0 && static_cast<std::size_t>(index) < native.entries.size())
        return native.entries[static_cast<std::size_t>(index)];
    const HWND hwnd = native.hwnd;
    const LRESULT length = SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return win32::Narrow(text);
}

}  // namespace forms
