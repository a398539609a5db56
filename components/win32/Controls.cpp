// TControl and TWinControl on Win32: each control is a child window of its form's client
// area, kept at its logical place minus the form's scroll position.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Forms.h"
#include "Native.h"

#include <objbase.h>  // after windows.h
#include <oleacc.h>

namespace forms {

namespace {

// ---- Subclassing

struct Subclassing {
    // The window procedure replaced by SubclassedProc. It is null until Subclass has stored the
    // result of SetWindowLongPtrW, and CallPrevious allows for that.
    WNDPROC previous;
    win32::SubclassProc procedure;
    DWORD_PTR data;
};

constexpr wchar_t kSubclassProperty[] = L"FormsSubclass";

// Finds the window's record through its property and hands the message to the record's procedure,
// which passes on what it does not handle through CallPrevious.
LRESULT CALLBACK SubclassedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* subclass = static_cast<Subclassing*>(GetPropW(hwnd, kSubclassProperty));
    if (subclass == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = win32::Guarded(
        0, [&] { return subclass->procedure(hwnd, message, wParam, lParam, 0, subclass->data); });
    // WM_NCDESTROY is the last message a window gets. The record is freed only after the procedure
    // has run, because CallPrevious still looks it up while that message is handled.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass->previous));
        RemovePropW(hwnd, kSubclassProperty);
        delete subclass;
    }
    return result;
}

// ---- Accessibility, loaded on demand

struct AccessibilityApi {
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
    decltype(&::SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&::CoCreateInstance) coCreateInstance = nullptr;
};

// The controls whose accessible names wait for accessibility to be loaded.
std::vector<NativeControl*>& WaitingNames() {
    static std::vector<NativeControl*> waiting;
    return waiting;
}

template <class Function>
void Take(HMODULE library, const char* name, Function& function) {
    // A missing library or function leaves a null pointer, which callers test before each use.
    function = library == nullptr ? nullptr
                                  : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
                                        GetProcAddress(library, name)));
}

// Through the system's accessibility property service; where it is missing the control keeps
// the name the system derives from it.
void GiveName(const AccessibilityApi& api, const NativeControl& control) {
    IAccPropServices* services = nullptr;
    if (api.coCreateInstance == nullptr ||
        FAILED(api.coCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return;
    }
    // CHILDID_SELF with OBJID_CLIENT names the control itself, not an element inside it.
    services->SetHwndPropStr(control.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_NAME, win32::Widen(control.accessibleName).data());
    services->Release();
}

// The initializer of the static runs once, on the first call. The result is never null: what could
// not be loaded shows as null members of the table. The libraries are never freed, since the table
// keeps pointers into them.
const AccessibilityApi* LoadedAccessibility() {
    static const AccessibilityApi* const loaded = []() -> const AccessibilityApi* {
        static AccessibilityApi api;
        const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
        const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
        const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        Take(oleacc, "CreateStdAccessibleObject", api.createStdAccessibleObject);
        Take(oleacc, "LresultFromObject", api.lresultFromObject);
        Take(oleaut32, "SysAllocStringLen", api.sysAllocStringLen);
        Take(ole32, "CoCreateInstance", api.coCreateInstance);
        // COM must be started on the calling thread before GiveName can create the property
        // service there.
        decltype(&::CoInitializeEx) start = nullptr;
        Take(ole32, "CoInitializeEx", start);
        // Already started is fine; without COM the controls keep their derived names.
        if (start != nullptr) (void)start(nullptr, COINIT_APARTMENTTHREADED);
        return &api;
    }();
    return loaded;
}

// While false, SetAccessibleName only queues controls; once true, it gives each name at once.
bool accessibilityLoaded = false;

const AccessibilityApi& Accessibility() {
    const AccessibilityApi& api = *LoadedAccessibility();
    if (!accessibilityLoaded) {
        // The flag is raised and the queue moved to a local before any name is given, so a name
        // set meanwhile goes straight to the system and cannot change the vector being walked.
        accessibilityLoaded = true;
        std::vector<NativeControl*> waiting;
        waiting.swap(WaitingNames());
        for (const NativeControl* control : waiting) GiveName(api, *control);
    }
    return api;
}

}  // namespace

namespace win32 {

// Call it once per window: the property holds a single record, and a second call would make
// SubclassedProc its own predecessor. If the property cannot be set, the window keeps its
// procedure unchanged.
void Subclass(HWND hwnd, SubclassProc procedure, DWORD_PTR data) {
    auto* subclass = new Subclassing{nullptr, procedure, data};
    if (!SetPropW(hwnd, kSubclassProperty, subclass)) {
        delete subclass;
        return;
    }
    // The property is already in place here, so the first message to reach SubclassedProc finds
    // its record.
    subclass->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassedProc)));
}

LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* subclass = static_cast<const Subclassing*>(GetPropW(hwnd, kSubclassProperty));
    if (subclass == nullptr || subclass->previous == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The stored value may be a handle rather than a plain address, so it has to be called through
    // CallWindowProcW.
    return CallWindowProcW(subclass->previous, hwnd, message, wParam, lParam);
}

namespace {
// Holds the first failure only, and stays empty while every window could be made.
std::string windowFailure;
}  // namespace

HWND CreateProgramWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style,
                         int left, int top, int width, int height, HWND parent, HMENU menu,
                         void* parameter) {
    const HWND hwnd = CreateWindowExW(exStyle, cls, text, style, left, top, width, height, parent,
                                      menu, GetModuleHandleW(nullptr), parameter);
    // Later failures do not overwrite the first. With system error 8 the text reads "Cannot create
    // a window (system error 8)". The caller still gets the null handle.
    if (hwnd == nullptr && windowFailure.empty()) {
        windowFailure =
            "Cannot create a window (system error " + std::to_string(GetLastError()) + ")";
    }
    return hwnd;
}

std::string WindowFailure() { return windowFailure; }

// Called for its effect: the first call loads the libraries and names the waiting controls, later
// ones change nothing.
void AccessibilityAsked() { (void)Accessibility(); }

HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, const GUID& iid, void** object) {
    const auto create = Accessibility().createStdAccessibleObject;
    // Without the library this fails like the real call, so AlertObject returns 0 and the system
    // answers instead.
    return create != nullptr ? create(hwnd, objectId, iid, object) : E_FAIL;
}

LRESULT LresultFromObject(const GUID& iid, WPARAM wParam, void* object) {
    const auto result = Accessibility().lresultFromObject;
    return result != nullptr ? result(iid, wParam, static_cast<IUnknown*>(object)) : 0;
}

wchar_t* SysAllocStringLen(const wchar_t* text, UINT length) {
    const auto allocate = Accessibility().sysAllocStringLen;
    // The caller owns the string returned; null means that it could not be made.
    return allocate != nullptr ? allocate(text, length) : nullptr;
}

}  // namespace win32

NativeControl::~NativeControl() {
    auto& waiting = WaitingNames();
    // A control destroyed before accessibility loads must leave the queue, or Accessibility would
    // read a dead pointer.
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    // The window may already be gone, as Windows destroys child windows along with their parent.
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
}

TControl::TControl(TForm& owner, std::unique_ptr<NativeControl> native)
    : owner_(owner), native_(std::move(native)) {
    // Uses native_, because the parameter is empty after the move. The window's user data leads
    // back to this object until the destructor clears it.
    SetWindowLongPtrW(native_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    owner_.controls_.push_back(this);
}

TControl::~TControl() {
    auto& owned = owner_.controls_;
    owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
    // The form must not keep a handle to a window about to be destroyed.
    if (Native(owner_).lastFocus == native_->hwnd) Native(owner_).lastFocus = nullptr;
    win32::UpdateScrollBars(Native(owner_));  // it no longer counts
    // native_ is destroyed after this body and destroys the window, so messages sent then must no
    // longer find this object.
    if (IsWindow(native_->hwnd)) SetWindowLongPtrW(native_->hwnd, GWLP_USERDATA, 0);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    NativeControl& n = *native_;
    // Compared after clamping: a width of -5 is stored as 0, so giving -5 to a control already 0
    // wide is no resize. Left and top may be negative.
    const bool resized = n.width != std::max(width, 0) || n.height != std::max(height, 0);
    n.left = left;
    n.top = top;
    n.width = std::max(width, 0);
    n.height = std::max(height, 0);
    win32::PlaceControl(Native(owner_), n);
    win32::UpdateScrollBars(Native(owner_));
    // Only a change of size matters here; a label that merely moves is not told.
    if (resized && n.kind == ControlKind::Label) win32::TellShownCaption(n);
}

// These four return the stored logical bounds, not the window's current rectangle, so scrolling
// the form does not change them.
int TControl::Left() const { return native_->left; }
int TControl::Top() const { return native_->top; }
int TControl::Width() const { return native_->width; }
int TControl::Height() const { return native_->height; }

void TControl::SetEnabled(bool enabled) {
    EnableWindow(native_->hwnd, enabled ? TRUE : FALSE);
    InvalidateRect(native_->hwnd, nullptr, TRUE);
}

// Reads the control's own state: a disabled parent does not make this false.
bool TControl::Enabled() const { return IsWindowEnabled(native_->hwnd) != FALSE; }

void TControl::SetAccessibleName(const String& name) {
    NativeControl& native = *native_;
    // Stored first, since a queued control's name is read only when accessibility loads. Named
    // twice before that, it is queued once and gets the later name.
    native.accessibleName = name;
    if (accessibilityLoaded) {
        GiveName(Accessibility(), native);
    } else if (std::find(WaitingNames().begin(), WaitingNames().end(), &native) ==
               WaitingNames().end()) {
        WaitingNames().push_back(&native);
    }
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
    // Before the form is first shown, Show lays them out once.
    if (Native(Owner()).shown) win32::ApplyTabOrder(Owner());
}

}  // namespace forms
