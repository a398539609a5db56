// The contract's driver on the Qt backend: events sent as the window system would send them.

#include "Driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "Native.h"

namespace contract {

namespace {

QString Q(const forms::String& text) { return forms::qt::ToQString(text); }

Rect FromQRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// What a Qt key event needs besides its type. One value serves for both the press and the release
// of a key, so the two agree in key, modifiers and text.
struct KeyOf {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The text is what the key would type: a control character for Enter, Tab, Backspace, Delete and
// Escape, and empty for the arrows and the other keys that type nothing. A field reads the text as
// well as the key code, so both must fit the key.
KeyOf Translate(Key key) {
    switch (key) {
        case Key::Enter:
            return {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
        case Key::KeypadEnter:
            return {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")};
        case Key::CtrlEnter:
            return {Qt::Key_Return, Qt::ControlModifier, QString()};
        case Key::Space:
            return {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")};
        case Key::Tab:
            return {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")};
        case Key::ShiftTab:
            // Qt reports Tab with Shift down as a key of its own, Backtab, and still sets the
            // Shift modifier.
            return {Qt::Key_Backtab, Qt::ShiftModifier, QString()};
        case Key::Backspace:
            return {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
        case Key::Delete:
            return {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")};
        case Key::Up:
            return {Qt::Key_Up, Qt::NoModifier, QString()};
        case Key::Down:
            return {Qt::Key_Down, Qt::NoModifier, QString()};
        case Key::Home:
            return {Qt::Key_Home, Qt::NoModifier, QString()};
        case Key::End:
            return {Qt::Key_End, Qt::NoModifier, QString()};
        case Key::Right:
            return {Qt::Key_Right, Qt::NoModifier, QString()};
        case Key::Escape:
            return {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")};
        case Key::LetterA:
            return {Qt::Key_A, Qt::NoModifier, QStringLiteral("a")};
        case Key::CtrlA:
            return {Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")};
        case Key::F4:
            return {Qt::Key_F4, Qt::NoModifier, QString()};
        case Key::PageDown:
            return {Qt::Key_PageDown, Qt::NoModifier, QString()};
        case Key::CtrlHome:
            return {Qt::Key_Home, Qt::ControlModifier, QString()};
        case Key::CtrlEnd:
            return {Qt::Key_End, Qt::ControlModifier, QString()};
        case Key::AltUp:
            return {Qt::Key_Up, Qt::AltModifier, QString()};
        case Key::AltDown:
            return {Qt::Key_Down, Qt::AltModifier, QString()};
    }
    // Reached only by a value that is none of the cases above. The switch has no default label, so
    // a compiler can still warn about an enumerator without a case.
    return {Qt::Key_unknown, Qt::NoModifier, QString()};
}

// The widget that takes the keys: the focused one, else the active window; else (a box has
// just closed) the application, which passes them to no widget but sees them as it does all.
QObject* KeyTarget() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return qApp;
}

// The window system's clock, in milliseconds: every event a moment after the one before.
quint64 clock = 1000;

// Stamps the event and delivers it synchronously: its handlers have run by the time this returns,
// including a modal box they opened. The clock moves 5 ms first, even with no target, unless
// `sameTime` asks for the stamp of the event before. After 1000 a release gets 1005, and a press
// sent with `sameTime` gets 1005 too.
void SendKey(QObject* target, QEvent::Type type, const KeyOf& key, bool repeat,
             bool sameTime = false) {
    if (!sameTime) clock += 5;
    if (target == nullptr) return;
    QKeyEvent event(type, key.key, key.modifiers, key.text, repeat);
    event.setTimestamp(clock);
    QApplication::sendEvent(target, &event);
}

// Runs the event loop until the condition holds or three seconds have passed. A timeout is not
// reported, so the caller's next step has to show whether the condition came true. A condition
// that holds already costs no event processing.
void WaitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(3000);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace

// Handling one event often posts another, such as a layout request and then a repaint, so the
// queue is emptied three times over.
void ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Activation is a request that the window system answers later, and Qt has no focus widget until a
// window is active. Keys sent before that would miss the form's controls, hence the wait.
void ShowActive(forms::TForm& form) {
    form.Show();
    QWidget* window = forms::qt::Widget(form);
    window->activateWindow();
    WaitFor([window] { return QApplication::activeWindow() == window; });
    ProcessEvents();
}

bool IsShown(const forms::TForm& form) { return forms::qt::Widget(form)->isVisible(); }

// Includes the window's frame and title bar, in device-independent pixels; DeviceBounds gives the
// same rectangle in device pixels.
Rect OuterBounds(const forms::TForm& form) {
    return FromQRect(forms::qt::Widget(form)->frameGeometry());
}

namespace {

double RatioOf(const QWidget* widget) { return widget->devicePixelRatioF(); }

// A rectangle of device-independent pixels in device pixels, each edge where it is painted.
Rect InDevicePixels(const QRect& r, double ratio) {
    // The edges are rounded, and the size is the distance between them, so neighbours still meet.
    // At ratio 1.5, x 1 and width 1 give edges 2 and 3, a width of 1; its neighbour at x 2 runs
    // from 3 to 5. Rounding the width itself would give 2 and make them overlap.
    const int left = qRound(r.x() * ratio), top = qRound(r.y() * ratio);
    return {left, top, qRound((r.x() + r.width()) * ratio) - left,
            qRound((r.y() + r.height()) * ratio) - top};
}

}  // namespace

// 96 dots per inch is ratio 1, so a ratio of 1.25 gives 120 and one of 1.5 gives 144.
int ShownDpi(const forms::TForm& form) { return qRound(96 * RatioOf(forms::qt::Widget(form))); }

int SystemDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(96 * screen->devicePixelRatio()) : 96;
}

Rect DeviceBounds(const forms::TForm& form) {
    const QWidget* widget = forms::qt::Widget(form);
    return InDevicePixels(widget->frameGeometry(), RatioOf(widget));
}

// Measured from the top left of the form's visible client area, not of the screen, and so moves as
// the form scrolls.
Rect DeviceBounds(const forms::TControl& control) {
    const QWidget* widget = forms::qt::Widget(control);
    const Rect shown = ShownBounds(control);
    return InDevicePixels(QRect(shown.left, shown.top, shown.width, shown.height), RatioOf(widget));
}

int FontPixels(const forms::TControl& control) {
    const QWidget* widget = forms::qt::Widget(control);
    // A font set in points has a pixel size of -1; the size then comes from the font Qt resolved
    // it to. An 11 pixel font at ratio 1.5 is 16.5 device pixels, which rounds to 17.
    const int asked = widget->font().pixelSize();
    return qRound((asked > 0 ? asked : QFontInfo(widget->font()).pixelSize()) * RatioOf(widget));
}

Rect WorkArea(const forms::TForm& form) {
    const QScreen* screen = forms::qt::Widget(form)->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return FromQRect(screen->availableGeometry());
}

forms::String WindowTitle(const forms::TForm& form) {
    // The title is read from the native window, which is what the window system was given. A form
    // never shown may have no native window yet, and its title then reads as empty.
    const QWindow* handle = forms::qt::Widget(form)->windowHandle();
    return forms::qt::FromQString(handle != nullptr ? handle->title() : QString());
}

bool Mirrored(const forms::TForm& form) {
    return forms::qt::Widget(form)->layoutDirection() == Qt::RightToLeft ||
           QGuiApplication::isRightToLeft();
}

// The bars are shown and given their ranges by the layout, so pending events are handled first. A
// bar counts as visible only while the form itself is shown. The two maximums tell how far the
// content reaches beyond the view, 0 when it fits.
ScrollBars ScrollBarsOf(const forms::TForm& form) {
    ProcessEvents();
    const QScrollArea* area = forms::qt::ClientArea(form);
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    return {h->isVisible(), v->isVisible(), h->maximum(), v->maximum()};
}

void ScrollToEnd(forms::TForm& form) {
    QScrollArea* area = forms::qt::ClientArea(form);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ProcessEvents();
}

// The viewport is what the scroll bars leave of the client area, so this shrinks when one of them
// appears.
Rect ClientView(const forms::TForm& form) {
    ProcessEvents();
    const QSize view = forms::qt::ClientArea(form)->viewport()->size();
    return {0, 0, view.width(), view.height()};
}

Rect ShownBounds(const forms::TControl& control) {
    // Two parents up is a fixed assumption about how the form nests its widgets, and mapTo needs
    // an ancestor to map to. Scrolling moves the content within the viewport, so a control 300
    // pixels down the content is reported at 200 after a scroll by 100, and can have a negative
    // position.
    QWidget* widget = forms::qt::Widget(control);
    // The controls' parent is the client area's content, in its viewport.
    const QWidget* viewport = widget->parentWidget()->parentWidget();
    return FromQRect(QRect(widget->mapTo(viewport, QPoint()), widget->size()));
}

void Focus(const forms::TControl& control) {
    QWidget* widget = forms::qt::Widget(control);
    QWidget* window = widget->window();
    // Focus set in a window that is not active is only remembered until the window becomes active,
    // so activation has to come first for the control to have the focus on return.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        WaitFor([window] { return QApplication::activeWindow() == window; });
    }
    widget->setFocus(Qt::OtherFocusReason);
    ProcessEvents();
}

bool HasFocus(const forms::TControl& control) { return forms::qt::Widget(control)->hasFocus(); }

// Sends a press and a release for each UTF-16 unit, with no key code, so a field takes the
// character from the text alone. The target is looked up anew for every event because a press may
// move the focus. A character outside the basic plane arrives as two such pairs.
void Type(const forms::String& text) {
    for (const QChar c : Q(text)) {
        const KeyOf key{Qt::Key_unknown, Qt::NoModifier, QString(c)};
        SendKey(KeyTarget(), QEvent::KeyPress, key, false);
        SendKey(KeyTarget(), QEvent::KeyRelease, key, false);
    }
    ProcessEvents();
}

namespace {

// The keys the driver holds down.
std::vector<Key> held;

}  // namespace

void KeyDown(Key which) {
    // Recorded before the press is sent, because the press may open a modal box and not return
    // until it closes. Code running inside that box must find the key held, so that PressAnew can
    // let it go.
    held.push_back(which);
    SendKey(KeyTarget(), QEvent::KeyPress, Translate(which), false);
    ProcessEvents();
}

// Plays the auto-repeat of a key already down, in one of three forms, and leaves the list of held
// keys alone. A count of 0 sends nothing.
void KeyRepeats(Key which, int count, Repeats how) {
    const KeyOf key = Translate(which);
    for (int i = 0; i < count; ++i) {
        switch (how) {
            case Repeats::Marked:
                SendKey(KeyTarget(), QEvent::KeyRelease, key, true);
                // The press carries the time of the release before it, as both halves of a repeat
                // do.
                SendKey(KeyTarget(), QEvent::KeyPress, key, true, true);
                break;
            case Repeats::Unpaired:
                // Neither event is marked as a repeat here, so the equal time stamps are all that
                // sets the pair apart from a real release and a new press.
                SendKey(KeyTarget(), QEvent::KeyRelease, key, false);
                ProcessEvents();  // the press not yet read when the release is handled
                SendKey(KeyTarget(), QEvent::KeyPress, key, false, true);
                break;
            case Repeats::PressesOnly:
                SendKey(KeyTarget(), QEvent::KeyPress, key, false);
                break;
        }
        ProcessEvents();
    }
}

void KeyUp(Key which) {
    const auto found = std::find(held.begin(), held.end(), which);
    if (found == held.end()) return;  // let go already, before a new press of it
    // Removed before the release is sent: a button clicked with Space acts on the release and may
    // open a box there, and a press inside that box must not find the key still held.
    held.erase(found);
    SendKey(KeyTarget(), QEvent::KeyRelease, Translate(which), false);
    ProcessEvents();
}

namespace {

// A new press of the key: one held down (by the press that opened a box, say) is let go first.
void PressAnew(Key which) {
    KeyUp(which);
    Press(which);
}

}  // namespace

// If the press opens a box that is closed with the same key, PressAnew has already released the
// key inside it. The KeyUp here then finds nothing held and sends no second release.
void Press(Key which, int repeats) {
    KeyDown(which);
    KeyRepeats(which, repeats, Repeats::Marked);
    KeyUp(which);
}

void Paste(const forms::String& text) {
    // The text replaces whatever the clipboard held and stays there afterwards.
    QGuiApplication::clipboard()->setText(Q(text));
    const KeyOf key{Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")};
    SendKey(KeyTarget(), QEvent::KeyPress, key, false);
    SendKey(KeyTarget(), QEvent::KeyRelease, key, false);
    ProcessEvents();
}

namespace {

// A press of the left button at `global` as the window system and Qt deliver it while a popup
// (an open drop-down list) is up: the popup takes it, and one outside closes the popup. Qt
// then replays the press to the widget under it, unless the popup asked it not to. Returns
// whether the press goes on to that widget.
bool PressReachesWidgetBelow(const QPointF& global) {
    // With no popup open the press goes straight to the widget.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return true;
    // A press outside the popup gets coordinates outside its rectangle, which is how the popup can
    // tell that it should close.
    const QPointF at = popup->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    // Read before the events are processed, since those may destroy the popup and leave the
    // pointer dangling.
    const bool replay = !popup->testAttribute(Qt::WA_NoMouseReplay);
    ProcessEvents();
    // A popup that is still open took the press for itself, as it does for a press inside it.
    return replay && QApplication::activePopupWidget() == nullptr;
}

void ClickAt(QWidget* widget, const QPointF& at) {
    const QPointF global = widget->mapToGlobal(at);
    // A press the popup kept ends the click here: the widget gets no focus, no press and no
    // release.
    if (!PressReachesWidgetBelow(global)) return;
    // What the window system's click does first (Qt does it for its own events only).
    if ((widget->focusPolicy() & Qt::ClickFocus) != 0 && widget->isEnabled()) {
        widget->setFocus(Qt::MouseFocusReason);
    }
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The button state is the one after the event: the left button is down after a press and no
    // button is down after a release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    ProcessEvents();
}

}  // namespace

void Click(const forms::TControl& control) {
    QWidget* widget = forms::qt::Widget(control);
    ClickAt(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
}

// The events are sent to the content widget itself, so they reach it even where a control covers
// that point.
void ClickOnForm(const forms::TForm& form) {
    // The client area's content, which holds the controls.
    ClickAt(forms::qt::ClientArea(form)->widget(), QPointF(3, 3));
}

void DoubleClick(const forms::TControl& control) {
    QWidget* widget = forms::qt::Widget(control);
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    // Qt delivers a double click as press, release, double click, release: the second press
    // arrives as the double-click event. Posted events wait until all four have been sent.
    for (const QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        QMouseEvent down(press, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(widget, &up);
    }
    ProcessEvents();
}

void ChooseFromList(forms::TComboBox& box, int index) {
    auto* combo = static_cast<QComboBox*>(forms::qt::Widget(box));
    combo->showPopup();
    ProcessEvents();
    QAbstractItemView* list = combo->view();
    // This only moves the highlight in the open list; the box takes the entry with the key press
    // below. The key goes to the list directly, so the choice does not depend on where the focus
    // is.
    list->setCurrentIndex(combo->model()->index(index, combo->modelColumn()));
    // Enter in the open list takes its current entry, as a click on it does.
    SendKey(list, QEvent::KeyPress, Translate(Key::Enter), false);
    SendKey(list, QEvent::KeyRelease, Translate(Key::Enter), false);
    ProcessEvents();
}

void Wheel(const forms::TControl& control, int steps) {
    QWidget* widget = forms::qt::Widget(control);
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // One notch of a wheel is 120 units, and a negative value turns it toward the user. Positive
    // steps therefore go down the list: 2 steps send -240.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    ProcessEvents();
}

// Works on an editable box only, since any other has no line edit.
forms::String SelectedText(const forms::TComboBox& box) {
    const auto* combo = static_cast<const QComboBox*>(forms::qt::Widget(box));
    return forms::qt::FromQString(combo->lineEdit()->selectedText());
}

bool ShowsSelection(const forms::TComboBox& box) {
    const auto* combo = static_cast<const QComboBox*>(forms::qt::Widget(box));
    QLineEdit* edit = combo->lineEdit();
    ProcessEvents();
    // The conversion gives every pixel full alpha, so that it can be compared directly with the
    // palette's colours.
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette& palette = edit->palette();
    const QRgb base = palette.color(QPalette::Base).rgb();
    const QRgb active = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb inactive = palette.color(QPalette::Inactive, QPalette::Highlight).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Either highlight colour counts, since the field may draw its selection in the
            // inactive one when its window is not active. The base colour is left out, or a
            // palette whose highlight equals the background would show a selection everywhere.
            if (pixel != base && (pixel == active || pixel == inactive)) return true;
        }
    }
    return false;
}

int FirstShownCharacter(const forms::TComboBox& box) {
    const auto* combo = static_cast<const QComboBox*>(forms::qt::Widget(box));
    QLineEdit* edit = combo->lineEdit();
    // The field scrolls its text as it paints.
    ProcessEvents();
    // Painted at once, not merely scheduled, so the scroll offset is current when it is asked for
    // below. The result is the position at the left edge: 0 when the text shows from its start.
    edit->repaint();
    return edit->cursorPositionAt(QPoint(0, edit->height() / 2));
}

// Reads the entry from Qt's list, which may hold only the beginning of the String in the box's
// Items.
forms::String ListedEntry(const forms::TComboBox& box, int index) {
    const auto* combo = static_cast<const QComboBox*>(forms::qt::Widget(box));
    return forms::qt::FromQString(combo->itemText(index));
}

// Measured in the font of the drop-down list, which need not be that of the field.
int TextWidth(const forms::TComboBox& box, const forms::String& text) {
    const auto* combo = static_cast<const QComboBox*>(forms::qt::Widget(box));
    return QFontMetrics(combo->view()->font()).horizontalAdvance(Q(text));
}

bool ListIsOpen(const forms::TComboBox& box) {
    return static_cast<const QComboBox*>(forms::qt::Widget(box))->view()->isVisible();
}

// Opens the list only to measure it and closes it again. An empty rectangle means that it did not
// open. The geometry must be read before events are processed.
Rect OpenListBounds(forms::TComboBox& box) {
    auto* combo = static_cast<QComboBox*>(forms::qt::Widget(box));
    combo->showPopup();
    const QWidget* popup = combo->view()->window();
    // Where the toolkit placed the list, a frameless popup, as it opened: the test's offscreen
    // platform later shifts a popup by a window frame that it never draws.
    const Rect bounds = popup->isVisible() ? FromQRect(popup->geometry()) : Rect{};
    combo->hidePopup();
    ProcessEvents();
    return bounds;
}

Rect WorkArea(const forms::TControl& control) {
    const QScreen* screen = forms::qt::Widget(control)->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return FromQRect(screen->availableGeometry());
}

// A label's text is what its widget was given to draw, without accelerator marks. A button's text
// keeps its "&", because Qt itself turns that into the underline. Other controls give an empty
// string.
forms::String DrawnCaption(const forms::TControl& control) {
    QWidget* widget = forms::qt::Widget(control);
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        return forms::qt::FromQString(label->text());
    }
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return forms::qt::FromQString(button->text());
    }
    return {};
}

namespace {

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Turns the control's picture into one flag per pixel, row by row: pixel (x, y) is at y * width +
// x, so in a picture 3 wide, (1, 1) is entry 4. The size is in device pixels.
Ink InkOf(const forms::TControl& control) {
    const QImage image = Grab(forms::qt::Widget(control));
    Ink ink{image.width(), image.height(), {}};
    if (image.isNull()) return ink;
    // The bottom right pixel stands for the background, so the control must leave that corner
    // bare; otherwise ink and background change places.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    ink.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink.pixels.push_back(image.pixel(x, y) != background);
    }
    return ink;
}

int TabStopDistance(const forms::TLabel& label) {
    // The width is multiplied before it is rounded: 5.6 pixels give 44.8 and so 45, where rounding
    // first would give 48.
    return qRound(8 * QFontMetricsF(forms::qt::Widget(label)->font()).horizontalAdvance(u'x'));
}

// Compares the field's picture with the cursor at the start and at the end of the text. A text
// that fits looks the same in both; a longer one scrolls to keep the cursor in view. The text
// stays in the field afterwards, and the box has lost the focus.
bool FieldScrolls(forms::TComboBox& box, const forms::String& text) {
    auto* combo = static_cast<QComboBox*>(forms::qt::Widget(box));
    QLineEdit* edit = combo->lineEdit();
    // No cursor in the pictures: only the text's place may differ.
    combo->clearFocus();
    WaitFor([edit] { return !edit->hasFocus(); });
    edit->setText(Q(text));
    edit->setCursorPosition(0);
    const QImage atStart = Grab(edit);
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    return Grab(edit) != atStart;
}

// The action runs when the event loop next turns, even a nested one. Scheduled before a call that
// opens a modal box, it therefore runs while the box is open.
void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

// A caption 200 pixels wide in the bold title font, with a bar 24 high, needs 200 + 8 * 24 = 392.
int TitleBarNeeds(const forms::String& caption) {
    // The bar's height as the style gives it for a window in the application's font.
    const QWidget window;
    const int button = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(Q(caption)) + 8 * button;
}

namespace {

// The scrolled text of the open box: its scroll area, or its text field.
QAbstractScrollArea* BoxText() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return nullptr;
    // The search goes by type as well as by name, so a box whose "text" is a label is passed over
    // here and found by its scroll area.
    if (auto* field = box->findChild<QPlainTextEdit*>(QStringLiteral("text"))) return field;
    return box->findChild<QScrollArea*>(QStringLiteral("textArea"));
}

}  // namespace

// Gives how far the text is scrolled, in whole percent rounded down: value 30 in a range of 0 to
// 40 is 75. The result is -1 when no box is open, its text has no scroll area, or there is nothing
// to scroll, which also keeps the division from a range of zero.
int BoxTextScrolled() {
    const QAbstractScrollArea* text = BoxText();
    if (text == nullptr) return -1;
    const QScrollBar* bar = text->verticalScrollBar();
    if (bar->maximum() <= bar->minimum()) return -1;
    return 100 * (bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
}

bool BoxTextFocused() {
    const QAbstractScrollArea* text = BoxText();
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the scroll area rather than on the area itself, and
    // both count.
    return text != nullptr && focus != nullptr && (focus == text || text->isAncestorOf(focus));
}

void RequestClose(forms::TForm& form) {
    // Closing the native window takes the path of the frame's close button, so the form's close
    // handling runs and may refuse. Without a native window nothing happens.
    if (QWindow* window = forms::qt::Widget(form)->windowHandle()) window->close();
    ProcessEvents();
}

// Calls `opens`, which blocks while its modal box is up, and does the reading and closing from a
// timer that ticks inside the box's own event loop. The timer handler uses this function's locals
// by reference; that holds because the timer is itself a local and dies with them.
Box ReadAndClose(const std::function<void()>& opens, CloseBy by,
                 const std::function<void()>& whileOpen) {
    Box seen;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // At 10 ms a tick, the search for a box is given up after about five seconds. A box that
        // never becomes the active window is read all the same from tick 200 on, about two seconds
        // in.
        if (++ticks > 500) poll.stop();
        // The keys go to the box once it is the active window, as the user sees it.
        if (dialog == nullptr || (QApplication::activeWindow() != dialog && ticks < 200)) return;
        // Stopped before anything else, because the steps below process events and another tick
        // would enter this handler a second time.
        poll.stop();
        seen.opened = true;
        seen.caption = forms::qt::FromQString(dialog->windowTitle());
        if (const auto* text = dialog->findChild<QLabel*>(QStringLiteral("text"))) {
            seen.text = forms::qt::FromQString(text->text());
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) seen.icon = true;
        }
        QPushButton* ok = nullptr;
        QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        // Sorted by place on the screen, so that the captions and bounds are listed from left to
        // right whatever order the buttons were created in.
        std::sort(buttons.begin(), buttons.end(), [](const QPushButton* a, const QPushButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QPushButton* button : buttons) {
            ++seen.buttons;
            if (button->text() == QLatin1String("OK")) ok = button;
            seen.buttonCaptions.push_back(forms::qt::FromQString(button->text()));
            seen.buttonBounds.push_back(
                FromQRect(QRect(button->mapToGlobal(QPoint()), button->size())));
            // Asks the dialog for its own focus widget, which is known even while the dialog is
            // not the active window.
            if (dialog->focusWidget() == button)
                seen.focusedButton = forms::qt::FromQString(button->text());
        }
        // In a box with no button captioned exactly "OK" these fields keep their initial values,
        // and CloseBy::OkButton clicks nothing.
        if (ok != nullptr) {
            seen.okFocused = dialog->focusWidget() == ok;
            seen.ok = FromQRect(QRect(ok->mapToGlobal(QPoint()), ok->size()));
        }
        if (const auto* area = dialog->findChild<QScrollArea*>(QStringLiteral("textArea"))) {
            seen.scrolls = area->verticalScrollBar()->maximum() > 0;
        }
        if (auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"))) {
            seen.text = forms::qt::FromQString(field->toPlainText());
            seen.scrolls = field->verticalScrollBar()->maximum() > 0;
            // Selecting the text needs the focus in the field, so the earlier focus widget is
            // remembered and restored; the closing key must go where it would have gone for the
            // user.
            QWidget* focused = dialog->focusWidget();
            field->setFocus();
            const KeyOf ctrlA = Translate(Key::CtrlA);
            SendKey(field, QEvent::KeyPress, ctrlA, false);
            SendKey(field, QEvent::KeyRelease, ctrlA, false);
            // Qt separates paragraphs in a selection with U+2029, turned into line feeds here so
            // that the result compares with ordinary text.
            seen.selected = forms::qt::FromQString(
                field->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
            if (focused != nullptr) focused->setFocus();
        }
        if (QAccessibleInterface* account = QAccessible::queryAccessibleInterface(dialog)) {
            seen.alert = account->role() == QAccessible::AlertMessage;
            seen.accessibleName = forms::qt::FromQString(account->text(QAccessible::Name));
            seen.accessibleDescription =
                forms::qt::FromQString(account->text(QAccessible::Description));
        }
        seen.outer = FromQRect(dialog->frameGeometry());
        const QScreen* screen =
            dialog->screen() != nullptr ? dialog->screen() : QGuiApplication::primaryScreen();
        seen.screen = FromQRect(screen->availableGeometry());

        // `whileOpen` may close and destroy the dialog. This pointer then becomes null, while
        // `dialog` and `ok` would dangle, so it is checked before either is used again.
        QPointer<QDialog> box(dialog);
        if (whileOpen) {
            whileOpen();
            ProcessEvents();
        }
        seen.stayedOpen = box != nullptr && box->isVisible();
        // With the box gone there is nothing to close, and `closed` keeps its initial value.
        if (!seen.stayedOpen) return;
        switch (by) {
            case CloseBy::Enter:
                // The key that opened the box may still be held, its press not yet returned, so it
                // is released first and the box gets a genuine new press.
                PressAnew(Key::Enter);
                break;
            case CloseBy::Escape:
                PressAnew(Key::Escape);
                break;
            case CloseBy::Space:
                PressAnew(Key::Space);
                break;
            case CloseBy::OkButton:
                if (ok != nullptr) ok->click();
                break;
            case CloseBy::Frame:
                if (QWindow* window = box->windowHandle()) window->close();
                break;
        }
        // Recorded before the fallback below, so it tells whether the requested way of closing
        // worked by itself.
        seen.closed = box == nullptr || !box->isVisible();

        // The timer is stopped by now, so a box left open would keep `opens` from ever returning.
        if (box != nullptr && box->isVisible()) box->reject();
    });
    // Started before `opens`, which does not return until the box is closed; by then the handler
    // has filled in the result.
    poll.start(10);
    opens();
    return seen;
}

}  // namespace contract
