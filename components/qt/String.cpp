// Decoding the data files' Windows-1251 bytes.

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "String.h"

namespace forms {

// The C library's converter: it is at hand without loading anything large (the toolkit's own
// goes through ICU and its data). Its table leaves 0x98 unassigned, as the code page does; that
// byte becomes U+0098, as on Windows.
String String::FromAnsi(std::string_view cp1251) {
    const iconv_t opened = iconv_open("UTF-8", "CP1251");
    // iconv_open reports failure as (iconv_t)-1.
    if (opened == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        throw std::runtime_error("No converter for Windows-1251");
    }
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)> converter(opened,
                                                                                      iconv_close);

    std::string utf8(cp1251.size() * 3, '\0');  // no character of the code page takes more
    char* in = const_cast<char*>(cp1251.data());
    std::size_t inLeft = cp1251.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    while (inLeft > 0 && iconv(converter.get(), &in, &inLeft, &out, &outLeft) == std::size_t(-1)) {
        if (errno != EILSEQ) throw std::runtime_error("Text is not in Windows-1251");
        *out++ = '\xC2';  // U+0080..U+00BF in UTF-8: C2, then the byte itself
        *out++ = *in++;
        --inLeft;
        outLeft -= 2;
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
    return FromUtf8(std::move(utf8));
}

}  // namespace forms
