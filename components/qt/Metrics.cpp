// Text extents of labels and combo boxes, measured as the Qt widgets lay their texts out.

#include "Metrics.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "Native.h"

namespace forms {

namespace {

// The label's drawing flags (components/qt/StdCtrls.cpp): from the top left, wrapped, "&" as
// the underline mark.
constexpr int kLabelFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

// A line edit keeps this many pixels free at either side of its text.
constexpr int kLineEditMargin = 2;

}  // namespace

TextFit CaptionFit(const TLabel& label) {
    const auto* widget = static_cast<const QLabel*>(qt::Widget(label));
    const QRect box = widget->contentsRect();
    const QFontMetrics metrics(widget->font());
    // The text as the label draws it: its marks read by the layer's one rule.
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, std::max(1, box.width()), 1 << 24),
                                               kLabelFlags, widget->text());
    TextFit fit;
    fit.NeededWidth = laidOut.width();
    fit.NeededHeight = laidOut.height();
    fit.BoxWidth = box.width();
    fit.BoxHeight = box.height();
    // The first line's height, and how far each further line adds.
    const QRect one = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 24), kLabelFlags, "X");
    const QRect two = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 24), kLabelFlags, "X\nX");
    const int first = std::max(1, one.height());
    const int next = std::max(1, two.height() - one.height());
    fit.Lines = fit.NeededHeight <= 0 ? 0 : 1 + (fit.NeededHeight - first + next / 2) / next;
    fit.VisibleLines = fit.BoxHeight < first ? 0 : 1 + (fit.BoxHeight - first) / next;
    fit.Fits = fit.NeededWidth <= fit.BoxWidth && fit.NeededHeight <= fit.BoxHeight;
    return fit;
}

TextFit FieldFit(const TComboBox& box, const String& text) {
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
    const QFontMetrics metrics(combo->font());
    TextFit fit;
    // The line edit scrolls once its text and the cursor after it are wider than its room.
    fit.NeededWidth = metrics.horizontalAdvance(qt::InPlace(text)) + 1;
    fit.NeededHeight = metrics.height();
    fit.BoxWidth = field.width() - 2 * kLineEditMargin;
    fit.BoxHeight = field.height();
    fit.Lines = 1;
    fit.VisibleLines = 1;
    fit.Fits = fit.NeededWidth <= fit.BoxWidth;
    return fit;
}

}  // namespace forms
