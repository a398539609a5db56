// The yardstick of start-up on Windows: what matchtest.exe does before its window shows,
// written plainly on the system's own. It reads the three files of the test from the current
// folder (Windows-1251) and shows task 1 in the main window's twelve controls (the window
// "Form1", the question and the five items in six static texts, a push button, five drop-down
// combo boxes with the task's two options), in the same font, built with the same compiler and
// flags as matchtest.exe. Nothing else: no icon, no accessibility, no hooks, no scroll bars
// (the program's form has none while its controls fit), and the plainest message loop. It is
// built twice (bench/CMakeLists.txt): bare_win32 with the programs' manifest, as matchtest.exe
// (the common controls of version 6 make its buttons, texts and lists), and
// bare_win32_no_manifest without it (the system's classic controls).

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The first `count` lines of the Windows-1251 file `name`, without their line breaks; fewer
// if it has fewer or cannot be read.
std::vector<std::wstring> FirstLines(const wchar_t* name, std::size_t count) {
    std::vector<std::wstring> lines;
    const HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    std::size_t at = 0;
    while (lines.size() < count && at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::size_t length = end - at;
        if (length > 0 && bytes[at + length - 1] == '\r') --length;
        std::wstring line(length, L'\0');
        if (length > 0) {
            line.resize(static_cast<std::size_t>(
                MultiByteToWideChar(1251, 0, bytes.data() + at, static_cast<int>(length),
                                    line.data(), static_cast<int>(length))));
        }
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

struct Child {
    const wchar_t* cls;
    DWORD style;
    int left, top, width, height;
};

}  // namespace

int main() {
    const std::vector<std::wstring> question = FirstLines(L"Вопросы.txt", 1);
    const std::vector<std::wstring> items = FirstLines(L"таблица.txt", 5);
    const std::vector<std::wstring> options = FirstLines(L"варианты.txt", 2);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"BareForm";
    RegisterClassW(&wc);
    const HWND form = CreateWindowExW(0, L"BareForm", L"Form1", WS_OVERLAPPEDWINDOW, 192, 125, 928,
                                      480, nullptr, nullptr, instance, nullptr);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    const DWORD label = SS_LEFT;
    const DWORD combo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    const Child children[] = {
        {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 720, 384, 75, 25},
        {L"STATIC", label, 40, 32, 841, 49},
        {L"STATIC", label, 64, 88, 401, 41},
        {L"STATIC", label, 64, 144, 401, 33},
        {L"STATIC", label, 64, 192, 401, 41},
        {L"STATIC", label, 64, 248, 401, 41},
        {L"STATIC", label, 64, 304, 401, 41},
        {L"COMBOBOX", combo, 496, 96, 145, 141},
        {L"COMBOBOX", combo, 496, 152, 145, 141},
        {L"COMBOBOX", combo, 496, 200, 145, 141},
        {L"COMBOBOX", combo, 496, 256, 145, 141},
        {L"COMBOBOX", combo, 496, 304, 145, 141},
    };
    int id = 100;
    std::size_t item = 0;
    for (const Child& c : children) {
        const wchar_t* text = L"";
        if (id == 100) {
            text = L"Далее";
        } else if (id == 101) {
            if (!question.empty()) text = question[0].c_str();
        } else if (c.cls[0] == L'S' && item < items.size()) {
            text = items[item++].c_str();
        }
        const HWND hwnd = CreateWindowExW(
            0, c.cls, text, WS_CHILD | WS_VISIBLE | c.style, c.left, c.top, c.width, c.height, form,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (c.cls[0] == L'C') {
            for (const std::wstring& option : options)
                SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.c_str()));
        }
    }
    ShowWindow(form, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
