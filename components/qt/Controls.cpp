// The Qt side of controls and forms: the window, its scrolled client area, the frame
// placement and the tab order.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "Native.h"

namespace forms {

namespace qt {

QString EscapeWindowTitle(const QString& text) {
    QString escaped = text;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return escaped;
}

TRect WorkAreaAt(int left, int top) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

QWidget* Widget(const TControl& control) { return Native(control).widget; }
QWidget* Widget(const TForm& form) { return Native(form).window.get(); }
QScrollArea* ClientArea(const TForm& form) { return Native(form).clientArea; }
QWidget* Content(const TForm& form) { return Native(form).content; }

void FramedWindow::PlaceFrame(const QRect& outer) {
    outer_ = outer;
    placed_ = true;
    Apply();
}

QMargins FramedWindow::FrameMargins() const {
    const QWindow* handle = windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void FramedWindow::Apply() {
    const QMargins margins = FrameMargins();
    applied_ = margins;
    resize(std::max(1, outer_.width() - margins.left() - margins.right()),
           std::max(1, outer_.height() - margins.top() - margins.bottom()));
    appliedSize_ = size();
    move(outer_.topLeft());  // a window's position is that of its frame
}

void FramedWindow::FrameMarginsChanged(const QMargins&) {
    // Only while the size is still the one placed: the user may have resized the window.
    if (placed_ && size() == appliedSize_) Apply();
}

bool FramedWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WinIdChange:
            if (isVisible() && FrameMargins() != applied_) {
                const QMargins margins = FrameMargins();
                FrameMarginsChanged(margins);
                applied_ = margins;
            }
            break;
        default:
            break;
    }
    return handled;
}

namespace {

// The key of an event, for KeyPresses: the window system's key code where there is one.
unsigned KeyCode(const QKeyEvent& event) {
    const quint32 native = event.nativeScanCode();
    return native != 0 ? native : 0x80000000U | static_cast<unsigned>(event.key());
}

// The last event given a verdict: a key event goes on to the parent of a widget that ignores
// it, and every step passes the filter again.
struct Verdict {
    QEvent::Type type = QEvent::None;
    unsigned key = 0;
    quint64 time = 0;
    bool counts = false;
};
Verdict lastVerdict;

class KeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            const bool counts = KeyVerdict(key);
            if (event->type() == QEvent::KeyPress && ModalBoxIgnores(KeyCode(key), counts)) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

bool KeyVerdict(const QKeyEvent& event) {
    const unsigned key = KeyCode(event);
    const quint64 time = event.timestamp();
    if (lastVerdict.type == event.type() && lastVerdict.key == key && lastVerdict.time == time) {
        return lastVerdict.counts;
    }
    const bool counts =
        event.type() == QEvent::KeyPress
            ? Keys().Press(key, static_cast<unsigned long>(time), event.isAutoRepeat())
            : Keys().Release(key, static_cast<unsigned long>(time), event.isAutoRepeat());
    lastVerdict = {event.type(), key, time, counts};
    return counts;
}

void InstallKeyFilter() {
    static KeyFilter* const filter = [] {
        auto* made = new KeyFilter(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    (void)filter;
}

QFont FormFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);  // 8 points at 96 dpi
    return font;
}

}  // namespace qt

namespace {

constexpr QRgb kBtnFace = 0xF0F0F0;

class FormWindow : public qt::FramedWindow {
  public:
    explicit FormWindow(NativeForm& form) : form_(form) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (!FormsMayClose()) {
            event->ignore();
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->raise();
                box->activateWindow();
            }
            return;
        }
        event->accept();
        if (form_.onClosed) form_.onClosed();
    }

  private:
    NativeForm& form_;
};

// A form is a plain QWidget, which Qt presents to screen readers as a filler; it is the
// program's window (a frame to AT-SPI), so that its title is announced when it is entered.
QAccessibleInterface* FormAccessibleFactory(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<FormWindow*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

void ScrollSpanInView(QScrollBar& bar, int begin, int end, int view) {
    bar.setValue(ScrollToShow(begin, end, bar.value(), view));
}

}  // namespace

NativeControl::~NativeControl() { delete widget.data(); }

NativeForm::NativeForm() : window(std::make_unique<FormWindow>(*this)) {
    // Qt asks the factories installed last first; the QApplication installs its own.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(FormAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(kBtnFace));
    palette.setColor(QPalette::Button, QColor(kBtnFace));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(qt::FormFont());

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    clientArea = new QScrollArea(window.get());
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setFocusPolicy(Qt::NoFocus);
    clientArea->setWidgetResizable(true);
    content = new QWidget;
    clientArea->setWidget(content);  // takes ownership
    layout->addWidget(clientArea);

    // The control that takes the focus from another of the form's controls is scrolled into
    // view whole (ScrollToShow; Qt's scroll area would show only the text cursor of an edit
    // field). The focus the form is shown with, or gets back when it is activated, leaves the
    // view where it is: at first, its top left corner.
    QObject::connect(qApp, &QApplication::focusChanged, clientArea,
                     [this](QWidget* old, QWidget* now) {
                         const auto controlOf = [this](QWidget* widget) {
                             while (widget != nullptr && widget->parentWidget() != content) {
                                 widget = widget->parentWidget();
                             }
                             return widget;
                         };
                         QWidget* control = controlOf(now);
                         if (control == nullptr || controlOf(old) == nullptr) return;
                         const QRect r = control->geometry();
                         const QSize view = clientArea->viewport()->size();
                         ScrollSpanInView(*clientArea->horizontalScrollBar(), r.left(),
                                          r.right() + 1, view.width());
                         ScrollSpanInView(*clientArea->verticalScrollBar(), r.top(), r.bottom() + 1,
                                          view.height());
                     });
}

NativeForm::~NativeForm() = default;

void NativeForm::UpdateExtent() {
    const Extent extent = ControlsExtent(*form);
    content->setMinimumSize(extent.right, extent.bottom);
}

void NativeForm::ApplyTabOrder() {
    const std::vector<TWinControl*> chain = InTabOrder(*form);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(qt::Widget(*chain[i - 1]), qt::Widget(*chain[i]));
    }
}

QWidget* NativeForm::FirstInTabOrder() const {
    for (const TWinControl* control : InTabOrder(*form)) {
        QWidget* widget = qt::Widget(*control);
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) return widget;
    }
    return nullptr;
}

// ---- TControl

TControl::TControl(TForm& owner, std::unique_ptr<NativeControl> native)
    : owner_(owner), native_(std::move(native)) {
    native_->control = this;
    owner_.controls_.push_back(this);
    native_->widget->setParent(Native(owner_).content);
    native_->widget->show();
}

TControl::~TControl() {
    std::erase(owner_.controls_, this);
    Native(owner_).UpdateExtent();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    native_->widget->setGeometry(left, top, width, height);
    Native(owner_).UpdateExtent();
}

int TControl::Left() const { return native_->widget->x(); }
int TControl::Top() const { return native_->widget->y(); }
int TControl::Width() const { return native_->widget->width(); }
int TControl::Height() const { return native_->widget->height(); }

void TControl::SetEnabled(bool enabled) { native_->widget->setEnabled(enabled); }
bool TControl::Enabled() const { return native_->widget->isEnabled(); }

void TControl::SetAccessibleName(const String& name) {
    native_->widget->setAccessibleName(qt::ToQString(name));
    native_->widget->setProperty(qt::kExplicitAccessibleName, true);
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
    Native(Owner()).ApplyTabOrder();
}

}  // namespace forms
