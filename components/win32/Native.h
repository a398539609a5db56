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

#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "Controls.h"
#include "Placement.h"
#include "String.h"

namespace forms {

class TForm;

namespace win32 {

// A String's UTF-16 for the wide API: converted from its UTF-8 on the first call (invalid
// UTF-8 becomes U+FFFD) and kept with it, so the reference lives as long as `text` or a copy
// of it. And a String of UTF-16, which keeps it and makes its UTF-8 only when asked.
const std::wstring& Widen(const String& text);
String Narrow(std::wstring text);

// The window's font: "MS Sans Serif", 8 points (11 pixels high at 96 dpi), or Tahoma of the
// same height where that face is missing or has no Cyrillic letters. Made once, never freed.
HFONT DefaultFont();

// The face that DefaultFont gave, for tests.
std::wstring DefaultFontFace();

// What the application's message loop does with a message before it is dispatched: Tab and
// Shift+Tab move the focus through the form's controls by their tab order, and Enter presses
// the focused push button, once per press (the key's repeats are swallowed). Returns true when the
// message was handled and must not be dispatched. Tests that pump messages themselves call it too.
bool PreTranslate(MSG& message);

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
    int left = 0, top = 0, width = 0, height = 0;  // in the form's client area, unscrolled
    TNotifyEvent onClick;                          // a button's
    String caption;                                // a label's, which keeps its UTF-16
    std::wstring_view drawn;      // what is drawn of it: the beginning of that UTF-16
    std::vector<String> entries;  // a combo box's entries, whole
    bool typing = false;          // a combo box's, while a typed character goes into its field
    bool settingText = false;     // and while the program, or the box itself, sets that field
    int widestEntry = 0;          // a combo box's widest entry, in pixels, up to the screen's width
};

struct NativeForm {
    HWND hwnd = nullptr;
    TForm* form = nullptr;
    int scrollX = 0, scrollY = 0;  // how far the client area is scrolled
    bool shown = false;
    int nextId = win32::kFirstControlId;
    HWND lastFocus = nullptr;  // the control to give the focus back to on activation
};

namespace win32 {

// Sets a label's window text, which the system's accessibility reads, to as much of its
// caption as can show in its box (ShownLengthOf); called again when the box changes size.
void TellShownCaption(const NativeControl& label);

// The form whose client area holds `hwnd` (a control, its child, or the form itself), or
// nullptr.
NativeForm* FormOf(HWND hwnd);

// Puts a control where its logical bounds and the form's scroll position say.
void PlaceControl(const NativeForm& form, const NativeControl& control);

// Recomputes the scroll bars from the controls' extent and the client area's size.
void UpdateScrollBars(NativeForm& form);

// Scrolls the form's client area so that the control that holds `hwnd` (itself, or its edit
// field) shows whole (ScrollToShow); called when it takes the focus.
void ScrollIntoView(HWND hwnd);

// Lays the form's focusable controls in z order by the tab order, which Tab then follows.
void ApplyTabOrder(const TForm& form);

}  // namespace win32
}  // namespace forms
