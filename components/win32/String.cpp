// Text conversions of the Win32 backend: UTF-16 for the wide API, kept with each String, and
// the data files' code page 1251 decoded straight to it, whatever the system's code page is.

#include <memory>

#include "Cp1251.h"
#include "Native.h"

namespace forms {

namespace {

std::wstring Decode(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

// One lookup per byte, whatever the system's code page and its tables are.
String String::FromAnsi(std::string_view cp1251) {
    if (cp1251.empty()) return {};
    auto wide = std::make_shared<std::wstring>(cp1251.size(), L'\0');
    wchar_t* out = wide->data();
    for (const char c : cp1251) *out++ = static_cast<wchar_t>(cp1251::Decode(c));
    return FromNativeCopy(std::move(wide));
}

namespace backend {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API's text is UTF-16");

std::u16string_view Utf16Of(const void* nativeCopy) {
    const auto& text = *static_cast<const std::wstring*>(nativeCopy);
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace backend

namespace win32 {

const std::wstring& Widen(const String& text) {
    static const std::wstring empty;
    if (text.IsEmpty()) return empty;
    if (!text.NativeCopy()) {
        text.KeepNativeCopy(std::make_shared<const std::wstring>(Decode(CP_UTF8, text.Utf8())));
    }
    return *static_cast<const std::wstring*>(text.NativeCopy().get());
}

String Narrow(std::wstring text) {
    if (text.empty()) return {};
    return String::FromNativeCopy(std::make_shared<const std::wstring>(std::move(text)));
}

}  // namespace win32
}  // namespace forms
