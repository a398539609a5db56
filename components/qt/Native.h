#pragma once

// The Qt backend's side of the components: what stands behind NativeControl and NativeForm,
// and the helpers its sources share. Private to components/qt and its tests.

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "Controls.h"
#include "Forms.h"
#include "Placement.h"
#include "String.h"

class QKeyEvent;
class QScrollArea;

namespace forms {

namespace qt {

// The String's text as a QString that reads its buffer in place (QString::fromRawData): no
// copy, and valid only while `text` or a copy of it lives. For a widget that keeps the String
// for as long as it holds the QString (and lets go of the QString first), or for a call that
// keeps no copy of it.
QString InPlace(const String& text);
// The String's text in a QString of its own, for anything that may keep it.
QString ToQString(const String& text);
// A String of a QString's text (a copy).
String FromQString(const QString& text);

// The property that marks a control whose accessible name was set explicitly.
inline constexpr char kExplicitAccessibleName[] = "formsExplicitAccessibleName";

// "MS Sans Serif" 8 points, or the closest sans-serif face installed.
QFont FormFont();

// The one line printed when the toolkit finds no display to start on: the program's file name
// (`program` without its folder), that it needs a graphical display, and what it tried, from
// the environment's QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (each null or empty when not
// set).
std::string NoDisplayMessage(std::string_view program, const char* platform, const char* display,
                             const char* wayland);

// The application's verdict on a key event (Keys(), KeyPresses), reached once however far the
// event propagates: for a press, whether it is a new press; for a release, whether it ends
// one. The key filter that StartToolkit installs asks it first, for every key event.
bool KeyVerdict(const QKeyEvent& event);
void InstallKeyFilter();

// A window title shows exactly `text`: Qt's "[*]" placeholder is escaped.
QString EscapeWindowTitle(const QString& text);

enum class MessageIcon { None, Error };

// Shows the modal message box of ShowMessage and ShowException and returns when it is closed.
void RunMessageBox(const QString& text, MessageIcon icon);

// The available geometry (the screen less its panels) of the screen that holds the point, or
// else of the primary screen; an empty rectangle when there is no screen.
TRect WorkAreaAt(int left, int top);

// The widget of a control, the window of a form, its scrolled client area and the widget that
// holds the controls.
QWidget* Widget(const TControl& control);
QWidget* Widget(const TForm& form);
QScrollArea* ClientArea(const TForm& form);
QWidget* Content(const TForm& form);

// A top-level window whose outer (frame) rectangle is kept at the one asked for, once the
// window system tells the frame's size; a size the user has since chosen is left alone.
class FramedWindow : public QWidget {
  public:
    using QWidget::QWidget;

    void PlaceFrame(const QRect& outer);

  protected:
    bool event(QEvent* event) override;
    // Called when the frame's margins become known or change.
    virtual void FrameMarginsChanged(const QMargins& margins);

    QMargins FrameMargins() const;

  private:
    void Apply();

    QRect outer_;
    bool placed_ = false;
    QMargins applied_;
    QSize appliedSize_;
};

}  // namespace qt

struct NativeForm;

struct NativeControl {
    explicit NativeControl(QWidget* widget) : widget(widget) {}
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    ~NativeControl();

    QPointer<QWidget> widget;  // owned
    TControl* control = nullptr;
};

struct NativeForm {
    NativeForm();
    NativeForm(const NativeForm&) = delete;
    NativeForm& operator=(const NativeForm&) = delete;
    ~NativeForm();

    // The client area's content is as large as the controls' extent, so the scroll bars
    // appear when the window is smaller than that.
    void UpdateExtent();
    // Chains the focusable controls in the form's tab order.
    void ApplyTabOrder();
    QWidget* FirstInTabOrder() const;

    std::unique_ptr<qt::FramedWindow> window;
    QScrollArea* clientArea = nullptr;  // child of window
    QWidget* content = nullptr;         // child of clientArea
    TForm* form = nullptr;
    String caption;
    bool shown = false;
    TNotifyEvent onClosed;  // after the user or Close() closed the window
};

}  // namespace forms
