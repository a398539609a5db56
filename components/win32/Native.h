#pragma once

// The Win32 backend's side of the components: what stands behind NativeControl and
// NativeForm, and the helpers its sources share. Private to components/win32 and its tests.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "Controls.h"
#include "Placement.h"
#include "Scale.h"
#include "String.h"

namespace forms {

class TForm;

namespace win32 {

// A String's UTF-16 for the wide API, read in place: valid as long as `text` or a copy of it
// lives, and followed by a NUL (Widen(text).data() is a C string). And a String of UTF-16 (a
// copy).
std::wstring_view Widen(const String& text);
String Narrow(std::wstring_view text);

// The window's font: "MS Sans Serif", 8 points (11 pixels high at 96 dpi), or Tahoma of the
// same height where that face is missing or has no Cyrillic letters; at `dpi`, the same face
// Scaled to that DPI (Scale.h). Made once for each DPI, never freed.
HFONT DefaultFont(int dpi = kDesignDpi);

// The DPI `window` is shown at: the system's GetDpiForWindow where it has one (Windows 10 and
// later: the monitor's DPI for a per-monitor aware program, 96 for one the system scales),
// else the DPI of the screen's device context. 96 when neither tells.
int DpiOf(HWND window);

// The face that DefaultFont gave, for tests.
std::wstring DefaultFontFace();

// A GDI object of the program's own (a font, a brush), deleted with it unless released.
class GdiObject {
  public:
    explicit GdiObject(HGDIOBJ object = nullptr) : object_(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (object_ != nullptr) DeleteObject(object_);
    }

    HGDIOBJ Get() const { return object_; }
    HFONT Font() const { return static_cast<HFONT>(object_); }
    // Kept for good: it is no longer deleted.
    HGDIOBJ Release() {
        const HGDIOBJ object = object_;
        object_ = nullptr;
        return object;
    }

  private:
    HGDIOBJ object_;
};

// `object` selected into a DC that someone else holds (a paint's), the one before it put back
// with it.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc_, old_); }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// The DC of `window` (of the screen, for none) with `font` selected, for as long as it lives:
// what text is measured with.
class FontDc {
  public:
    explicit FontDc(HWND window = nullptr, HFONT font = DefaultFont())
        : window_(window), dc_(GetDC(window)), old_(SelectObject(dc_, font)) {}
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    ~FontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }

    HDC Get() const { return dc_; }
    TEXTMETRICW Metrics() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics;
    }
    int LineHeight() const { return Metrics().tmHeight; }
    // How much room `text` takes on one line.
    SIZE Extent(std::wstring_view text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size;
    }

  private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

// What the application's message loop does with a message before it is dispatched: Tab and
// Shift+Tab move the focus through the form's controls by their tab order, and Enter presses
// the focused push button, once per press (the key's repeats are swallowed). Returns true when the
// message was handled and must not be dispatched. Tests that pump messages themselves call it too.
bool PreTranslate(MSG& message);
// Tells the application's KeyPresses of a key message (WM_KEYDOWN, WM_KEYUP and their
// WM_SYS forms; the others pass): true when the message is to go no further, a repeat that
// the open modal box ignores (ModalBoxIgnores). The main loop and a box's loop each ask once.
bool KeyIgnored(const MSG& message);

// Dispatches the messages that are waiting, through PreTranslate, and returns.
void ProcessMessages();

// The owner for a modal box: the active window of this thread, else the main form's window,
// else the application window.
HWND ModalOwner();

// The work area (the monitor less its task bars) of the monitor nearest the point.
TRect WorkAreaAt(int left, int top);

// How much of a label's caption can show in its box. DrawText breaks a word wider than the box
// at the box's edge, so a line holds at most a character per pixel and the caption's beginning
// (ShownLength's) is all that needs drawing.
std::size_t ShownLengthOf(HWND label);

// The application window, made when first asked for: a window of no size that carries the
// application's title, owns the forms and stands for the program on the taskbar (the forms,
// being owned, have no button there). Minimising the main form minimises it, which hides the
// forms; activating it (from its taskbar button) activates the window last active above it;
// closing it closes the main form.
HWND ApplicationWindow();

// Shows the modal box of ShowMessage (`error` false) and ShowException (`error` true: with
// the error icon and the error sound) over ModalOwner(), and returns when it is closed. A
// screen reader is told it is an alert with the text as its description.
void RunMessageBox(const String& text, bool error);

// A window procedure put in front of a window's own, one per window, with the data it was
// given; CallPrevious passes a message on to the procedure it replaced. It ends when the window
// is destroyed, after it has seen WM_NCDESTROY. (The system's subclassing lives in comctl32,
// which would then be loaded at every start; this needs user32 alone.) An exception from
// `procedure` is shown (ShowCurrentException) and goes no further; the message then gets 0.
using SubclassProc = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR data);
void Subclass(HWND hwnd, SubclassProc procedure, DWORD_PTR data);
LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a window procedure's body: an exception from it is shown (ShowCurrentException) and
// goes no further, into the system; the message then gets `failed`.
template <class Body>
LRESULT Guarded(LRESULT failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        ShowCurrentException();
        return failed;
    }
}

// `Body` as a window or dialog procedure, Guarded: what it throws is shown, and the message
// gets 0 (for a dialog: not handled).
template <LRESULT (*Body)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(0, [&] { return Body(hwnd, message, wParam, lParam); });
}

// The system's accessibility (oleacc, oleaut32 and COM), loaded when first needed: when a
// screen reader first asks a window of the program (WM_GETOBJECT), or a box must answer one.
// Only a screen reader needs it, so a start without one loads none of it. Once loaded, COM is
// started on this thread and the controls have their accessible names (accessibleName).
// For a WM_GETOBJECT to one of the program's windows, before the system answers it:
void AccessibilityAsked();
// The system's functions of the same names; E_FAIL, 0 or null where accessibility is missing.
HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, const struct _GUID& iid, void** object);
LRESULT LresultFromObject(const struct _GUID& iid, WPARAM wParam, void* object);
wchar_t* SysAllocStringLen(const wchar_t* text, UINT length);

// CreateWindowExW for the forms and controls. A window the system does not make is remembered
// (WindowFailure) and null is returned: what measures texts needs no window (the teachers'
// tools run without a display), and Run reports it before the event loop.
HWND CreateProgramWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style,
                         int left, int top, int width, int height, HWND parent, HMENU menu,
                         void* parameter);
// "Cannot create a window (system error N)" for the first window the system did not make, or
// empty when it made all.
std::string WindowFailure();

// Makes a combo box's drop-down list as wide as its widest entry needs, up to the width of the
// screen's work area (the box itself keeps its size; the list is never narrower than it), when
// its entries changed since the last time. Called as the list opens (CBN_DROPDOWN): the entries
// are measured once for each opening after a change, not as each is added.
void FitDroppedWidth(NativeControl& box);

// A combo box's drop-down list has opened (CBN_DROPDOWN): its width is fitted, and the entry it
// marks is remembered. And it has closed (CBN_CLOSEUP), whichever way: the entry that the field
// shows is selected (SelectionWhenListCloses).
void ListOpened(NativeControl& box);
void ListClosed(NativeControl& box);

// Where a control's ID count starts. None is IDOK (1) or IDCANCEL (2): the dialog manager
// would press such a button on Enter or Esc typed anywhere in the window.
constexpr int kFirstControlId = 100;

}  // namespace win32

enum class ControlKind { Label, Button, ComboBox };

struct NativeControl {
    NativeControl(ControlKind kind, HWND window) : kind(kind), hwnd(window) {}
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    ~NativeControl();

    ControlKind kind;
    HWND hwnd;
    HWND edit = nullptr;                           // a combo box's edit field
    HWND list = nullptr;                           // and its drop-down list
    int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi, in the client area, unscrolled
    int placedWidth = 0, placedHeight = 0;         // its window's last size (device pixels)
    TNotifyEvent onClick;                          // a button's
    MousePresses mouse;                            // and its presses by the mouse
    String caption;                                // a label's, which keeps its UTF-16
    std::wstring_view drawn;         // what is drawn of it: the beginning of that UTF-16
    std::vector<String> entries;     // a combo box's entries, whole
    bool typing = false;             // a combo box's, while a typed character goes into its field
    bool settingText = false;        // and while the program, or the box itself, sets that field
    bool droppedWidthStale = false;  // a combo box's entries changed since FitDroppedWidth
    int marked = -1;                 // the entry its open list, or an edit, last selected
    String accessibleName;           // given to the system's accessibility once it is loaded
};

struct NativeForm {
    HWND hwnd = nullptr;
    TForm* form = nullptr;
    int scrollX = 0, scrollY = 0;  // how far the client area is scrolled, in pixels at `dpi`
    int dpi = kDesignDpi;          // the DPI the form is laid out at (DpiOf its window)
    bool shown = false;
    int nextId = win32::kFirstControlId;
    HWND lastFocus = nullptr;      // the control to give the focus back to on activation
    bool givingFocusBack = false;  // while the form gives its first or its last focus
};

namespace win32 {

// Sets a label's window text, which the system's accessibility reads, to as much of its
// caption as can show in its box (ShownLengthOf); called again when the box changes size.
void TellShownCaption(const NativeControl& label);

// The form whose client area holds `hwnd` (a control, its child, or the form itself), or
// nullptr.
NativeForm* FormOf(HWND hwnd);

// A combo box's window is its closed field and, below it, room for its open list.
constexpr int kDropDownHeight = 120;

// Puts a control where its logical bounds, Scaled to the form's DPI, and the form's scroll
// position say. A control whose
// size has not changed is only moved: resizing a combo box makes the system lay out its field
// and its list again, which is most of what placing one costs.
void PlaceControl(const NativeForm& form, NativeControl& control);

// The form is now shown at `dpi` (WM_DPICHANGED): its font and its controls' fonts, places and
// sizes are those of the new DPI, and its window takes the `suggested` outer rectangle.
void ChangeDpi(NativeForm& form, int dpi, const RECT& suggested);

// Recomputes the scroll bars from the controls' extent and the client area's size, once the
// form has been shown (Show sets them first).
void UpdateScrollBars(NativeForm& form);

// Scrolls the form's client area so that the control that holds `hwnd` (itself, or its edit
// field) shows whole (ScrollToShow); called when it takes the focus.
void ScrollIntoView(HWND hwnd);

// Lays the form's focusable controls in z order by the tab order, which Tab then follows.
void ApplyTabOrder(const TForm& form);

}  // namespace win32
}  // namespace forms
