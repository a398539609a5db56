#pragma once

// Sizes of the message boxes that both backends share. Not part of the public interface.

namespace forms {

// A box's title bar, in pixels: its caption's width in the title bar's font, the width of one
// of the bar's buttons, and the width of the window's frame at one side.
struct TitleBar {
    int captionWidth = 0;
    int buttonWidth = 0;
    int frameWidth = 0;
};

// The narrowest outer width, frame included, at which the title bar shows the whole caption:
// the caption with a button's width before it (the window menu or icon) and two after it (the
// close button and the gap to it), inside the frame. A box is at least this wide, as the
// system's message box is, so that its caption is never cut short.
int CaptionFitWidth(const TitleBar& bar);

}  // namespace forms
