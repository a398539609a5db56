// What only the Win32 backend has: the wide API's conversions, the font it picks, the window
// text that the system's accessibility reads, and the executable's icon on the forms.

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

// The suite's executable carries one icon resource, numbered 7 (win32/TestIcon.rc): not 1, so
// the form takes the first one there is, not a fixed number.
TEST(Win32Form, TheIconIsTheExecutablesFirstIconResource) {
    forms::TForm form;
    const HWND hwnd = forms::Native(form).hwnd;
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "small icon" : "large icon");
        const auto own = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(7), IMAGE_ICON,
                                    GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                                    GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON), LR_SHARED);
        ASSERT_NE(own, nullptr);
        const auto icon =
            reinterpret_cast<HANDLE>(GetClassLongPtrW(hwnd, small ? GCLP_HICONSM : GCLP_HICON));
        EXPECT_EQ(icon, own);
        EXPECT_NE(icon, LoadIcon(nullptr, IDI_APPLICATION));
    }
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
