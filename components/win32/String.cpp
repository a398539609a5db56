// The Win32 backend's texts: a String is UTF-16, which the wide API reads in place.

#include "Native.h"

namespace forms::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API's text is UTF-16");

std::wstring_view Widen(const String& text) {
    const std::u16string_view units = text.Utf16();
    return {reinterpret_cast<const wchar_t*>(units.data()), units.size()};
}

String Narrow(std::wstring_view text) {
    return String::FromUtf16({reinterpret_cast<const char16_t*>(text.data()), text.size()});
}

}  // namespace forms::win32
