// Text extents of labels and combo boxes, measured as the system's controls lay their texts
// out: the label as the form draws it (DrawTextW), the edit field of a combo box in its font.

#include "Metrics.h"

#include <algorithm>

#include "Native.h"

namespace forms {

namespace {

// A screen DC with the window's font selected, for as long as it lives.
class FontDc {
  public:
    FontDc() : dc_(GetDC(nullptr)), old_(SelectObject(dc_, win32::DefaultFont())) {}
    ~FontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    HDC Get() const { return dc_; }
    int LineHeight() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics.tmHeight;
    }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

TextFit CaptionFit(const TLabel& label) {
    const NativeControl& n = Native(label);  // its caption as drawn
    const FontDc dc;
    // The flags of the label's drawing (WM_DRAWITEM in Forms.cpp), measuring instead.
    RECT laidOut{0, 0, std::max(1, n.width), 0};
    DrawTextW(dc.Get(), n.drawn.data(), static_cast<int>(n.drawn.size()), &laidOut,
              DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS);
    TextFit fit;
    fit.NeededWidth = n.drawn.empty() ? 0 : static_cast<int>(laidOut.right - laidOut.left);
    fit.NeededHeight = n.drawn.empty() ? 0 : static_cast<int>(laidOut.bottom - laidOut.top);
    fit.BoxWidth = n.width;
    fit.BoxHeight = n.height;
    const int line = std::max(1, dc.LineHeight());  // DrawTextW's lines are this far apart
    fit.Lines = (fit.NeededHeight + line - 1) / line;
    fit.VisibleLines = fit.BoxHeight / line;
    fit.Fits = fit.NeededWidth <= fit.BoxWidth && fit.NeededHeight <= fit.BoxHeight;
    return fit;
}

TextFit FieldFit(const TComboBox& box, const String& text) {
    const NativeControl& n = Native(box);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(n.hwnd, &info);
    int margins = 0;
    if (n.edit != nullptr) {
        const auto packed = static_cast<DWORD>(SendMessageW(n.edit, EM_GETMARGINS, 0, 0));
        margins = LOWORD(packed) + HIWORD(packed);
    }
    const FontDc dc;
    const std::wstring_view wide = win32::Widen(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), wide.data(), static_cast<int>(wide.size()), &extent);
    TextFit fit;
    fit.NeededWidth = static_cast<int>(extent.cx) + 1;  // and the caret after the text
    fit.NeededHeight = dc.LineHeight();
    fit.BoxWidth = static_cast<int>(info.rcItem.right - info.rcItem.left) - margins;
    fit.BoxHeight = static_cast<int>(info.rcItem.bottom - info.rcItem.top);
    fit.Lines = 1;
    fit.VisibleLines = 1;
    fit.Fits = fit.NeededWidth <= fit.BoxWidth;
    return fit;
}

}  // namespace forms
