// What only the Win32 backend has: the wide API's conversions, the font it picks, and the
// window text that the system's accessibility reads.

#include <gtest/gtest.h>

#include <string>

#include "Backend.h"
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

// An entry of megabytes is kept whole, once, and the lists show its beginning: the system
// control copies what it is given into every list that offers the entry.
TEST(Win32ComboBox, AHugeEntryIsKeptWholeAndListedByItsBeginning) {
    forms::TForm form;
    auto* box = new forms::TComboBox(form);
    auto* other = new forms::TComboBox(form);
    const String huge = String::FromUtf8(std::string(5 << 20, 'x') + "end");
    box->Items().Add("short");
    box->Items().Add(huge);
    other->Items().Add(huge);
    EXPECT_EQ(box->Items()[1].Utf8(), huge.Utf8());
    EXPECT_EQ(static_cast<const void*>(other->Items()[0].Utf8().data()),
              static_cast<const void*>(huge.Utf8().data()))
        << "the entry was copied";
    EXPECT_EQ(SendMessageW(forms::Native(*box).hwnd, CB_GETLBTEXTLEN, 1, 0),
              forms::kShownEntryLength);
    box->SetItemIndex(1);
    EXPECT_EQ(box->ItemIndex(), 1);
    box->Items().Clear();
    EXPECT_EQ(box->Items().Count(), 0);
    EXPECT_TRUE(box->Items()[0].IsEmpty());
}

}  // namespace
