// The message boxes of ShowMessage and ShowException.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "Dialogs.h"
#include "Forms.h"
#include "Native.h"
#include "Placement.h"
#include "Scale.h"

namespace forms {

namespace qt {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The screen of the box's owner: the active window (which the box is modal over), else the
// main window, else the primary screen.
QScreen* BoxScreen() {
    if (const QWidget* active = QApplication::activeWindow()) {
        if (QScreen* screen = active->screen()) return screen;
    }
    if (const TForm* main = Application->MainForm()) {
        if (QScreen* screen = Widget(*main)->screen()) return screen;
    }
    return QGuiApplication::primaryScreen();
}

void InstallAccessibleFactory();

class MessageBox : public QDialog {
  public:
    MessageBox(const QString& text, MessageIcon icon) : screen_(BoxScreen()), text_(text) {
        InstallAccessibleFactory();
        setScreen(screen_);
        setWindowTitle(EscapeWindowTitle(ToQString(Application->Title())));
        setModal(true);

        auto* layout = new QGridLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        int textColumn = 0;
        if (icon == MessageIcon::Error) {
            auto* iconLabel = new QLabel(this);
            iconLabel->setObjectName(QStringLiteral("icon"));
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            iconLabel->setPixmap(style()
                                     ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                                     .pixmap(size, size));
            layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
            textColumn = 1;
        }

        label_ = new QLabel(text);
        label_->setObjectName(QStringLiteral("text"));
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_->setTextInteractionFlags(Qt::TextSelectableByMouse);

        // The text is laid out at half the screen's width; the label then takes the width
        // of its widest line, which keeps the same line breaks.
        const int wrapWidth = std::max(1, screen_->geometry().width() / 2);
        const QRect needed =
            label_->fontMetrics().boundingRect(QRect(0, 0, wrapWidth, 1 << 20), kTextFlags, text);
        const int width = std::min(wrapWidth, needed.width() + 1);
        label_->setFixedSize(width, std::max(label_->heightForWidth(width), needed.height()));

        textArea_ = new QScrollArea(this);
        textArea_->setObjectName(QStringLiteral("textArea"));
        textArea_->setFrameShape(QFrame::NoFrame);
        textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textArea_->setWidgetResizable(false);
        textArea_->setWidget(label_);
        layout->addWidget(textArea_, 0, textColumn);

        button_ = new QPushButton(QStringLiteral("OK"), this);
        button_->setDefault(true);
        button_->setAutoDefault(true);
        connect(button_, &QPushButton::clicked, this, &QDialog::accept);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button_);
        buttons->addStretch();
        layout->addLayout(buttons, 1, 0, 1, textColumn + 1);
        button_->setFocus();

        Arrange(KnownFrame());
    }

    const QString& Text() const { return text_; }

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // A box is read out when it appears, as the toolkit's own message box is.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

    bool event(QEvent* event) override {
        const bool handled = QDialog::event(event);
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize: {
                if (isVisible() && KnownFrame() != frame_) Arrange(KnownFrame());
                break;
            }
            default:
                break;
        }
        return handled;
    }

  private:
    // The frame as far as the window system has told it; none before the box is shown.
    QMargins KnownFrame() const {
        const QWindow* handle = windowHandle();
        return handle != nullptr ? handle->frameMargins() : QMargins();
    }

    // Until the frame is known, room for a title bar is kept free of text, where there can
    // be one.
    QMargins FrameAllowance(const QMargins& frame) const {
        if (!frame.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
            return frame;
        }
        const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        return {4, bar + 4, 4, 4};
    }

    // The title bar as the window system draws it: the caption in the title font, bold as
    // window managers draw an active window's, square buttons as high as the bar.
    TitleBar CaptionBar(const QMargins& frame) const {
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const QFontMetrics title(font);
        return {
            title.horizontalAdvance(ToQString(Application->Title())),
            std::max(frame.top(), style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this)),
            std::max(frame.left(), frame.right())};
    }

    // Sizes the text area so that the whole box, frame included, fits on the screen, and
    // places the box's frame there (CentreInWorkArea).
    void Arrange(const QMargins& frame) {
        frame_ = frame;
        const QMargins allowance = FrameAllowance(frame);
        const QRect available = screen_->availableGeometry();
        const QMargins margins = layout()->contentsMargins();
        const int spacing = std::max(0, static_cast<QGridLayout*>(layout())->verticalSpacing());
        const int room = available.height() - allowance.top() - allowance.bottom() - margins.top() -
                         margins.bottom() - spacing - button_->sizeHint().height();
        const int textHeight =
            std::max(label_->height() > 0 ? 1 : 0, std::min(label_->height(), room));
        const bool scrolls = textHeight < label_->height();
        // A scrolling text keeps the layout's spacing clear of its scroll bar.
        const int gap = std::max(0, static_cast<QGridLayout*>(layout())->horizontalSpacing());
        const int barWidth = scrolls ? textArea_->verticalScrollBar()->sizeHint().width() + gap : 0;
        textArea_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
        textArea_->setFixedSize(label_->width() + barWidth, textHeight);
        layout()->activate();
        // The text area widens, its text staying at the left, where the caption needs more
        // (but the box stays inside the work area).
        // The layout may give the box less than the text area gained: asked again until it
        // is wide enough.
        const int fit = std::min(CaptionFitWidth(CaptionBar(allowance)), available.width());
        for (int pass = 0; pass < 3; ++pass) {
            const int missing = fit - allowance.left() - allowance.right() - sizeHint().width();
            if (missing <= 0) break;
            textArea_->setFixedSize(textArea_->width() + missing, textHeight);
            layout()->activate();
        }
        adjustSize();

        const TRect placed = CentreInWorkArea(
            width() + frame.left() + frame.right(), height() + frame.top() + frame.bottom(),
            {available.x(), available.y(), available.width(), available.height()});
        move(placed.left, placed.top);  // a window's position is that of its frame
    }

    QScreen* screen_;
    QString text_;
    QLabel* label_ = nullptr;
    QScrollArea* textArea_ = nullptr;
    QPushButton* button_ = nullptr;
    QMargins frame_;
};

// To a screen reader a box is an alert, named by its caption as a window is, with its text as
// the description, so that both are read when it appears.
class MessageBoxAccessible : public QAccessibleWidget {
  public:
    explicit MessageBoxAccessible(MessageBox& box)
        : QAccessibleWidget(&box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return static_cast<const MessageBox&>(*widget()).Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
    if (auto* box = dynamic_cast<MessageBox*>(object)) return new MessageBoxAccessible(*box);
    return nullptr;
}

// Qt asks the factories installed last first, and the QApplication installs its own, so this
// one is installed after it, with the first box.
void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void RunMessageBox(const QString& text, MessageIcon icon) {
    const ModalBoxOpen open;
    MessageBox box(text, icon);
    box.exec();
}

}  // namespace qt

void ShowMessage(const String& text) {
    qt::RunMessageBox(qt::ToQString(text), qt::MessageIcon::None);
}

namespace qt {

namespace {

// The rows that `lines` take in a field that wraps them at `lineWidth` pixels as `wrap` says,
// counted up to `most`: a line laid out as the field lays it out.
int WrappedRows(const QStringList& lines, const QFont& font, QTextOption::WrapMode wrap,
                int lineWidth, int most) {
    QTextOption option;
    option.setWrapMode(wrap);
    int rows = 0;
    for (const QString& line : lines) {
        if (rows >= most) break;
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int taken = 0;
        for (QTextLine row = layout.createLine(); row.isValid() && rows + taken < most;
             row = layout.createLine()) {
            row.setLineWidth(lineWidth);
            ++taken;
        }
        layout.endLayout();
        rows += std::max(1, taken);
    }
    return rows;
}

// The height of a row of text in `font` as the field lays its rows out, which may be more than
// the font's line spacing (by a pixel, for Debian 13's monospace font).
int RowHeight(const QFont& font) {
    QTextLayout layout(QStringLiteral("x"), font);
    layout.beginLayout();
    const QTextLine row = layout.createLine();
    layout.endLayout();
    return std::max(1, static_cast<int>(std::ceil(row.height())));
}

// The box of ShowText: a read-only text field and its buttons under it. Its result (exec) is
// the index of the button pressed.
class TextBox : public QDialog {
  public:
    TextBox(const QString& text, const QStringList& captions, int defaultButton)
        : last_(static_cast<int>(captions.size()) - 1) {
        setWindowTitle(EscapeWindowTitle(ToQString(Application->Title())));
        setModal(true);
        auto* layout = new QVBoxLayout(this);

        text_ = new QPlainTextEdit(this);
        text_->setObjectName(QStringLiteral("text"));
        text_->setReadOnly(true);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Always there, so that the width the text has does not depend on its length.
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text_->setPlainText(text);
        // Tab goes on to the buttons.
        text_->setTabChangesFocus(true);
        layout->addWidget(text_);

        // Sized and spaced by the layer's rule (LayOutButtons), in the toolkit's own pixels.
        std::vector<int> widths(static_cast<std::size_t>(captions.size()));
        std::transform(
            captions.begin(), captions.end(), widths.begin(),
            [this](const QString& caption) { return fontMetrics().horizontalAdvance(caption); });
        const ButtonRow row = LayOutButtons(widths, 0, 0, kDesignDpi);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        std::vector<QPushButton*> made;
        for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
            auto* button = new QPushButton(captions[i], this);
            const TRect& bounds = row.Buttons[static_cast<std::size_t>(i)];
            button->setFixedSize(bounds.width, bounds.height);
            button->setAutoDefault(true);
            button->setDefault(i == defaultButton);
            connect(button, &QPushButton::clicked, this, [this, i] { done(i); });
            if (i > 0) buttons->addSpacing(row.Buttons[1].left - row.Buttons[0].width);
            buttons->addWidget(button);
            made.push_back(button);
        }
        QPushButton* ok = made.at(static_cast<std::size_t>(defaultButton));
        buttons->setSpacing(0);
        buttons->addStretch();
        layout->addLayout(buttons);

        // As big as the text, within three quarters of the work area's width and its height
        // less the frame, margins and button.
        QScreen* screen = BoxScreen();
        setScreen(screen);
        const QRect available = screen->availableGeometry();
        const QFontMetrics metrics(text_->font());
        const QStringList lines = text.split(QLatin1Char('\n'));
        const int widest =
            std::accumulate(lines.begin(), lines.end(), 0, [&](int wide, const QString& line) {
                return std::max(wide, metrics.horizontalAdvance(line));
            });
        // The field's frame and inner margins, and a character's room for the cursor.
        const int inner = 2 * (text_->frameWidth() +
                               static_cast<int>(std::ceil(text_->document()->documentMargin()))) +
                          metrics.averageCharWidth();
        const int chrome = inner + text_->verticalScrollBar()->sizeHint().width();
        const QMargins margins = layout->contentsMargins();
        const int frameAllowance = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        const int roomWidth = available.width() * 3 / 4 - margins.left() - margins.right();
        const int roomHeight = available.height() - frameAllowance - margins.top() -
                               margins.bottom() - layout->spacing() - ok->sizeHint().height();
        // At least as wide as the row of buttons.
        const int width = std::clamp(std::max(widest + chrome, row.Width), 1,
                                     std::max(std::max(1, row.Width), roomWidth));
        // A line wider than the field wraps, and its rows count; beyond what the room holds
        // the text scrolls, so rows are counted no further.
        const int rowHeight = RowHeight(text_->font());
        const int rows = widest + chrome <= width
                             ? static_cast<int>(lines.size())
                             : WrappedRows(lines, text_->font(), text_->wordWrapMode(),
                                           width - chrome + metrics.averageCharWidth(),
                                           roomHeight / rowHeight + 1);
        const int height = std::clamp(rowHeight * rows + inner, 1, std::max(1, roomHeight));
        text_->setFixedSize(width, height);
        ok->setFocus();
        adjustSize();
        available_ = available;
        Place();
    }

    // Esc and the frame's close: the last button.
    void reject() override { done(last_); }

  protected:
    // Placed again once the window system tells the frame, which the box's outer size
    // includes.
    bool event(QEvent* event) override {
        const bool handled = QDialog::event(event);
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && isVisible() &&
            frameGeometry().size() != placedSize_) {
            Place();
        }
        return handled;
    }

  private:
    // Its frame by CentreInWorkArea, in the work area of its owner's screen.
    void Place() {
        placedSize_ = frameGeometry().size();
        const TRect placed = CentreInWorkArea(
            placedSize_.width(), placedSize_.height(),
            {available_.x(), available_.y(), available_.width(), available_.height()});
        move(placed.left, placed.top);  // a window's position is that of its frame
    }

    int last_;
    QPlainTextEdit* text_ = nullptr;
    QRect available_;
    QSize placedSize_;
};

}  // namespace

}  // namespace qt

void ShowText(const String& text) { ShowText(text, {String("OK")}, 0); }

int ShowText(const String& text, const std::vector<String>& buttons, int defaultButton) {
    QStringList captions;
    std::transform(buttons.begin(), buttons.end(), std::back_inserter(captions),
                   [](const String& button) { return qt::ToQString(button); });
    if (captions.isEmpty()) captions.push_back(QStringLiteral("OK"));
    const int count = static_cast<int>(captions.size());
    const ModalBoxOpen open;
    qt::TextBox box(qt::ToQString(text), captions,
                    defaultButton >= 0 && defaultButton < count ? defaultButton : 0);
    const int pressed = box.exec();
    return pressed >= 0 && pressed < count ? pressed : count - 1;
}

}  // namespace forms
