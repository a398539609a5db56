#pragma once

// Where a window opens on the screen.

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

}  // namespace forms
