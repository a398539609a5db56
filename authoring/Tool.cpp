#include "Tool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "Dialogs.h"
#include "Forms.h"
#include "Output.h"
#include "String.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#else
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>
#endif

namespace tool {

std::filesystem::path PathOf(std::string_view utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string Utf8Of(const std::filesystem::path& path) {
#ifdef _WIN32
    // As Explorer shows paths, and as cmd takes them.
    const auto name = std::filesystem::path(path).make_preferred().u8string();
#else
    const auto name = path.generic_u8string();
#endif
    return {name.begin(), name.end()};
}

bool HeldOpen(const std::filesystem::path& path) {
#ifdef _WIN32
    // Opening for deletion is refused while another handle to it does not share deletion.
    const HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
#else
    (void)path;
#endif
    return false;
}

std::string FileError(const std::error_code& error) {
    // The system's reason, told by its portable condition; the words for each, once.
    // The condition, and what is said for it.
    using Wording = std::pair<std::errc, const char*>;
    static constexpr Wording Wordings[] = {
        {std::errc::permission_denied, "нет права на запись"},
        {std::errc::operation_not_permitted, "нет права на запись"},
        {std::errc::read_only_file_system, "носитель только для чтения"},
        {std::errc::no_space_on_device, "на диске нет места"},
        {std::errc::filename_too_long, "слишком длинное имя"},
        {std::errc::io_error, "ошибка ввода-вывода: носитель не отвечает, повреждён или полон"},
        {std::errc::file_exists, "файл с таким именем уже есть"},
        {std::errc::no_such_file_or_directory, "такого файла или папки нет"},
        {std::errc::bad_file_descriptor, "файл закрыт раньше, чем запись кончилась"},
        {std::errc::not_a_directory, "часть пути — не папка"},
        {std::errc::is_a_directory, "под этим именем папка"},
        {std::errc::directory_not_empty, "папка не пуста"},
        {std::errc::too_many_files_open, "открыто слишком много файлов"},
        {std::errc::too_many_files_open_in_system, "открыто слишком много файлов"},
        {std::errc::file_too_large, "файл слишком большой для этого носителя"},
        {std::errc::not_enough_memory, "не хватает памяти"},
        {std::errc::too_many_symbolic_link_levels, "слишком много символических ссылок"},
        {std::errc::cross_device_link, "файлы на разных дисках"},
        {std::errc::invalid_argument, "имя или действие недопустимо"},
        {std::errc::text_file_busy, "файл занят другой программой"},
#ifdef _WIN32
        {std::errc::device_or_resource_busy,
         "файл открыт в другой программе (закройте его там и повторите)"},
#else
        {std::errc::device_or_resource_busy, "файл занят другой программой"},
#endif
    };
#ifndef _WIN32
    if (error.value() == EDQUOT && error.category() == std::generic_category())
        return "превышена квота на диске";
#endif
    const auto* const said = std::find_if(std::begin(Wordings), std::end(Wordings),
                                          [&](const Wording& w) { return error == w.first; });
    if (said != std::end(Wordings)) return said->second;
    // Any other: the system's own number for it, which a technician can look up.
    return "ошибка системы с кодом " + std::to_string(error.value());
}

std::string TooLong(const std::filesystem::path& path) {
#ifdef _WIN32
    // The system makes a relative path absolute before it opens it.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    constexpr std::size_t kLimit = MAX_PATH - 1;
    const std::size_t length = absolute.native().size();
    if (length <= kLimit) return {};
    return "в нём " + std::to_string(length) + " знаков, а Windows принимает не больше " +
           std::to_string(kLimit);
#else
    constexpr std::size_t kNameLimit = 255;   // NAME_MAX
    constexpr std::size_t kPathLimit = 4095;  // PATH_MAX, less its NUL
    // The system takes a relative path from the current folder, however deep that is.
    for (const auto& part : path) {
        const std::size_t length = part.native().size();
        if (length > kNameLimit) {
            return "имя «" + Shown(Utf8Of(part).substr(0, 40)) + "…» в нём длиной " +
                   std::to_string(length) + " байт, а система принимает не больше " +
                   std::to_string(kNameLimit);
        }
    }
    const std::size_t length = path.native().size();
    if (length <= kPathLimit) return {};
    return "в нём " + std::to_string(length) + " байт, а система принимает не больше " +
           std::to_string(kPathLimit);
#endif
}

namespace {

std::atomic<bool> memoryRanOut{false};

// Called by operator new when the memory has run out: noted, and failed as without a handler.
void NoteMemoryRunOut() {
    memoryRanOut = true;
    throw std::bad_alloc();
}

}  // namespace

bool MemoryRanOut() { return memoryRanOut; }

namespace {

// Memory set aside at start and given back when memory runs out, so that saying so and the
// toolkit's end have some to work with.
std::unique_ptr<char[]> reserve;
constexpr std::size_t kReserveSize = std::size_t{1} << 20;

// ---- The arguments

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The wide command line: a name in any script, whatever the code page.
    (void)argc;
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
#endif
    return arguments;
}

// ---- Where the text goes

// Why a write failed, in the user's words.
std::string WriteFailure(int error) {
#ifdef _WIN32
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "на диске нет места";
        case ERROR_NO_DATA:
        case ERROR_BROKEN_PIPE:
            return "программа, читавшая вывод, закрыла его";
        case ERROR_INVALID_HANDLE:
            return "вывод закрыт";
        default:
            return FileError(std::error_code(error, std::system_category()));
    }
#else
    switch (error) {
        case EPIPE:
            return "программа, читавшая вывод, закрыла его";
        case EBADF:
            return "вывод закрыт";
        default:
            return FileError(std::error_code(error, std::generic_category()));
    }
#endif
}

// Standard output or standard error, as the process was given it.
class Channel {
  public:
#ifdef _WIN32
    explicit Channel(DWORD which) : handle_(GetStdHandle(which)) {
        DWORD mode = 0;
        if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr;
        console_ = handle_ != nullptr && GetConsoleMode(handle_, &mode) != 0;
    }

    bool Missing() const { return handle_ == nullptr; }
    bool Console() const { return console_; }
    void Let() { handle_ = nullptr, console_ = false; }
    // Whether what is written goes before the user's eyes rather than into a file or a pipe.
    bool Terminal() const { return console_; }
#else
    bool Terminal() const { return !closed_ && isatty(fd_) == 1; }

    explicit Channel(int fd) : fd_(fd) {
        // A standard descriptor that was closed is taken by /dev/null, so that no file the
        // tool opens gets its number (a report written into a data file); writing to it fails
        // as writing to a closed output does.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closed_ = true;
            const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null != fd && null >= 0) close(null);
        }
    }
#endif

    // Writes safe UTF-8 text; false, with the error kept, once a write has failed.
    bool Write(std::string_view safe, Charset charset) {
        if (error_ != 0) return false;
        if (safe.empty()) return true;
#ifdef _WIN32
        (void)charset;
        if (handle_ == nullptr) return Fail(ERROR_INVALID_HANDLE);
        // The console shows UTF-16 whatever its code page (WriteBytes writes it so).
        if (console_) return WriteBytes(safe);
        return WriteBytes(ForCodePage(safe));
#else
        return WriteBytes(Encode(safe, charset));
#endif
    }

    // Writes bytes as they are (to a console on Windows, their UTF-8 as text); false, with the
    // error kept, once a write has failed.
    bool WriteBytes(std::string_view bytes) {
        if (error_ != 0) return false;
        if (bytes.empty()) return true;
#ifdef _WIN32
        if (handle_ == nullptr) return Fail(ERROR_INVALID_HANDLE);
        if (console_) {
            const std::wstring wide = Wide(bytes);
            for (std::size_t at = 0; at < wide.size();) {
                const DWORD chunk =
                    static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
                DWORD written = 0;
                if (!WriteConsoleW(handle_, wide.data() + at, chunk, &written, nullptr) ||
                    written == 0)
                    return Fail(GetLastError());
                at += written;
            }
            return true;
        }
        for (std::size_t at = 0; at < bytes.size();) {
            DWORD written = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
            if (!WriteFile(handle_, bytes.data() + at, chunk, &written, nullptr) || written == 0)
                return Fail(GetLastError());
            at += written;
        }
        return true;
#else
        if (closed_) return Fail(EBADF);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t written = write(fd_, bytes.data() + at, bytes.size() - at);
            if (written < 0) {
                if (errno == EINTR) continue;
                return Fail(errno);
            }
            at += static_cast<std::size_t>(written);
        }
        return true;
#endif
    }

    int Error() const { return error_; }

  private:
    bool Fail(int error) {
        error_ = error != 0 ? error : -1;
        return false;
    }

#ifdef _WIN32
    static std::wstring Wide(std::string_view utf8) {
        if (utf8.empty()) return {};
        const int size =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            size);
        return wide;
    }

    // Into a pipe or a file: the bytes the console would show, in its code page (the system's
    // OEM code page where there is no console). A code page without Russian letters would
    // leave none of the report's: UTF-8 then.
    static std::string ForCodePage(std::string_view safe) {
        UINT page = GetConsoleOutputCP();
        if (page == 0) page = GetOEMCP();
        switch (page) {
            case 1251:
                return Encode(safe, Charset::Cp1251);
            case 866:
                return Encode(safe, Charset::Cp866);
            case 20866:
                return Encode(safe, Charset::Koi8R);
            case 28595:
                return Encode(safe, Charset::Iso8859_5);
            case 855:    // IBM Cyrillic
            case 10007:  // Mac Cyrillic
            case 21866:  // KOI8-U
                break;
            default:
                return std::string(safe);
        }
        const std::wstring wide = Wide(safe);
        const int size = WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                            nullptr, nullptr);
        return bytes;
    }

    HANDLE handle_ = nullptr;
    bool console_ = false;
#else
    int fd_ = -1;
    bool closed_ = false;
#endif
    int error_ = 0;
};

// The encoding of the terminal: the locale's code set, from the environment as the C library
// reads it, or from the locale's name where the C library does not know the locale.
Charset TerminalCharset() {
#ifdef _WIN32
    return Charset::Utf8;  // not used: the console's code page decides
#else
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before != nullptr ? before : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    } else {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value == nullptr || *value == '\0') continue;
            const std::string_view name(value);
            const std::size_t dot = name.find('.');
            if (dot != std::string_view::npos) {
                codeset = std::string(name.substr(dot + 1, name.find('@', dot) - dot - 1));
            }
            break;
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return CharsetNamed(codeset);
#endif
}

#ifdef _WIN32
// Whether the console was made for this process when it started: no other process shares it
// (cmd or PowerShell would). Wine gives a tool started from a Unix terminal a console of its own
// too, one without a window to show, that writes to the terminal: that one is kept.
bool ConsoleMadeForUs() {
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return !wine || IsWindowVisible(GetConsoleWindow());
}
#endif

// What the user sees: the two channels, or on Windows a window that shows them together.
class Screen {
  public:
    Screen()
#ifdef _WIN32
        : out_(STD_OUTPUT_HANDLE),
          err_(STD_ERROR_HANDLE)
#else
        : in_(0),
          out_(1),
          err_(2)
#endif
    {
        charset_ = TerminalCharset();
#ifdef _WIN32
        // A console that is the tool's alone was made for it when it was started from Explorer,
        // and closes with it: the report goes into a window instead, and the console is let go
        // at once, so that its empty window does not stay. No output at all is the same.
        const bool ownConsole = out_.Console() && ConsoleMadeForUs();
        if (ownConsole || out_.Missing()) {
            window_ = true;
            if (ownConsole) FreeConsole();
            out_.Let();
            err_.Let();
        }
#endif
    }

    bool InWindow() const { return window_; }

    // The report is kept until the body is done: it goes out whole, its UTF-8 read as one
    // text however it was written.
    void Out(std::string_view utf8) { report_ += utf8; }

    void Err(std::string_view utf8) {
        const std::string safe = Safe(utf8);
        if (window_) {
            shown_ += safe;
        } else {
            err_.Write(safe, charset_);
        }
    }

    // Data for standard output, kept until the report is written and written after it.
    void Data(std::string_view bytes) { data_ += bytes; }

    // Writes the report, then the data; the error of its channel, 0 when all was written.
    int Finish() {
        if (window_) return 0;
        out_.Write(Safe(report_), charset_);
        report_.clear();
        // On a terminal, data is read as text, and could act on it as the report could.
        if (out_.Terminal()) {
            out_.Write(Safe(data_), charset_);
        } else {
            out_.WriteBytes(data_);
        }
        data_.clear();
        return out_.Error();
    }

    // The text for the window: the report and the data, then the complaints; taken.
    std::string TakeShown() {
        std::string shown = Safe(report_ + data_);
        report_.clear();
        data_.clear();
        if (!shown.empty() && !shown_.empty() && shown.back() != '\n') shown += '\n';
        return shown + std::move(shown_);
    }

  private:
#ifndef _WIN32
    Channel in_;
#endif
    Channel out_;
    Channel err_;
    Charset charset_ = Charset::Utf8;
    bool window_ = false;
    std::string report_;  // as written, not yet made safe
    std::string data_;    // bytes to write as they are
    std::string shown_;   // the complaints, for the window
};

class ScreenStream : public Stream {
  public:
    ScreenStream(Screen& screen, bool error) : screen_(screen), error_(error) {}

  protected:
    void Write(std::string_view utf8) override {
        if (error_) {
            screen_.Err(utf8);
        } else {
            screen_.Out(utf8);
        }
    }

  private:
    Screen& screen_;
    bool error_;
};

class RunSession : public Session {
  public:
    RunSession(Screen& screen, std::vector<std::string> arguments, int& argc, char** argv)
        : screen_(screen),
          arguments_(std::move(arguments)),
          out_(screen, false),
          err_(screen, true),
          argc_(argc),
          argv_(argv) {}

    const std::vector<std::string>& Arguments() const override { return arguments_; }
    Stream& Out() override { return out_; }
    Stream& Err() override { return err_; }
    void Data(std::string_view bytes) override { screen_.Data(bytes); }
    bool InWindow() const override { return screen_.InWindow(); }

    void Offer(std::string label, Action action, Leave last, bool byDefault) override {
        if (!InWindow()) return;
        offers_.push_back({std::move(label), std::move(action), byDefault});
        leave_ = last;
    }

    // A choice offered, for the window.
    struct Offered {
        std::string Label;
        Action Run;
        bool Default = false;
    };
    // The offers made since the last call, and the words of the button that leaves; taken.
    std::vector<Offered> TakeOffers(Leave& last) {
        last = leave_;
        leave_ = Leave::Close;
        return std::exchange(offers_, {});
    }

    void StartToolkit() override {
        if (started_) return;
#ifndef _WIN32
        // Texts are measured in windows that are never shown: no display is needed.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform == nullptr || *platform == '\0') setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
        forms::Application->Initialize(argc_, argv_);
        started_ = true;
    }

  private:
    Screen& screen_;
    std::vector<std::string> arguments_;
    ScreenStream out_;
    ScreenStream err_;
    int& argc_;
    char** argv_;
    bool started_ = false;
    std::vector<Offered> offers_;
    Leave leave_ = Leave::Close;
};

// The runner's own options, before any "--": what they ask for.
enum class Asked { Nothing, Help, Version };

Asked AskedOf(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help") return Asked::Help;
#ifdef _WIN32
        if (argument == "/?") return Asked::Help;
#endif
        if (argument == "--version") return Asked::Version;
    }
    return Asked::Nothing;
}

}  // namespace

int Run(const Tool& tool, int argc, char** argv) {
    reserve.reset(new (std::nothrow) char[kReserveSize]);
    std::set_new_handler(NoteMemoryRunOut);
    Screen screen;
    int status = 2;
    std::optional<RunSession> session;
    const auto complain = [&](std::string_view what) {
        ScreenStream err(screen, true);
        err << tool.Name << ": " << what << "\n";
    };
    // Says what was thrown, other than a UsageError.
    const auto sayThrown = [&](const std::exception_ptr& thrown) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            reserve.reset();
            complain("не хватает памяти");
        } catch (const std::exception& error) {
            complain(error.what());
        } catch (...) {
            complain("неизвестная ошибка");
        }
    };
    // What a work that threw had offered is not offered.
    const auto dropOffers = [&] {
        Session::Leave last{};
        session->TakeOffers(last);
    };
    // Runs a body or a chosen action: its exit status, or that of what it threw, said.
    const auto guarded = [&](const std::function<int()>& work) {
        int thrown = 2;
        try {
            return work();
        } catch (const UsageError& error) {
            if (screen.InWindow()) {
                session->Err() << tool.Name << ": " << error.InWindow() << "\n\n"
                               << tool.WindowUsage;
            } else {
                session->Err() << tool.Name << ": " << error.what() << "\n\n" << tool.Usage;
            }
            thrown = 3;
        } catch (...) {
            sayThrown(std::current_exception());
        }
        dropOffers();
        return thrown;
    };
    try {
        session.emplace(screen, Arguments(argc, argv), argc, argv);
    } catch (...) {
        sayThrown(std::current_exception());
    }
    if (session) {
        status = guarded([&] {
            switch (AskedOf(session->Arguments())) {
                case Asked::Help:
                    session->Out() << tool.Usage;
                    return 0;
                case Asked::Version:
                    session->Out() << tool.Name << " " << tool.Version << "\n";
                    return 0;
                case Asked::Nothing:
                    break;
            }
            return tool.Body(*session);
        });
    }

    if (screen.InWindow()) {
        try {
            if (session) {
                session->StartToolkit();
                // Each choice taken runs, and its report shows in a box of its own.
                for (;;) {
                    Session::Leave last{};
                    std::vector<RunSession::Offered> offers = session->TakeOffers(last);
                    const forms::String shown = forms::String::FromUtf8(screen.TakeShown());
                    if (offers.empty()) {
                        forms::ShowText(shown);
                        break;
                    }
                    std::vector<forms::String> buttons;
                    buttons.reserve(offers.size() + 1);
                    std::transform(offers.begin(), offers.end(), std::back_inserter(buttons),
                                   [](const RunSession::Offered& offer) {
                                       return forms::String::FromUtf8(Safe(offer.Label));
                                   });
                    buttons.emplace_back(last == Session::Leave::Cancel ? "Отмена" : "Закрыть");
                    const auto chosen = std::find_if(
                        offers.begin(), offers.end(),
                        [](const RunSession::Offered& offer) { return offer.Default; });
                    const auto pressed = static_cast<std::size_t>(
                        forms::ShowText(shown, buttons, static_cast<int>(chosen - offers.begin())));
                    if (pressed >= offers.size()) break;
                    status = guarded([&] { return offers[pressed].Run(*session); });
                }
            }
        } catch (...) {
            status = 2;
        }
    }

    if (const int error = screen.Finish(); error != 0) {
        complain("отчёт не записан: " + WriteFailure(error));
        status = 2;
    }
    return status;
}

bool SplitCommandLine::Has(std::string_view option) const {
    return std::find(Options.begin(), Options.end(), option) != Options.end();
}

std::optional<std::string> SplitCommandLine::Value(std::string_view option) const {
    std::optional<std::string> value;
    for (const std::string& given : Options) {
        if (given.size() >= option.size() && given.compare(0, option.size(), option) == 0)
            value = given.substr(option.size());
    }
    return value;
}

SplitCommandLine SplitArguments(const Session& session,
                                std::initializer_list<std::string_view> known) {
    SplitCommandLine split;
    bool endOfOptions = false;
    for (const std::string& argument : session.Arguments()) {
        const auto takes = [&](std::string_view option) {
            return !option.empty() && option.back() == '=' &&
                   std::string_view(argument).substr(0, option.size()) == option;
        };
        if (!endOfOptions && std::any_of(known.begin(), known.end(), takes)) {
            split.Options.push_back(argument);
        } else if (!endOfOptions &&
                   std::find(known.begin(), known.end(), argument) != known.end()) {
            if (!split.Has(argument)) split.Options.push_back(argument);
        } else if (!endOfOptions && argument == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && argument.size() > 1 && argument[0] == '-') {
            throw UsageError("неизвестный параметр «" + Shown(argument) + "»",
                             "программе передано лишнее: если она запущена ярлыком, уберите в "
                             "его свойствах из поля «Объект» всё, что после имени программы");
        } else {
            split.Others.push_back(argument);
        }
    }
    return split;
}

}  // namespace tool
