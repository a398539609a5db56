// Decoding the data files' Windows-1251 bytes.

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "String.h"

namespace forms {

namespace {

// The C library's converter: it is at hand without loading anything large (the toolkit's own
// goes through ICU and its data). Its table leaves 0x98 unassigned, as the code page does; that
// byte becomes U+0098, as on Windows. It is opened once, before the data files are, so that a
// shortage of file handles can't stop the decoding.
class Decoder {
  public:
    Decoder() : converter_(iconv_open("UTF-8", "CP1251")) {
        // iconv_open reports failure as (iconv_t)-1.
        if (!Ready()) return;
        for (int byte = 0; byte < 256; ++byte) {
            const char in = static_cast<char>(byte);
            char out[4];
            lengths_[static_cast<std::size_t>(byte)] =
                static_cast<unsigned char>(Convert(std::string_view(&in, 1), out));
        }
    }
    ~Decoder() {
        if (Ready()) iconv_close(converter_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool Ready() const {
        return converter_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    }

    // The UTF-8 bytes that `cp1251` decodes to; the one allocation is of their exact size.
    std::string Decode(std::string_view cp1251) {
        std::size_t size = 0;
        for (const char c : cp1251) size += lengths_[static_cast<unsigned char>(c)];
        std::string utf8(size, '\0');
        utf8.resize(Convert(cp1251, utf8.data()));
        return utf8;
    }

  private:
    // Decodes into `out`, which has room; returns the bytes written.
    std::size_t Convert(std::string_view cp1251, char* out) {
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(cp1251.data());
        std::size_t inLeft = cp1251.size();
        char* const start = out;
        std::size_t outLeft = cp1251.size() * 3;  // no character of the code page takes more
        while (inLeft > 0 && iconv(converter_, &in, &inLeft, &out, &outLeft) == std::size_t(-1)) {
            if (errno != EILSEQ) throw std::runtime_error("Text is not in Windows-1251");
            *out++ = '\xC2';  // U+0080..U+00BF in UTF-8: C2, then the byte itself
            *out++ = *in++;
            --inLeft;
            outLeft -= 2;
        }
        return static_cast<std::size_t>(out - start);
    }

    iconv_t converter_;
    std::array<unsigned char, 256> lengths_{};  // UTF-8 bytes of each byte's character
};

Decoder& TheDecoder() {
    static Decoder decoder;
    return decoder;
}

}  // namespace

void PrepareDecoder() { TheDecoder(); }

String String::FromAnsi(std::string_view cp1251) {
    Decoder& decoder = TheDecoder();
    if (!decoder.Ready()) throw std::runtime_error("No converter for Windows-1251");
    return FromUtf8(decoder.Decode(cp1251));
}

}  // namespace forms
