#pragma once

// What the contract's cases do to the components and read back, as a user would and as the
// toolkit shows it. Each backend implements it (qt/Driver.cpp, win32/Driver.cpp); the cases
// are written once against forms:: and this.

#include <functional>
#include <ostream>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "String.h"

namespace forms {

// How the cases print a text that differs: its beginning, in quotes, and its length.
inline void PrintTo(const String& text, std::ostream* out) {
    const std::string& utf8 = text.Utf8();
    *out << '"' << utf8.substr(0, 80) << (utf8.size() > 80 ? "\"... (" : "\" (") << utf8.size()
         << " bytes)";
}

}  // namespace forms

namespace contract {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Contains(const Rect& other) const {
        return other.left >= left && other.top >= top && other.Right() <= Right() &&
               other.Bottom() <= Bottom();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

enum class Key {
    Enter,
    KeypadEnter,
    CtrlEnter,
    Space,
    Tab,
    ShiftTab,
    Backspace,
    Delete,
    Up,
    Down,
    Home,
    End,
    Right,
    Escape,
    LetterA,
    CtrlA,
    F4,
    PageDown,
    CtrlHome,
    CtrlEnd,
    AltUp,
    AltDown,
};

// How the window system repeats a held key: as repeats the toolkit marks (Windows, and X when
// the toolkit pairs the events); as a release and a press at one server time that the toolkit
// did not pair (X without detectable auto-repeat, under load); as presses with no release
// between (X with detectable auto-repeat). Windows has the first only, and gives it for all.
enum class Repeats { Marked, Unpaired, PressesOnly };

// Handles the events that are waiting, and those they cause.
void ProcessEvents();

// Shows the form and makes it the active window, its first control focused.
void ShowActive(forms::TForm& form);
bool IsShown(const forms::TForm& form);
// The window's frame on the screen.
Rect OuterBounds(const forms::TForm& form);
// The work area (the screen less its panels and task bars) of the screen the window is on.
Rect WorkArea(const forms::TForm& form);
// The title the toolkit shows.
forms::String WindowTitle(const forms::TForm& form);
// True when the window is laid out right to left.
bool Mirrored(const forms::TForm& form);

// The scale the window is shown at, as a DPI: the monitor's on Win32, 96 times the device
// pixel ratio on Qt.
int ShownDpi(const forms::TForm& form);
// The DPI the window system itself gives a new window, whatever our layer does: on Win32 that of
// a plain window made by the driver (under Wine the registry's LogPixels, which Wine 10 takes
// only when its server starts), 96 times the screen's device pixel ratio on Qt. A run at a DPI
// its system did not take is skipped, not failed.
int SystemDpi();
// Where the window's frame, and a control (as ShownBounds), stand in the screen's own pixels:
// on Win32 the windows' rectangles, on Qt their rectangles in device-independent pixels with
// each edge at the device pixel the toolkit paints it on.
Rect DeviceBounds(const forms::TForm& form);
Rect DeviceBounds(const forms::TControl& control);
// The height in the screen's pixels of the font the control draws its text in, as the program
// asked the toolkit for it.
int FontPixels(const forms::TControl& control);

// The client area's scroll bars: whether each is shown, and how far it scrolls.
struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    int horizontalRange = 0;
    int verticalRange = 0;
};
ScrollBars ScrollBarsOf(const forms::TForm& form);
// Scrolls the client area to its far right and bottom.
void ScrollToEnd(forms::TForm& form);

// The part of the client area that shows, in the coordinates of ShownBounds.
Rect ClientView(const forms::TForm& form);
// The control's window in the client area as it is seen (scrolled); a combo box's closed field.
Rect ShownBounds(const forms::TControl& control);

void Focus(const forms::TControl& control);
bool HasFocus(const forms::TControl& control);

// Types `text` where the focus is, one character at a time, as the keyboard does.
void Type(const forms::String& text);
// Presses `key` where the focus is and lets it go; with `repeats`, the key is held down for
// that many of the keyboard's repeats first.
void Press(Key key, int repeats = 0);
// The same in steps: presses `key` and keeps it down, repeats it `count` times as `how` says,
// and lets it go. Keys sent while a modal box is open reach it as its own loop takes them.
void KeyDown(Key key);
void KeyRepeats(Key key, int count, Repeats how = Repeats::Marked);
void KeyUp(Key key);
// Pastes `text` from the clipboard where the focus is.
void Paste(const forms::String& text);
// A click of the left mouse button in the middle of the control. While a drop-down list is
// open, the click goes where the window system sends it: to the open list, which it closes.
void Click(const forms::TControl& control);
// A double click of the left mouse button in the middle of the control, as the window system
// reports one: a press, a release, the second press as a double click's, a release.
void DoubleClick(const forms::TControl& control);
// A click of the left mouse button on a spot of the form's client area that no control
// covers, near its top left corner (routed as Click's).
void ClickOnForm(const forms::TForm& form);
// Opens the combo box's drop-down list and chooses entry `index` in it.
void ChooseFromList(forms::TComboBox& box, int index);
// Turns the mouse wheel over the control, `steps` notches towards the user.
void Wheel(const forms::TControl& control, int steps);

// The text selected in a combo box's edit field.
forms::String SelectedText(const forms::TComboBox& box);
// Whether the combo box's edit field, as its toolkit paints it, shows a selection: any of its
// pixels in the system's colour for selected text's background.
bool ShowsSelection(const forms::TComboBox& box);
// The text that the toolkit was given to show for entry `index` of a combo box's list.
forms::String ListedEntry(const forms::TComboBox& box, int index);
// The index of the first character that a combo box's edit field shows at its left edge.
int FirstShownCharacter(const forms::TComboBox& box);
// How wide `text` is in the font of a combo box's field and list, in pixels.
int TextWidth(const forms::TComboBox& box, const forms::String& text);
// Whether the combo box's drop-down list is open.
bool ListIsOpen(const forms::TComboBox& box);
// Opens the combo box's drop-down list, reads where it is on the screen, and closes it.
Rect OpenListBounds(forms::TComboBox& box);
// The work area of the screen that the control is on.
Rect WorkArea(const forms::TControl& control);
// The caption that a label or a button hands to its toolkit to draw, marks included: the
// toolkits read "&&" and "&x" alike, so the same text here is the same picture there.
forms::String DrawnCaption(const forms::TControl& control);

// The control as its toolkit paints it: which of its pixels are unlike its background (the
// colour of its lower right corner), row by row.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<bool> pixels;

    bool At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Ink InkOf(const forms::TControl& control);
// Whether the control, as its toolkit paints it, has ink outside the `width` x `height`
// rectangle at its top left.
inline bool InkOutside(const forms::TControl& control, int width, int height) {
    const Ink ink = InkOf(control);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if ((x >= width || y >= height) && ink.At(x, y)) return true;
        }
    }
    return false;
}
// How far apart a label's tab stops are: eight average character widths of its font, as its
// toolkit measures the average (Win32: the font's own; Qt: the width of "x", which is how the
// Windows documentation defines the average), rounded to pixels.
int TabStopDistance(const forms::TLabel& label);
// Puts `text` in the combo box's edit field, the cursor at its start, and moves the cursor to
// its end: true when the field scrolled to show it, its beginning out of view.
bool FieldScrolls(forms::TComboBox& box, const forms::String& text);

// Runs `action` from within the event loop, soon.
void Later(std::function<void()> action);

// A modal box as it was seen while it was open.
struct Box {
    bool opened = false;
    bool closed = false;      // by the way asked for (else the driver closed it)
    bool stayedOpen = false;  // still open after the action done while it was open
    forms::String caption;
    forms::String text;  // lines separated by "\n"
    bool icon = false;
    int buttons = 0;
    bool okFocused = false;
    bool scrolls = false;  // the text scrolls inside the box
    // What Ctrl+A in the box's text selects, as a copy would take it (lines separated by
    // "\n"); empty when the text takes no selection from the keyboard.
    forms::String selected;
    // Each button's caption and frame on the screen, left to right, and the caption of the
    // one that has the focus (empty when none has it).
    std::vector<forms::String> buttonCaptions;
    std::vector<Rect> buttonBounds;
    forms::String focusedButton;
    Rect outer;
    Rect ok;
    Rect screen;  // the work area of the box's screen (monitor)
    // What a screen reader is told of the box: whether it is an alert, its name and its
    // description (lines separated by "\n").
    bool alert = false;
    forms::String accessibleName;
    forms::String accessibleDescription;
};
// How ReadAndClose closes the box: a key where the focus is, a click on "OK", or the frame's
// close (the title bar's Close, as the window system asks for it).
enum class CloseBy { Enter, Escape, Space, OkButton, Frame };
// The narrowest title bar that shows `caption` whole under a window manager that centres it
// between an icon and three buttons: the caption in the title bar's font (bold, on Linux, as
// window managers draw it), and four of the bar's buttons on either side.
int TitleBarNeeds(const forms::String& caption);
// Runs `opens`, which opens a modal box; once the box is up, reads it, runs `whileOpen` (if
// given) and closes it by `by`.
Box ReadAndClose(const std::function<void()>& opens, CloseBy by = CloseBy::Enter,
                 const std::function<void()>& whileOpen = {});
// Within a box's `whileOpen`: how far down its text is scrolled, 0 at the top, 100 at the end
// (-1 when it does not scroll), and whether its text holds the focus.
int BoxTextScrolled();
bool BoxTextFocused();
// Asks the window to close as the window system does for its title bar's Close.
void RequestClose(forms::TForm& form);

}  // namespace contract
