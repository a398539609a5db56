#pragma once

#include "StdCtrls.h"
#include "String.h"

namespace forms {

// How much room a text takes in a control, in pixels at 96 dpi, laid out in the control's own
// font and box as the control draws it.
struct TextFit {
    bool Fits = true;     // the whole text shows: nothing is cut off at an edge
    int NeededWidth = 0;  // the extent of the laid-out text
    int NeededHeight = 0;
    int BoxWidth = 0;  // the room the control gives it
    int BoxHeight = 0;
    int Lines = 0;         // how many lines the text is laid out in
    int VisibleLines = 0;  // how many lines show whole in the box
};

// Whether the label's caption shows whole: wrapped at word boundaries in the label's width,
// "&" taken as the underline mark, and cut off at the box's right and lower edges.
TextFit CaptionFit(const TLabel& label);

// Whether `text`, shown in the combo box's closed edit field (as when it is the chosen entry),
// shows whole, without scrolling. The height is that of one line.
TextFit FieldFit(const TComboBox& box, const String& text);

}  // namespace forms
