#pragma once

// Where a window opens on the screen, and where a box's buttons stand in it.

#include <vector>

namespace forms {

// A rectangle on the screen, in the units of the backend's own window positions.
struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

// The outer rectangle a window asked to be at `asked` gets inside `workArea` (the screen less
// its task bars and panels): where it is larger than the work area it is made as large as the
// work area, and where a part would lie off the work area it moves just as far as brings that
// part in: up and left past the right and lower edges, down and right past the others. A
// rectangle that fits stays as asked. An empty work area (no screen known) changes nothing.
TRect PlaceInWorkArea(const TRect& asked, const TRect& workArea);

// Where a message box of the outer size `width` x `height` opens: centred in the work area of
// its owner's screen, and placed there by PlaceInWorkArea.
TRect CentreInWorkArea(int width, int height, const TRect& workArea);

// A box's row of buttons, in the pixels of the box's DPI `dpi`.
struct ButtonRow {
    std::vector<TRect> Buttons;  // one for each caption, in the same order, left to right
    int Width = 0;               // from the first button's left edge to the last one's right
};

// The row of buttons under a box's text, whose captions are `captionWidths` pixels wide in the
// box's font at `dpi`: each button 75 x 25 at 96 dpi, wider where its caption needs 10 more on
// either side; 6 between two buttons; all at `top`, the row centred in a client area
// `clientWidth` wide (at its left edge when it is wider than that). Every size is Scaled to
// `dpi`.
ButtonRow LayOutButtons(const std::vector<int>& captionWidths, int clientWidth, int top, int dpi);

}  // namespace forms
