// Decoding the data files' Windows-1251 bytes.

#include <iconv.h>

#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "String.h"

namespace forms {

namespace {

// The code page's table, taken once from the C library's converter: it is at hand without
// loading anything large (the toolkit's own goes through ICU and its data). Its table leaves
// 0x98 unassigned, as the code page does; that byte becomes U+0098, as on Windows. It is made
// before the data files are opened, so that a shortage of file handles can't stop the
// decoding, and decoding is then a lookup per byte.
class Decoder {
  public:
    Decoder() {
        const iconv_t converter = iconv_open("UTF-8", "CP1251");
        // iconv_open reports failure as (iconv_t)-1.
        if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
            return;
        }
        ready_ = true;
        for (int byte = 0; byte < 256; ++byte) {
            Utf8Char& to = table_[static_cast<std::size_t>(byte)];
            char in[1] = {static_cast<char>(byte)};
            char* from = in;
            std::size_t inLeft = 1;
            char* out = to.bytes;
            std::size_t outLeft = sizeof to.bytes;
            if (iconv(converter, &from, &inLeft, &out, &outLeft) == std::size_t(-1)) {
                // U+0080..U+00BF in UTF-8: C2, then the byte itself
                to = {{'\xC2', static_cast<char>(byte)}, 2};
            } else {
                to.length = static_cast<unsigned char>(sizeof to.bytes - outLeft);
            }
        }
        iconv_close(converter);
    }

    bool Ready() const { return ready_; }

    // The UTF-8 bytes that `cp1251` decodes to; the one allocation is of their exact size.
    std::string Decode(std::string_view cp1251) const {
        const std::size_t size = std::accumulate(
            cp1251.begin(), cp1251.end(), std::size_t{0}, [this](std::size_t sum, char c) {
                return sum + table_[static_cast<unsigned char>(c)].length;
            });
        std::string utf8(size, '\0');
        char* out = utf8.data();
        char* const end = out + size;
        for (const char c : cp1251) {
            // A copy: the stores below could otherwise alias the table, forcing reloads.
            const Utf8Char to = table_[static_cast<unsigned char>(c)];
            if (end - out >= 3) {  // all three bytes, then step by the character's length
                std::memcpy(out, to.bytes, 3);
            } else {
                std::memcpy(out, to.bytes, to.length);
            }
            out += to.length;
        }
        return utf8;
    }

  private:
    struct Utf8Char {
        char bytes[3];  // no character of the code page takes more
        unsigned char length;
    };
    bool ready_ = false;
    std::array<Utf8Char, 256> table_{};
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
    return FromUtf8(decoder.Decode(cp1251));
}

}  // namespace forms
