// TControl and TWinControl on Win32: each control is a child window of its form's client
// area, kept at its logical place minus the form's scroll position.

#include <algorithm>

#include "Forms.h"
#include "Native.h"

#include <oleacc.h>  // after windows.h

namespace forms {

NativeControl::~NativeControl() {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
}

TControl::TControl(TForm& owner, std::unique_ptr<NativeControl> native)
    : owner_(owner), native_(std::move(native)) {
    SetWindowLongPtrW(native_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    owner_.controls_.push_back(this);
}

TControl::~TControl() {
    auto& owned = owner_.controls_;
    owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
    if (Native(owner_).lastFocus == native_->hwnd) Native(owner_).lastFocus = nullptr;
    win32::UpdateScrollBars(Native(owner_));  // it no longer counts
    if (IsWindow(native_->hwnd)) SetWindowLongPtrW(native_->hwnd, GWLP_USERDATA, 0);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    NativeControl& n = *native_;
    const bool resized = n.width != std::max(width, 0) || n.height != std::max(height, 0);
    n.left = left;
    n.top = top;
    n.width = std::max(width, 0);
    n.height = std::max(height, 0);
    win32::PlaceControl(Native(owner_), n);
    win32::UpdateScrollBars(Native(owner_));
    if (resized && n.kind == ControlKind::Label) win32::TellShownCaption(n);
}

int TControl::Left() const { return native_->left; }
int TControl::Top() const { return native_->top; }
int TControl::Width() const { return native_->width; }
int TControl::Height() const { return native_->height; }

void TControl::SetEnabled(bool enabled) {
    EnableWindow(native_->hwnd, enabled ? TRUE : FALSE);
    InvalidateRect(native_->hwnd, nullptr, TRUE);
}

bool TControl::Enabled() const { return IsWindowEnabled(native_->hwnd) != FALSE; }

void TControl::SetAccessibleName(const String& name) {
    // Through the system's accessibility property service; where it is missing (or COM is
    // not started) the control keeps the name the system derives from it.
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return;
    }
    services->SetHwndPropStr(native_->hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_NAME, win32::Widen(name).data());
    services->Release();
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
    win32::ApplyTabOrder(Owner());
}

}  // namespace forms
