// What the text measures need of Qt: labels and combo boxes' fields laid out as the Qt widgets
// lay out their texts, and the font they are measured in.

#include "Metrics.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "Backend.h"
#include "Native.h"

namespace forms {

namespace {

// The label's drawing flags (components/qt/StdCtrls.cpp): from the top left, wrapped, "&" as
// the underline mark, tabs to their stops.
constexpr int kLabelFlags =
    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::TextExpandTabs;

// A line edit keeps this many pixels free at either side of its text.
constexpr int kLineEditMargin = 2;

// Far beyond any text's extent: the height a label's text is laid out in.
constexpr int kUnbounded = 1 << 24;

QString Viewed(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

const QLabel& LabelWidget(const TLabel& label) {
    return *static_cast<const QLabel*>(qt::Widget(label));
}

}  // namespace

namespace backend {

LabelRoom RoomOf(const TLabel& label) {
    const QLabel& widget = LabelWidget(label);
    const QRect box = widget.contentsRect();
    const QFontMetrics metrics(widget.font());
    const QRect one = metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), kLabelFlags, "X");
    const QRect two =
        metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), kLabelFlags, "X\nX");
    return {box.width(), box.height(), one.height(), two.height() - one.height()};
}

std::u16string_view DrawnCaption(const TLabel& label) {
    // The widget keeps its text, and the view reads it in place.
    const QString text = LabelWidget(label).text();
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

TextSize LayOutCaption(const TLabel& label, std::u16string_view text, int width) {
    if (text.empty()) return {};
    const QFontMetrics metrics(LabelWidget(label).font());
    const QRect laidOut =
        metrics.boundingRect(QRect(0, 0, width, kUnbounded), kLabelFlags, Viewed(text));
    return {laidOut.width(), laidOut.height()};
}

FieldRoom RoomOf(const TComboBox& box) {
    const auto* combo = static_cast<const QComboBox*>(qt::Widget(box));
    // The edit field's place as the combo box gives it to its line edit; asked of the style,
    // so that it holds before the box was ever shown.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return {field.width() - 2 * kLineEditMargin, field.height(),
            QFontMetrics(combo->font()).height()};
}

int TextWidth(const TComboBox& box, std::u16string_view text) {
    const auto* combo = static_cast<const QComboBox*>(qt::Widget(box));
    return QFontMetrics(combo->font()).horizontalAdvance(Viewed(text));
}

}  // namespace backend

MeasuringFont WindowFont() {
    const QFont font = qt::FormFont();
    const QString face = QFontInfo(font).family();
    // The design's face and its namesake are Windows' own; Liberation Sans has their widths.
    const QString wanted = QStringLiteral("Liberation Sans");
    const QStringList asked = font.families();
    const qsizetype upTo = asked.indexOf(wanted);
    const bool found = asked.mid(0, upTo + 1).contains(face, Qt::CaseInsensitive);
    return {qt::FromQString(face), QFontInfo(font).pixelSize(), qt::FromQString(wanted), !found};
}

}  // namespace forms
