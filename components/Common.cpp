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

namespace forms {

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

// Reads the UTF-8 sequence at `at` and advances past it; a malformed byte gives kMalformed and
// is passed over alone.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 1;
    char32_t code = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code = lead & 0x07;
    }
    if (length == 1) {
        ++at;
        return lead < 0x80 ? lead : kMalformed;
    }
    if (at + length > text.size()) {
        ++at;
        return kMalformed;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kMalformed;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

// Writes the UTF-8 of `code` at `out` and returns the end of what it wrote.
char* WriteUtf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    char bytes[4];
    out.append(bytes, WriteUtf8(bytes, code));
}

// Lower case for the capital letters of the Latin and Cyrillic alphabets that the Windows-1251
// code page holds; everything else is returned unchanged.
char32_t ToLower(char32_t code) {
    if (code >= U'A' && code <= U'Z') return code + 0x20;
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;  // À..Þ except ×
    if (code >= 0x400 && code <= 0x40F) return code + 0x50;                // Ѐ..Џ
    if (code >= 0x410 && code <= 0x42F) return code + 0x20;                // А..Я
    if (code == 0x490) return 0x491;                                       // Ґ
    return code;
}

// Reads a text's characters from the form it holds, its UTF-8 if made, else its native UTF-16,
// without making the other form. Next() also gives the first UTF-8 byte of each character (of
// a malformed one, the byte itself), so that malformed bytes can still be compared.
class Characters {
  public:
    explicit Characters(const String& text) {
        if (text.IsEmpty()) return;
        if (text.HoldsUtf8()) {
            utf8_ = &text.Utf8();
        } else {
            utf16_ = backend::Utf16Of(text.NativeCopy().get());
        }
    }

    bool Done() const { return utf8_ != nullptr ? at_ >= utf8_->size() : at_ >= utf16_.size(); }

    // Precondition: !Done().
    char32_t Next(unsigned char& lead) {
        if (utf8_ != nullptr) {
            lead = static_cast<unsigned char>((*utf8_)[at_]);
            return NextCodePoint(*utf8_, at_);
        }
        const char32_t code = NextUtf16(utf16_, at_);
        char bytes[4];
        WriteUtf8(bytes, code);
        lead = static_cast<unsigned char>(bytes[0]);
        return code;
    }

    // The next character of UTF-16 `text` at `at`, advancing past it; an unpaired surrogate
    // is U+FFFD.
    static char32_t NextUtf16(std::u16string_view text, std::size_t& at) {
        const char16_t unit = text[at++];
        if (unit < 0xD800 || unit > 0xDFFF) return unit;
        if (unit < 0xDC00 && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[at++] - 0xDC00);
        }
        return 0xFFFD;
    }

  private:
    const std::string* utf8_ = nullptr;
    std::u16string_view utf16_;
    std::size_t at_ = 0;
};

std::size_t Utf8Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The UTF-8 of UTF-16 `text`, in one allocation of its exact size.
std::string Utf8FromUtf16(std::u16string_view text) {
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) size += Utf8Length(Characters::NextUtf16(text, at));
    std::string utf8(size, '\0');
    char* out = utf8.data();
    for (std::size_t at = 0; at < text.size();)
        out = WriteUtf8(out, Characters::NextUtf16(text, at));
    return utf8;
}

}  // namespace

String String::FromUtf8(std::string utf8) {
    String result;
    if (!utf8.empty()) result.rep_ = std::make_shared<const Rep>(Rep{std::move(utf8), {}});
    return result;
}

String String::FromNativeCopy(std::shared_ptr<const void> copy) {
    String result;
    if (copy) result.rep_ = std::make_shared<const Rep>(Rep{{}, std::move(copy)});
    return result;
}

const std::string& String::Utf8() const {
    static const std::string empty;
    if (!rep_) return empty;
    // A text is never empty in both forms: an empty UTF-8 is one not made yet.
    if (rep_->utf8.empty()) rep_->utf8 = Utf8FromUtf16(backend::Utf16Of(rep_->native.get()));
    return rep_->utf8;
}

bool String::HoldsUtf8() const { return rep_ && !rep_->utf8.empty(); }

bool String::operator==(const String& other) const {
    if (rep_ == other.rep_) return true;
    if (!rep_ || !other.rep_) return false;
    if (HoldsUtf8() && other.HoldsUtf8()) return rep_->utf8 == other.rep_->utf8;
    if (rep_->native && other.rep_->native) {
        return backend::Utf16Of(rep_->native.get()) == backend::Utf16Of(other.rep_->native.get());
    }
    // One in each form. A malformed UTF-8 byte equals no character.
    Characters a(*this);
    Characters b(other);
    while (!a.Done() && !b.Done()) {
        unsigned char leadA = 0;
        unsigned char leadB = 0;
        const char32_t codeA = a.Next(leadA);
        if (codeA == kMalformed || codeA != b.Next(leadB)) return false;
    }
    return a.Done() && b.Done();
}

const std::shared_ptr<const void>& String::NativeCopy() const {
    static const std::shared_ptr<const void> none;
    return rep_ ? rep_->native : none;
}

void String::KeepNativeCopy(std::shared_ptr<const void> copy) const {
    if (rep_) rep_->native = std::move(copy);
}

String WithFullStop(const String& message) {
    const std::string& text = message.Utf8();
    // The last byte of a multi-byte UTF-8 sequence is above '.', as is the code of its
    // character, so comparing the last byte decides for every character.
    if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return message;
    return String::FromUtf8(text + '.');
}

String TitleFromExecutable(const String& path) {
    const std::string& text = path.Utf8();
    const std::size_t slash = text.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = text.find('.', start);
    const std::string name =
        text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);

    std::string title;
    std::size_t at = 0;
    bool first = true;
    while (at < name.size()) {
        const std::size_t begin = at;
        const char32_t code = NextCodePoint(name, at);
        if (code == kMalformed) {
            title += name[begin];
        } else {
            AppendUtf8(title, first ? code : ToLower(code));
        }
        first = false;
    }
    return String::FromUtf8(std::move(title));
}

namespace {

// True when `a` and `b` are the same text, ignoring the case of Latin and Cyrillic letters;
// with `prefix`, when `b` begins with `a`.
bool EqualIgnoringCase(const String& a, const String& b, bool prefix) {
    Characters x(a);
    Characters y(b);
    while (!x.Done() && !y.Done()) {
        unsigned char leadX = 0;
        unsigned char leadY = 0;
        const char32_t cx = x.Next(leadX);
        const char32_t cy = y.Next(leadY);
        if (cx == kMalformed || cy == kMalformed) {
            if (leadX != leadY) return false;
        } else if (ToLower(cx) != ToLower(cy)) {
            return false;
        }
    }
    return x.Done() && (prefix || y.Done());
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
        if (EqualIgnoringCase(text, items[i], typed)) return i;
    }
    return -1;
}

namespace {

// How many of the units of `text` (UTF-8 or UTF-16: "&" is one unit in both, and part of no
// other character) are left without a last lone "&". Reading from the start, "&" and the
// character after it go together, so the run of "&" at the end begins afresh after the
// character before it: its last "&" is lone when the run is odd.
template <class Char>
std::size_t WithoutLastLoneMark(std::basic_string_view<Char> text) {
    std::size_t run = 0;
    while (run < text.size() && text[text.size() - 1 - run] == Char('&')) ++run;
    return run % 2 == 1 ? text.size() - 1 : text.size();
}

}  // namespace

std::size_t NormalizedLength(std::u16string_view caption) { return WithoutLastLoneMark(caption); }

String NormalizedCaption(const String& caption) {
    if (caption.IsEmpty()) return caption;
    if (caption.HoldsUtf8()) {
        const std::string& text = caption.Utf8();
        const std::size_t length = WithoutLastLoneMark(std::string_view(text));
        return length == text.size() ? caption : String::FromUtf8(text.substr(0, length));
    }
    const std::u16string_view text = backend::Utf16Of(caption.NativeCopy().get());
    const std::size_t length = NormalizedLength(text);
    return length == text.size() ? caption
                                 : String::FromUtf8(Utf8FromUtf16(text.substr(0, length)));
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

String WithoutMarks(const String& caption) {
    const std::string& text = caption.Utf8();
    if (text.find('&') == std::string::npos) return caption;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '&') {
            out += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '&') {
            out += '&';
            ++at;
        }
    }
    return String::FromUtf8(std::move(out));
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

}  // namespace

ModalBoxOpen::ModalBoxOpen() { ++openModalBoxes; }
ModalBoxOpen::~ModalBoxOpen() { --openModalBoxes; }
bool FormsMayClose() { return openModalBoxes == 0; }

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

// An error while a form is created is shown, and the form opens all the same.
void TApplication::AddForm(std::unique_ptr<TForm> form) {
    const TForm& created = *form;
    forms_.push_back(std::move(form));
    Dispatch(created.onCreate_);
}

}  // namespace forms
