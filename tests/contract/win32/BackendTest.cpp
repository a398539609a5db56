// What only the Win32 backend has: the wide API's conversions, the font it picks, the window
// text that the system's accessibility reads, how much of a label's caption it draws, and the
// executable's icon on the forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A decoded text is its UTF-16: the label draws that one copy, less a last lone "&", the five
// lists keep the same String beside the beginning they list, and no UTF-8 of it is made.
TEST(Win32Strings, ALabelAndFiveListsShareTheDecodedCopy) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    std::vector<forms::TComboBox*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(new forms::TComboBox(form));
    const String text = String::FromAnsi(std::string(4 << 20, '\xE0') + "&");
    label->SetCaption(text);
    for (forms::TComboBox* box : boxes) box->Items().Add(text);

    const std::wstring& copy = win32::Widen(text);
    EXPECT_EQ(copy.size(), (std::size_t{4} << 20) + 1);
    EXPECT_EQ(forms::Native(*label).drawn.data(), copy.data());
    EXPECT_EQ(forms::Native(*label).drawn.size(), std::size_t{4} << 20);
    for (forms::TComboBox* box : boxes) {
        EXPECT_EQ(box->Items()[0].NativeCopy(), text.NativeCopy());
        EXPECT_EQ(SendMessageW(forms::Native(*box).hwnd, CB_GETLBTEXTLEN, 0, 0),
                  forms::kShownEntryLength);
    }
    EXPECT_FALSE(text.HoldsUtf8());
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
    label->SetBounds(64, 88, 401, 41);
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

// The label's box drawn as the label draws its caption, into a bitmap of its own.
std::vector<std::uint32_t> Drawn(const std::wstring& text, int width, int height) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, win32::DefaultFont());
    RECT box{0, 0, width, height};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A caption of megabytes is drawn, and told to a screen reader, only as far as it can show:
// its beginning shows what the whole text does, a word wider than the box included.
TEST(Win32Label, ALongCaptionIsDrawnAndToldAsFarAsItShows) {
    forms::TForm form;
    form.SetBounds(100, 80, 500, 300);
    auto* label = new forms::TLabel(form);
    label->SetBounds(10, 10, 200, 30);
    contract::ShowActive(form);
    const HWND hwnd = forms::Native(*label).hwnd;
    const std::wstring word(20000, L'ж');
    const std::wstring texts[] = {
        word,
        L"начало " + word + L" и слова после него",
        L"слово " + std::wstring(30000, L' ') + L"конец",
    };
    const std::size_t shown = win32::ShownLengthOf(hwnd);
    ASSERT_LT(shown, 20000u);
    for (const std::wstring& text : texts) {
        EXPECT_EQ(Drawn(text.substr(0, shown), 200, 30), Drawn(text, 200, 30)) << text.size();
    }
    label->SetCaption(String::FromUtf8(std::string(10 << 20, 'x')));
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), shown);
    // Made larger, it tells more, still bounded.
    label->SetBounds(10, 10, 400, 60);
    EXPECT_GT(win32::ShownLengthOf(hwnd), shown);
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), win32::ShownLengthOf(hwnd));
}

}  // namespace
