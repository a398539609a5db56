// Decoding the data files' Windows-1251 bytes with the toolkit's converter.

#include <QByteArrayView>
#include <QStringDecoder>
#include <stdexcept>

#include "QtNative.h"
#include "String.h"

namespace forms {

String String::FromAnsi(std::string_view cp1251) {
    // QStringConverter's own list lacks this code page; the name goes to ICU.
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid()) throw std::runtime_error("No decoder for Windows-1251");
    const QString text = decoder(QByteArrayView(cp1251.data(), qsizetype(cp1251.size())));
    if (decoder.hasError()) throw std::runtime_error("Text is not in Windows-1251");
    return qt::FromQString(text);
}

}  // namespace forms
