#pragma once

#include <functional>
#include <memory>

#include "String.h"

namespace forms {

class TForm;
struct NativeControl;  // the backend's widget behind a control

using TNotifyEvent = std::function<void()>;

// Binds a member function to an event: SetOnClick(Bind(this, &TForm1::Button1Click)).
template <class Object>
TNotifyEvent Bind(Object* object, void (Object::*handler)()) {
    return [object, handler] { (object->*handler)(); };
}

// A control on a form. Controls are created with `new TKind(form)`; the form owns them and
// deletes them with itself. Positions are in pixels at 96 dpi inside the form's client area;
// a control keeps its place and size when the form is resized.
class TControl {
  public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    void SetEnabled(bool enabled);
    bool Enabled() const;

    // What a screen reader announces for the control. A label's default is its caption
    // without the "&" marks.
    void SetAccessibleName(const String& name);

  protected:
    TControl(TForm& owner, std::unique_ptr<NativeControl> native);
    TForm& Owner() const { return owner_; }

  private:
    friend NativeControl& Native(const TControl& control);  // for the backends (Backend.h)

    TForm& owner_;
    std::unique_ptr<NativeControl> native_;
};

// A control that can take the keyboard focus. The form's Tab order follows TabOrder, lowest
// first; the control with the lowest TabOrder holds the focus when the form is first shown.
class TWinControl : public TControl {
  public:
    void SetTabOrder(int order);
    int TabOrder() const { return tabOrder_; }

  protected:
    using TControl::TControl;

  private:
    int tabOrder_ = 0;
};

}  // namespace forms
