#pragma once

#include "String.h"

namespace forms {

// A modal box without an icon, centred on the screen, captioned with the application's title.
// The text is broken at its line feeds and wrapped at half the screen's width; a text taller
// than the screen scrolls inside the box. Its one "OK" button is both default and cancel, so
// Enter and Esc close it too. Returns when the box is closed.
void ShowMessage(const String& text);

}  // namespace forms
