// Decoding the data files' Windows-1251 bytes, and the shared code's view of a kept QString.

#include <QString>
#include <memory>

#include "Backend.h"
#include "Cp1251.h"
#include "String.h"

namespace forms {

// One lookup per byte, straight to the QString's UTF-16.
String String::FromAnsi(std::string_view cp1251) {
    if (cp1251.empty()) return {};
    auto text = std::make_shared<QString>(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text->data());
    for (const char c : cp1251) *out++ = cp1251::Decode(c);
    return FromNativeCopy(std::move(text));
}

namespace backend {

std::u16string_view Utf16Of(const void* nativeCopy) {
    const auto& text = *static_cast<const QString*>(nativeCopy);
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

}  // namespace backend

}  // namespace forms
