// What the text measures need of the system: labels laid out as the form draws them
// (DrawTextW), the edit field of a combo box in its font, and the font they are measured in.

#include "Metrics.h"

#include <algorithm>

#include "Backend.h"
#include "Native.h"

namespace forms {

using win32::FontDc;

namespace {

// The DPI the control's form is laid out at, and so its font's: 96 without a form.
int FormDpi(const NativeControl& n) {
    const NativeForm* form = n.hwnd != nullptr ? win32::FormOf(n.hwnd) : nullptr;
    return form != nullptr ? form->dpi : kDesignDpi;
}

// The height of a line of the window's font at `dpi`, at 96 dpi.
int LineHeightAt(int dpi) {
    return Unscaled(FontDc(nullptr, win32::DefaultFont(dpi)).LineHeight(), dpi);
}

}  // namespace

namespace backend {

// The texts are measured in the font the control draws them in, at its form's DPI, and told
// at 96 dpi: a face's sizes need not grow as the DPI (a bitmap face has a few, and Wine takes
// another set of them for a screen above 96 dpi), so the font of 96 dpi would tell another
// width than the one shown.
LabelRoom RoomOf(const TLabel& label) {
    const NativeControl& n = Native(label);
    const int line = std::max(1, LineHeightAt(FormDpi(n)));  // DrawTextW's lines are this far apart
    return {n.width, n.height, line, line};
}

std::u16string_view DrawnCaption(const TLabel& label) {
    const std::wstring_view drawn = Native(label).drawn;
    return {reinterpret_cast<const char16_t*>(drawn.data()), drawn.size()};
}

TextSize LayOutCaption(const TLabel& label, std::u16string_view text, int width) {
    if (text.empty()) return {};
    const int dpi = FormDpi(Native(label));
    const FontDc dc(nullptr, win32::DefaultFont(dpi));
    // The flags of the label's drawing (WM_DRAWITEM in Forms.cpp), measuring instead.
    RECT laidOut{0, 0, Scaled(width, dpi), 0};
    DrawTextW(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()),
              static_cast<int>(text.size()), &laidOut,
              DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
    return {Unscaled(static_cast<int>(laidOut.right - laidOut.left), dpi),
            Unscaled(static_cast<int>(laidOut.bottom - laidOut.top), dpi)};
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
                std::max(0, n.height - 2 * kBorder), LineHeightAt(kDesignDpi)};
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
            LineHeightAt(dpi)};
}

int TextWidth(const TComboBox& box, std::u16string_view text) {
    const int dpi = FormDpi(Native(box));
    const FontDc dc(nullptr, win32::DefaultFont(dpi));
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &extent);
    return Unscaled(static_cast<int>(extent.cx), dpi);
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
