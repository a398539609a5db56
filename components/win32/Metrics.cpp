// What the text measures need of the system: labels laid out as the form draws them
// (DrawTextW), the edit field of a combo box in its font, and the font they are measured in.

#include "Metrics.h"

#include <algorithm>

#include "Backend.h"
#include "Native.h"

namespace forms {

using win32::FontDc;

namespace backend {

LabelRoom RoomOf(const TLabel& label) {
    const NativeControl& n = Native(label);
    const int line = std::max(1, FontDc().LineHeight());  // DrawTextW's lines are this far apart
    return {n.width, n.height, line, line};
}

std::u16string_view DrawnCaption(const TLabel& label) {
    const std::wstring_view drawn = Native(label).drawn;
    return {reinterpret_cast<const char16_t*>(drawn.data()), drawn.size()};
}

TextSize LayOutCaption(const TLabel&, std::u16string_view text, int width) {
    if (text.empty()) return {};
    const FontDc dc;
    // The flags of the label's drawing (WM_DRAWITEM in Forms.cpp), measuring instead.
    RECT laidOut{0, 0, width, 0};
    DrawTextW(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()),
              static_cast<int>(text.size()), &laidOut,
              DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
    return {static_cast<int>(laidOut.right - laidOut.left),
            static_cast<int>(laidOut.bottom - laidOut.top)};
}

FieldRoom RoomOf(const TComboBox& box) {
    const NativeControl& n = Native(box);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (n.hwnd == nullptr || !GetComboBoxInfo(n.hwnd, &info)) {
        // No window could be made (no display to make it on): the field as the combo box lays
        // it out in its bounds, inside a border of 3 pixels and left of its button, which is
        // as wide as a scroll bar; the window's font gives its edit field no margins.
        constexpr int kBorder = 3;
        return {std::max(0, n.width - 2 * kBorder - GetSystemMetrics(SM_CXVSCROLL)),
                std::max(0, n.height - 2 * kBorder), FontDc().LineHeight()};
    }
    int margins = 0;
    if (n.edit != nullptr) {
        const auto packed = static_cast<DWORD>(SendMessageW(n.edit, EM_GETMARGINS, 0, 0));
        margins = LOWORD(packed) + HIWORD(packed);
    }
    // The window's pixels are the form's DPI's; the room is told at 96 dpi, as the texts are
    // measured.
    const NativeForm* form = win32::FormOf(n.hwnd);
    const int dpi = form != nullptr ? form->dpi : kDesignDpi;
    return {Unscaled(static_cast<int>(info.rcItem.right - info.rcItem.left) - margins, dpi),
            Unscaled(static_cast<int>(info.rcItem.bottom - info.rcItem.top), dpi),
            FontDc().LineHeight()};
}

int TextWidth(const TComboBox&, std::u16string_view text) {
    const FontDc dc;
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &extent);
    return static_cast<int>(extent.cx);
}

}  // namespace backend

MeasuringFont WindowFont() {
    const std::wstring face = win32::DefaultFontFace();
    LOGFONTW font{};
    GetObjectW(win32::DefaultFont(), sizeof font, &font);
    const wchar_t* const wanted = L"MS Sans Serif";
    return {win32::Narrow(face),
            static_cast<int>(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight),
            win32::Narrow(wanted), lstrcmpiW(face.c_str(), wanted) != 0};
}

}  // namespace forms
