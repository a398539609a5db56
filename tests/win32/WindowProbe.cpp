// Reads another program's window as the end-to-end test needs it, through the system's own
// window messages: `window_probe TITLE [SECONDS]` waits up to SECONDS (default 10) for a
// visible top-level window titled TITLE and prints, in UTF-8, one line for the window and one
// per child:
//   window <left> <top> <width> <height> <title>
//   <class> <left> <top> <width> <height> <enabled 0|1> <focused 0|1> <text>
// where a combo box's line goes on with " | <selected index> | <entry> | <entry> ...".
// Line feeds in texts are printed as "\n". Exit code 1 when no such window appeared.
// A window of no size is never the one found: the user cannot see it.
//
// `window_probe --taskbar TITLE [SECONDS]` prints instead how the window sits in the window
// tree and what the taskbar makes of its program:
//   owner <title of its owner, or "-" when it has none>
//   exstyle <its extended style, hexadecimal>
//   taskbar <title>      one line per window of its process that has a taskbar button
//                        (visible, top-level, and unowned and no tool window, or marked
//                        WS_EX_APPWINDOW)
//
// `window_probe --hold FILE` holds FILE open as an editor does (others may read and write it,
// not rename or delete it), prints "held" once it does, and lets it go when its standard input
// ends. Exit code 1 when FILE does not open.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    std::string escaped;
    for (const char c : out) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c != '\r') {
            escaped += c;
        }
    }
    return escaped;
}

std::wstring Text(HWND hwnd) {
    wchar_t buffer[16384] = {};
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 16384, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return buffer;
}

std::wstring FromArgument(const char* argument) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, argument, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, argument, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

// A window's title as the system keeps it: for another process's window GetWindowText sends
// no message, so a window whose thread hangs or is gone cannot stall the search.
std::wstring Title(HWND hwnd) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    RECT box{};
    GetWindowRect(hwnd, &box);
    if (IsWindowVisible(hwnd) && !IsRectEmpty(&box) && Title(hwnd) == search->title) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

void PrintChild(HWND child, HWND focus) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    RECT box{};
    GetWindowRect(child, &box);
    const bool focused = focus != nullptr && (focus == child || IsChild(child, focus));
    std::string line = Utf8(name) + " " + std::to_string(box.left) + " " + std::to_string(box.top) +
                       " " + std::to_string(box.right - box.left) + " " +
                       std::to_string(box.bottom - box.top) + " " +
                       (IsWindowEnabled(child) ? "1" : "0") + " " + (focused ? "1" : "0") + " " +
                       Utf8(Text(child));
    if (lstrcmpiW(name, L"ComboBox") == 0) {
        const auto count = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
        line += " | " + std::to_string(static_cast<int>(SendMessageW(child, CB_GETCURSEL, 0, 0)));
        for (int i = 0; i < count; ++i) {
            wchar_t entry[4096] = {};
            SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(entry));
            line += " | " + Utf8(entry);
        }
    }
    std::printf("%s\n", line.c_str());
}

struct Taskbar {
    DWORD process = 0;
    std::vector<std::wstring> titles;
};

BOOL CALLBACK FindTaskbarButtons(HWND hwnd, LPARAM data) {
    auto* taskbar = reinterpret_cast<Taskbar*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != taskbar->process || !IsWindowVisible(hwnd)) return TRUE;
    const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    const bool unowned = GetWindow(hwnd, GW_OWNER) == nullptr;
    if ((ex & WS_EX_APPWINDOW) != 0 || (unowned && (ex & WS_EX_TOOLWINDOW) == 0)) {
        taskbar->titles.push_back(Title(hwnd));
    }
    return TRUE;
}

void PrintTree(HWND window) {
    const HWND owner = GetWindow(window, GW_OWNER);
    std::printf("owner %s\n", owner != nullptr ? Utf8(Title(owner)).c_str() : "-");
    std::printf("exstyle %08lx\n",
                static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    Taskbar taskbar;
    GetWindowThreadProcessId(window, &taskbar.process);
    EnumWindows(FindTaskbarButtons, reinterpret_cast<LPARAM>(&taskbar));
    for (const std::wstring& title : taskbar.titles)
        std::printf("taskbar %s\n", Utf8(title).c_str());
}

// The file named by the command line's second argument, in any script.
int Hold() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count < 3) return 2;
    // Under Wine the first program to use the desktop starts the process that keeps it, which
    // takes that program's standard handles with it: made now, by this program, so that a
    // program run while the file is held does not, and its output ends when it does.
    GetDesktopWindow();
    const HANDLE file = CreateFileW(wide[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(wide);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read != 0) {
    }
    CloseHandle(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--hold") return Hold();
    const bool tree = argc > 1 && std::string(argv[1]) == "--taskbar";
    if (tree) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_probe TITLE [SECONDS]\n");
        return 2;
    }
    Search search{FromArgument(argv[1])};
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    do {
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(50);
    } while (search.found == nullptr && GetTickCount64() < deadline);
    if (search.found == nullptr) return 1;
    if (tree) {
        PrintTree(search.found);
        std::fflush(stdout);
        return 0;
    }

    RECT outer{};
    GetWindowRect(search.found, &outer);
    std::printf("window %ld %ld %ld %ld %s\n", outer.left, outer.top, outer.right - outer.left,
                outer.bottom - outer.top, Utf8(search.title).c_str());
    const HWND focus = FocusOf(search.found);
    for (HWND child = GetWindow(search.found, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        PrintChild(child, focus);
    }
    std::fflush(stdout);
    return 0;
}
