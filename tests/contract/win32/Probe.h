#pragma once

// What the Win32 driver reads off the system's windows, shared with the Win32-only tests.

#include <string>

#include "Native.h"  // windows.h

namespace contract::win32 {

// The window's text.
std::wstring TextOf(HWND hwnd);

// The visible dialog box of this thread (a message box, ours or the system's), or nullptr.
HWND OpenBox();

}  // namespace contract::win32
