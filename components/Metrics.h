#pragma once

#include "StdCtrls.h"
#include "String.h"

namespace forms {

// How much room a text takes in a control, in pixels at 96 dpi, laid out in the control's own
// font and box as the control draws it.
//
// A text of any length is measured in time that grows with the box, not with the text: only
// the beginning that the box can show is laid out (a box of w pixels and n lines shows no
// more than ShownLength(w, n) characters, and a word is kept only as far as makes it wider
// than the box). A text whose rest lies past that beginning is known not to fit: it is `Cut`,
// and its lines and extents are those of the beginning, so they are at least as large as
// stated.
struct TextFit {
    bool Fits = true;     // the whole text shows: nothing is cut off at an edge
    int NeededWidth = 0;  // the extent of the laid-out text
    int NeededHeight = 0;
    int BoxWidth = 0;  // the room the control gives it
    int BoxHeight = 0;
    int Lines = 0;         // how many lines the text is laid out in
    int VisibleLines = 0;  // how many lines show whole in the box
    bool Cut = false;      // only the text's beginning was laid out; it does not fit
    int Measured = 0;      // how many UTF-16 units of the text were laid out
    // Whether the text fits would change if the box were NearLimit(BoxWidth) pixels narrower
    // or wider: fonts of the same size differ that much in width from machine to machine, so
    // on another machine the text may fit where it does not here, or not where it does.
    bool NearLimit = false;
};

// How many pixels of a box's width make a text "near the limit": a thirty-second of the width,
// at least 4 (4 for a combo box's field, 12 for an item's label, 26 for the task's).
int NearLimit(int boxWidth);

// Whether the label's caption shows whole: wrapped at word boundaries in the label's width,
// "&" taken as the underline mark, and cut off at the box's right and lower edges.
TextFit CaptionFit(const TLabel& label);

// Whether `text`, shown in the combo box's closed edit field (as when it is the chosen entry),
// shows whole, without scrolling. The height is that of one line. An entry longer than the
// field is given (ShownEntryLength) never shows whole.
TextFit FieldFit(const TComboBox& box, const String& text);

// The font the window's texts are measured in, and the one it asks for first on this
// platform: the design's own face on Windows ("MS Sans Serif"); on Linux, where that face is
// not to be had, "Liberation Sans", the face of the same widths that the window asks for
// next. When the wanted face is missing, another stands in and the texts take other widths
// than on a machine that has it.
struct MeasuringFont {
    String Face;        // the face the texts are measured in
    int PixelSize = 0;  // its height in pixels at 96 dpi
    String Wanted;      // the face the window asks for first here
    bool WantedMissing = false;
};
MeasuringFont WindowFont();

}  // namespace forms
