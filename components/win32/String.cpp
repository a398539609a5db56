// Text conversions of the Win32 backend: UTF-8 for the components, UTF-16 for the wide API,
// and the data files' code page 1251 decoded explicitly, whatever the system's code page is.

#include "Native.h"

namespace forms {

namespace {

constexpr UINT kCyrillic = 1251;

std::wstring Decode(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

void PrepareDecoder() {}  // the system's decoder needs nothing opened

String String::FromAnsi(std::string_view cp1251) {
    std::wstring wide = Decode(kCyrillic, cp1251);
    // Byte 0x98 has no character in code page 1251; it stands for the control code of the same
    // number, whatever the system's tables make of it.
    if (wide.size() == cp1251.size()) {
        for (std::size_t i = 0; i < cp1251.size(); ++i) {
            if (static_cast<unsigned char>(cp1251[i]) == 0x98) wide[i] = L'\x98';
        }
    }
    return win32::Narrow(wide);
}

namespace win32 {

std::wstring Widen(const String& text) { return Decode(CP_UTF8, text.Utf8()); }

String Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return String::FromUtf8(std::move(utf8));
}

}  // namespace win32
}  // namespace forms
