#pragma once

// The rules of the component layer that do not depend on the toolkit, as the backends (and
// their tests) use them, and the few things each backend provides for the shared code. The
// window's code does not include this header.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "String.h"

namespace forms {

// The backend's widget behind a control or a form.
NativeControl& Native(const TControl& control);
NativeForm& Native(const TForm& form);

// The form's controls, in the order of their creation.
const std::vector<TControl*>& Controls(const TForm& form);

// Runs an event handler (a copy of it: the handler may replace itself). An exception from it,
// of any type, is shown (ShowCurrentException) and goes no further.
void Dispatch(const TNotifyEvent& handler);

// Within a catch block: shows the exception being handled with Application->ShowException,
// as "Out of memory" for std::bad_alloc and "Unknown error" for one not derived from
// std::exception. Throws nothing: when even the box fails, the exception is dropped.
void ShowCurrentException() noexcept;

// The form's focusable controls in the order Tab follows: by TabOrder, then by creation.
std::vector<TWinControl*> InTabOrder(const TForm& form);

// The right and bottom edges of the controls together: the size the client area must offer
// before it needs no scroll bars.
struct Extent {
    int right = 0;
    int bottom = 0;
};
Extent ControlsExtent(const TForm& form);

// How far a client area of `view` pixels can scroll over content of `extent` pixels.
int ScrollLimit(int extent, int view);

// Where a client area of `view` pixels, scrolled to `scroll`, scrolls so that the span
// [begin, end) of its content shows whole: it moves as little as brings the span in, and shows
// the span's start when the span is longer than the view. A control that takes the focus is so
// scrolled into view, across and down.
int ScrollToShow(int begin, int end, int scroll, int view);

// The entry that an edit of a combo box's field selects, or -1 for none. A character typed at
// the end of the text (`typed`) selects the first entry that begins with the text, which the
// field is then completed to; any other edit selects the first entry whose whole text equals
// the field's. Both ignore case; an empty field selects nothing.
int SelectionAfterEdit(const TComboItems& items, const String& text, bool typed);

// The entry a combo box selects as its drop-down list closes, whichever way it closes (a key,
// a click on an entry, on the form or on another control, the focus moving away): `marked`,
// the entry last put in the field from the list (-1 for none), while the field still shows
// it; else the first entry whose whole text is the field's; else none (-1). Both ignore case.
// The field keeps its text, so the selection is what the field shows and what is recorded is
// what the pupil saw: a list closes with the field and the selection agreeing.
int SelectionWhenListCloses(const TComboItems& items, int marked, const String& field);

// How much of a combo box's entry the toolkit is given to show in the list and the field, in
// UTF-16 units: far wider than any screen. Laying out megabytes at every paint would freeze
// the window; the whole entry is kept beside it and is what Items() gives back.
constexpr int kShownEntryLength = 4096;
// How many UTF-16 units of `entry` the toolkit is given: all of it up to kShownEntryLength,
// else kShownEntryLength less a surrogate pair that the cut would split, left out whole.
std::size_t ShownEntryLength(std::u16string_view entry);

// A caption's "&" marks, read once for both toolkits: "&&" is one "&", a lone "&" is not shown
// and marks the character after it, and a lone "&" at the end is not shown and marks nothing.
// A toolkit's own "&" handling (Win32's DrawText, Qt's mnemonic text) shows just that when it
// is given the caption less that last lone "&": NormalizedLength is how many UTF-16 units of
// the caption that leaves (only the caption's end is read), NormalizedCaption the caption so
// cut.
std::size_t NormalizedLength(std::u16string_view caption);
String NormalizedCaption(const String& caption);
// The caption as it reads, without its marks; the first, on a part of a caption.
std::u16string WithoutMarks(std::u16string_view caption);
String WithoutMarks(const String& caption);
// Where the caption's lone "&" marks are that mark a character (each underlines the character
// after it), as places of UTF-16 units, first to last; a lone "&" at the end marks nothing.
std::vector<std::size_t> LoneMarks(std::u16string_view caption);

// A message box's title bar, in pixels: its caption's width in the title bar's font, the width
// of one of the bar's buttons, and the width of the window's frame at one side.
struct TitleBar {
    int captionWidth = 0;
    int buttonWidth = 0;
    int frameWidth = 0;
};

// The narrowest outer width, frame included, at which a title bar shows the whole caption
// under any usual window manager: one may put the window's icon before the caption and three
// buttons after it (minimise, maximise, close), and may centre the caption in the whole bar,
// so the caption gets the room of four buttons on either side, inside the frame. A box is at
// least this wide (up to its screen's work area), so that its caption is never cut short.
int CaptionFitWidth(const TitleBar& bar);

// While a modal box (ShowMessage's, ShowText's, ShowException's) is open, a form refuses a request
// to close (its title bar's or the taskbar's Close) and brings the box to the front instead: a
// pupil reading the report does not lose it to a stray click, and the program ends only when
// asked again with the box closed. A backend keeps a ModalBoxOpen alive while its box shows.
class ModalBoxOpen {
  public:
    ModalBoxOpen();
    ~ModalBoxOpen();
    ModalBoxOpen(const ModalBoxOpen&) = delete;
    ModalBoxOpen& operator=(const ModalBoxOpen&) = delete;
};
// Whether a form may close now: no modal box is open.
bool FormsMayClose();

// ---- One held key, one double click: one press

// Which of the keyboard's events are new presses, for the whole application: a held key is
// one press whichever way the window system repeats it. A repeat comes as a press the toolkit
// marks so (Windows, and X when the toolkit pairs the events), as a press with no release
// since the last one, within two seconds of it (X with detectable auto-repeat), or as a release and
// a press at the same server time that the toolkit did not pair (X without it, or under load). A
// key is named by the toolkit's code for it (the X key code, the virtual key), times are the window
// system's milliseconds. A backend feeds it every key event once, before any control sees it.
enum class RepeatMarks {
    Some,   // the toolkit marks some repeats (X): the others are told by the rules above
    Every,  // the system marks every repeat (Windows): an unmarked press is a new one
};
class KeyPresses {
  public:
    // A press of `key` at `time`; `marked`: the toolkit calls it a repeat. True when it is a
    // new press.
    bool Press(unsigned key, unsigned long time, bool marked,
               RepeatMarks marks = RepeatMarks::Some);
    // A release of `key` at `time`. True when it ends a hold that began with a new press and
    // has not ended yet: a repeat's release that no mark told ends it early, and then the
    // hold's own release ends nothing. (A button that fires on release fires once.)
    bool Release(unsigned key, unsigned long time, bool marked);
    // The keys whose hold began with a new press and has not ended.
    std::vector<unsigned> Held() const;

  private:
    struct State {
        bool down = false;      // pressed, and no release since
        bool counted = false;   // the hold began with a new press and has not ended
        bool released = false;  // `releasedAt` holds the time of a release
        unsigned long releasedAt = 0;
        unsigned long pressedAt = 0;
    };
    std::vector<std::pair<unsigned, State>> keys_;  // the few keys ever pressed
    State& Of(unsigned key);
};
// The application's.
KeyPresses& Keys();

// A push button's presses by the mouse: the second click of a double click, as the toolkit
// tells it by the system's double-click time and distance, is no press, and the release that
// ends it clicks nothing. A single click, a key and a screen reader's action are unchanged;
// a third click is a click again.
class MousePresses {
  public:
    // A press of the left button; `second`: the toolkit reports it as a double click's second.
    // True when the toolkit may take it as a press.
    bool Press(bool second) {
        ignoring_ = second;
        return !second;
    }
    // The release that follows: true when the toolkit may take it (and click).
    bool Release() {
        const bool take = !ignoring_;
        ignoring_ = false;
        return take;
    }

  private:
    bool ignoring_ = false;
};

// Whether the modal box now open ignores a press of `key`: a repeat of a key that was held as
// the box opened, such as the Enter that pressed the fifteenth «Далее». Such a box closes on
// a new press of the key, not on its repeats; other keys and new presses reach it as always.
bool ModalBoxIgnores(unsigned key, bool newPress);

// Frees the application's forms; Run does so at its end.
void FreeForms();
// Takes the forms from the application unfreed, to end with the process (kept reachable).
void LeaveForms();

// What each backend provides for the shared TApplication.
namespace backend {

// Starts the toolkit, or joins one that is already running, and returns the executable's
// path. The toolkit is given the program's name only: the program takes no arguments.
String StartToolkit(const char* programName);
// Shows `main` and runs the event loop until it is closed.
void RunEventLoop(TForm& main);
// After the forms are freed at the end of Run.
void EndToolkit();
// True while the toolkit's event loop (or a modal box's) runs on this thread's stack.
bool InEventLoop();
// At exit from within an event loop: the toolkit is left to end with the process, destroying
// nothing (and kept reachable, so that a leak checker does not count it).
void LeaveToolkit();
// The application's title is now `title`: shown where the platform shows a program's name
// besides the boxes' caption (on Win32, the taskbar button).
void ShowTitle(const String& title);

// What the text measures (Metrics.h) need of a toolkit; the rules are the shared code's.

// A text's extent, in pixels.
struct TextSize {
    int width = 0;
    int height = 0;
};

// A label's box, and its font's lines: the first line's height and how far each further
// line adds.
struct LabelRoom {
    int width = 0;
    int height = 0;
    int firstLine = 1;
    int nextLine = 1;
};
LabelRoom RoomOf(const TLabel& label);

// The caption as the label gives it to the toolkit to draw (its last lone "&" dropped), as
// UTF-16, valid while the caption is the label's.
std::u16string_view DrawnCaption(const TLabel& label);

// The extent of `text` laid out as the label draws its caption (wrapped at word boundaries,
// "&" as the underline mark, from the top left) in a box `width` pixels wide and as high as
// the text needs. The empty text has no extent.
TextSize LayOutCaption(const TLabel& label, std::u16string_view text, int width);

// A combo box's edit field: the room its text has without scrolling, and one line's height.
struct FieldRoom {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
};
FieldRoom RoomOf(const TComboBox& box);

// The advance of `text` on one line in the combo box's font.
int TextWidth(const TComboBox& box, std::u16string_view text);

}  // namespace backend

}  // namespace forms
