// What only the Win32 backend has: the wide API's conversions, the font it picks, and the
// window text that the system's accessibility reads.

#include <gtest/gtest.h>

#include <string>

#include "Driver.h"
#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"

using forms::String;
namespace win32 = forms::win32;

namespace {

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[4096] = {};
    SendMessageW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

TEST(Win32Strings, WideRoundTripKeepsCyrillic) {
    const String text = "Задание № 1: Ёж";
    EXPECT_EQ(win32::Narrow(win32::Widen(text)), text);
    EXPECT_EQ(win32::Widen(text), L"Задание № 1: Ёж");
}

TEST(Win32Fonts, TheWindowFontHasCyrillicLettersAndIsElevenPixelsHigh) {
    const std::wstring face = win32::DefaultFontFace();
    EXPECT_TRUE(face == L"MS Sans Serif" || face == L"Tahoma") << win32::Narrow(face).Utf8();
    LOGFONTW font{};
    GetObjectW(win32::DefaultFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
}

// The window text is what the system's accessibility reads (it drops the "&" marks itself).
TEST(Win32Label, TheWindowTextIsTheCaptionAsDrawn) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    for (const char* caption : {"<b>x</b> <img src=a>", "a && b & c", "Задание &1"}) {
        label->SetCaption(caption);
        EXPECT_EQ(win32::Narrow(TextOf(forms::Native(*label).hwnd)), String(caption));
    }
    label->SetCaption("end&");
    EXPECT_EQ(win32::Narrow(TextOf(forms::Native(*label).hwnd)), String("end"));
}

}  // namespace
