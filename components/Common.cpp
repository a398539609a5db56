// The parts of the component layer that do not depend on the toolkit.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Backend.h"
#include "Forms.h"
#include "String.h"
#include "Text.h"

namespace forms {

namespace {

// A UTF-16 unit in lower case (text::Lower lowers no surrogate, nor makes one).
char16_t ToLower(char16_t code) { return static_cast<char16_t>(text::Lower(code)); }

}  // namespace

String WithFullStop(const String& message) {
    const std::u16string_view text = message.Utf16();
    // Every unit of a character above U+007F is above '.', as is the character's code, so
    // comparing the last unit decides for every character.
    if (text.empty() || text.back() <= u'.') return message;
    return String::FromUtf16(std::u16string(text) + u'.');
}

String TitleFromExecutable(const String& path) {
    const std::u16string_view text = path.Utf16();
    const std::size_t slash = text.find_last_of(u"/\\");
    const std::size_t start = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::size_t dot = text.find(u'.', start);
    std::u16string title(text.substr(start, dot == std::u16string_view::npos ? dot : dot - start));
    // No letter that is lowered is a surrogate, nor made one.
    if (title.size() > 1)
        std::transform(title.begin() + 1, title.end(), title.begin() + 1, ToLower);
    return String::FromUtf16(title);
}

namespace {

// True when `a` and `b` are the same text, ignoring the case of Latin and Cyrillic letters;
// with `prefix`, when `b` begins with `a`.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b, bool prefix) {
    if (prefix ? a.size() > b.size() : a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return ToLower(x) == ToLower(y); });
}

}  // namespace

std::size_t ShownEntryLength(std::u16string_view entry) {
    constexpr auto kLimit = static_cast<std::size_t>(kShownEntryLength);
    if (entry.size() <= kLimit) return entry.size();
    const char16_t last = entry[kLimit - 1];
    return last >= 0xD800 && last < 0xDC00 ? kLimit - 1 : kLimit;
}

int SelectionAfterEdit(const TComboItems& items, const String& text, bool typed) {
    if (text.IsEmpty()) return -1;
    for (int i = 0; i < items.Count(); ++i) {
        if (EqualIgnoringCase(text.Utf16(), items[i].Utf16(), typed)) return i;
    }
    return -1;
}

int SelectionWhenListCloses(const TComboItems& items, int marked, const String& field) {
    if (marked >= 0 && marked < items.Count()) {
        // The field holds what the toolkit was given of the entry: its beginning.
        const String entry = items[marked];
        const std::u16string_view shown = entry.Utf16().substr(0, ShownEntryLength(entry.Utf16()));
        if (EqualIgnoringCase(field.Utf16(), shown, false)) return marked;
    }
    return SelectionAfterEdit(items, field, false);
}

std::size_t NormalizedLength(std::u16string_view caption) {
    // Reading from the start, "&" and the character after it go together, so the run of "&"
    // at the end begins afresh after the character before it: its last "&" is lone when the
    // run is odd. ("&" is one unit, and part of no other character.)
    std::size_t run = 0;
    while (run < caption.size() && caption[caption.size() - 1 - run] == u'&') ++run;
    return run % 2 == 1 ? caption.size() - 1 : caption.size();
}

String NormalizedCaption(const String& caption) {
    const std::u16string_view text = caption.Utf16();
    const std::size_t length = NormalizedLength(text);
    return length == text.size() ? caption : String::FromUtf16(text.substr(0, length));
}

std::vector<std::size_t> LoneMarks(std::u16string_view caption) {
    std::vector<std::size_t> marks;
    for (std::size_t at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != u'&') continue;
        if (caption[at + 1] != u'&') marks.push_back(at);
        ++at;  // past the marked character, or the second "&" of "&&"
    }
    return marks;
}

std::u16string WithoutMarks(std::u16string_view caption) {
    std::u16string out;
    out.reserve(caption.size());
    for (std::size_t at = 0; at < caption.size(); ++at) {
        if (caption[at] != u'&') {
            out += caption[at];
        } else if (at + 1 < caption.size() && caption[at + 1] == u'&') {
            out += u'&';
            ++at;
        }
    }
    return out;
}

String WithoutMarks(const String& caption) {
    if (caption.Utf16().find(u'&') == std::u16string_view::npos) return caption;
    return String::FromUtf16(WithoutMarks(caption.Utf16()));
}

// ---- Forms and controls

namespace {

TApplication application;

}  // namespace

TApplication* const Application = &application;

NativeControl& Native(const TControl& control) { return *control.native_; }
NativeForm& Native(const TForm& form) { return *form.native_; }
const std::vector<TControl*>& Controls(const TForm& form) { return form.controls_; }

void ShowCurrentException() noexcept {
    try {
        try {
            // Called only from a handler: the exception being handled.
            // cppcheck-suppress rethrowNoCurrentException
            throw;
        } catch (const std::bad_alloc&) {
            Application->ShowException(std::runtime_error("Out of memory"));
        } catch (const std::exception& error) {
            Application->ShowException(error);
        } catch (...) {
            Application->ShowException(std::runtime_error("Unknown error"));
        }
    } catch (...) {
        // The box itself could not be shown (no memory left for it): nothing more to say.
    }
}

void Dispatch(const TNotifyEvent& handler) {
    if (!handler) return;
    // An exception must not cross the toolkit's event loop (nor, on Win32, a window
    // procedure): it is reported as the platform reports one from an event handler.
    try {
        const TNotifyEvent run = handler;
        run();
    } catch (...) {
        ShowCurrentException();
    }
}

std::vector<TWinControl*> InTabOrder(const TForm& form) {
    std::vector<TWinControl*> chain;
    for (TControl* control : Controls(form)) {
        if (auto* focusable = dynamic_cast<TWinControl*>(control)) chain.push_back(focusable);
    }
    std::stable_sort(chain.begin(), chain.end(), [](const TWinControl* a, const TWinControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return chain;
}

Extent ControlsExtent(const TForm& form) {
    Extent extent;
    for (const TControl* control : Controls(form)) {
        extent.right = std::max(extent.right, control->Left() + control->Width());
        extent.bottom = std::max(extent.bottom, control->Top() + control->Height());
    }
    return extent;
}

int ScrollLimit(int extent, int view) { return std::max(0, extent - view); }

int ScrollToShow(int begin, int end, int scroll, int view) {
    if (end > scroll + view) scroll = end - view;
    if (begin < scroll) scroll = begin;
    return scroll;
}

int CaptionFitWidth(const TitleBar& bar) {
    return bar.captionWidth + 8 * bar.buttonWidth + 2 * bar.frameWidth;
}

// ---- The application

namespace {

int openModalBoxes = 0;
// The keys held as each open box opened, the innermost last.
std::vector<std::vector<unsigned>> heldAtOpen;

}  // namespace

ModalBoxOpen::ModalBoxOpen() {
    heldAtOpen.push_back(Keys().Held());
    ++openModalBoxes;
}
ModalBoxOpen::~ModalBoxOpen() {
    --openModalBoxes;
    heldAtOpen.pop_back();
}
bool FormsMayClose() { return openModalBoxes == 0; }

bool ModalBoxIgnores(unsigned key, bool newPress) {
    if (heldAtOpen.empty()) return false;
    std::vector<unsigned>& held = heldAtOpen.back();
    const auto found = std::find(held.begin(), held.end(), key);
    if (found == held.end()) return false;
    if (newPress) held.erase(found);  // pressed anew: from now on a key like any other
    return !newPress;
}

// ---- Keys

KeyPresses::State& KeyPresses::Of(unsigned key) {
    for (auto& [code, state] : keys_) {
        if (code == key) return state;
    }
    return keys_.emplace_back(key, State{}).second;
}

bool KeyPresses::Press(unsigned key, unsigned long time, bool marked, RepeatMarks marks) {
    State& state = Of(key);
    // A release that never reached the program (the focus went elsewhere with the key down)
    // holds the key down no longer than this: the keyboard repeats far sooner.
    constexpr unsigned long kLongestRepeatGap = 2000;
    const bool repeat = marked || (marks == RepeatMarks::Some &&
                                   ((state.down && time - state.pressedAt < kLongestRepeatGap) ||
                                    (state.released && state.releasedAt == time)));
    state.down = true;
    state.pressedAt = time;
    if (!repeat) state.counted = true;
    return !repeat;
}

bool KeyPresses::Release(unsigned key, unsigned long time, bool marked) {
    State& state = Of(key);
    state.down = false;
    state.released = true;
    state.releasedAt = time;
    const bool ends = !marked && state.counted;
    if (ends) state.counted = false;
    return ends;
}

std::vector<unsigned> KeyPresses::Held() const {
    std::vector<unsigned> held;
    for (const auto& [code, state] : keys_) {
        if (state.counted) held.push_back(code);
    }
    return held;
}

KeyPresses& Keys() {
    static KeyPresses keys;
    return keys;
}

void FreeForms() { application.forms_.clear(); }

void LeaveForms() {
    static auto* const left = new std::vector<std::unique_ptr<TForm>>();
    std::move(application.forms_.begin(), application.forms_.end(), std::back_inserter(*left));
    application.forms_.clear();
}

namespace {

// Ends the application at exit when Run did not: an object of the main thread, destroyed when
// exit() begins, before any static object (a static, or a function given to atexit, would
// run after some of the toolkit's own statics are gone, and tearing it down then crashes).
// From within an event loop (the toolkit ended the process, or a handler called exit()),
// nothing can be torn down under the loop: the forms and the toolkit are left to end with the
// process, still reachable, none of their destructors run.
struct EndAtExit {
    EndAtExit() = default;
    EndAtExit(const EndAtExit&) = delete;
    EndAtExit& operator=(const EndAtExit&) = delete;
    ~EndAtExit() {
        if (backend::InEventLoop()) {
            LeaveForms();
            backend::LeaveToolkit();
        } else {
            FreeForms();
            backend::EndToolkit();
        }
    }
};

}  // namespace

// argc is taken as the toolkits' own start-up takes it (QApplication's int&).
// cppcheck-suppress constParameterReference
void TApplication::Initialize(int& argc, char** argv) {
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "";
    SetTitle(TitleFromExecutable(backend::StartToolkit(name)));
    static thread_local const EndAtExit endsAtExit;
    (void)endsAtExit;
}

void TApplication::SetTitle(const String& title) {
    title_ = title;
    backend::ShowTitle(title_);
}

int TApplication::Run() {
    if (TForm* main = MainForm()) backend::RunEventLoop(*main);
    FreeForms();
    backend::EndToolkit();
    return 0;
}

void TApplication::ShowBuildError() noexcept { ShowCurrentException(); }

// An error while a form is created is shown, and the form opens all the same.
void TApplication::AddForm(std::unique_ptr<TForm> form) {
    const TForm& created = *form;
    forms_.push_back(std::move(form));
    Dispatch(created.onCreate_);
}

}  // namespace forms
