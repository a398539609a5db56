// Decoding the data files' Windows-1251 bytes, and the shared code's view of a kept QString.

#include <iconv.h>

#include <QString>
#include <array>
#include <memory>
#include <stdexcept>

#include "Backend.h"
#include "String.h"

namespace forms {

namespace {

// The code page's table, taken once from the C library's converter: it is at hand without
// loading anything large (the toolkit's own goes through ICU and its data). Its table leaves
// 0x98 unassigned, as the code page does; that byte becomes U+0098, as on Windows. It is made
// before the data files are opened, so that a shortage of file handles can't stop the
// decoding, and decoding is then a lookup per byte, straight to the QString's UTF-16.
class Decoder {
  public:
    Decoder() {
        const iconv_t converter = iconv_open("UTF-16LE", "CP1251");
        // iconv_open reports failure as (iconv_t)-1.
        if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
            return;
        }
        ready_ = true;
        for (int byte = 0; byte < 256; ++byte) {
            char in[1] = {static_cast<char>(byte)};
            char* from = in;
            std::size_t inLeft = 1;
            unsigned char unit[2] = {};
            char* out = reinterpret_cast<char*>(unit);
            std::size_t outLeft = sizeof unit;
            const bool decoded =
                iconv(converter, &from, &inLeft, &out, &outLeft) != std::size_t(-1);
            table_[static_cast<std::size_t>(byte)] =
                decoded && outLeft == 0 ? static_cast<char16_t>(unit[0] | unit[1] << 8)
                                        : static_cast<char16_t>(byte);  // U+0080..U+00BF
        }
        iconv_close(converter);
    }

    bool Ready() const { return ready_; }

    // The text that `cp1251` decodes to, one UTF-16 unit per byte.
    QString Decode(std::string_view cp1251) const {
        QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        for (const char c : cp1251) *out++ = table_[static_cast<unsigned char>(c)];
        return text;
    }

  private:
    bool ready_ = false;
    std::array<char16_t, 256> table_{};
};

const Decoder& TheDecoder() {
    static const Decoder decoder;
    return decoder;
}

}  // namespace

void PrepareDecoder() { TheDecoder(); }

String String::FromAnsi(std::string_view cp1251) {
    const Decoder& decoder = TheDecoder();
    if (!decoder.Ready()) throw std::runtime_error("No converter for Windows-1251");
    if (cp1251.empty()) return {};
    return FromNativeCopy(std::make_shared<const QString>(decoder.Decode(cp1251)));
}

namespace backend {

std::u16string_view Utf16Of(const void* nativeCopy) {
    const auto& text = *static_cast<const QString*>(nativeCopy);
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

}  // namespace backend

}  // namespace forms
