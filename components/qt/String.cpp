// The Qt backend's texts: a String shown by a widget that keeps it is read in place; any other
// use gets a QString of its own.

#include <QString>

#include "Native.h"

namespace forms::qt {

QString InPlace(const String& text) {
    const std::u16string_view units = text.Utf16();
    return QString::fromRawData(reinterpret_cast<const QChar*>(units.data()),
                                static_cast<qsizetype>(units.size()));
}

QString ToQString(const String& text) {
    const std::u16string_view units = text.Utf16();
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

String FromQString(const QString& text) {
    return String::FromUtf16({reinterpret_cast<const char16_t*>(text.constData()),
                              static_cast<std::size_t>(text.size())});
}

}  // namespace forms::qt
