// The yardstick of start-up on Windows: the main window's twelve controls written plainly on
// the system's own (the window, six static texts, a push button and five drop-down combo
// boxes with the sample's first two options), in the same font, built with the same compiler
// and flags as matchtest.exe. Nothing else: no icon, no accessibility, no hooks.

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Child {
    const wchar_t* cls;
    const wchar_t* text;
    DWORD style;
    int left, top, width, height;
};

}  // namespace

int main() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"BareForm";
    RegisterClassW(&wc);
    const HWND form =
        CreateWindowExW(0, L"BareForm", L"Form1", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                        192, 125, 928, 480, nullptr, nullptr, instance, nullptr);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    const DWORD label = SS_LEFT;
    const DWORD combo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    const Child children[] = {
        {L"BUTTON", L"Далее", BS_PUSHBUTTON | WS_TABSTOP, 720, 384, 75, 25},
        {L"STATIC", L"Вопрос", label, 40, 32, 841, 49},
        {L"STATIC", L"А", label, 64, 88, 401, 41},
        {L"STATIC", L"Б", label, 64, 144, 401, 33},
        {L"STATIC", L"В", label, 64, 192, 401, 41},
        {L"STATIC", L"Г", label, 64, 248, 401, 41},
        {L"STATIC", L"Д", label, 64, 304, 401, 41},
        {L"COMBOBOX", L"", combo, 496, 96, 145, 141},
        {L"COMBOBOX", L"", combo, 496, 152, 145, 141},
        {L"COMBOBOX", L"", combo, 496, 200, 145, 141},
        {L"COMBOBOX", L"", combo, 496, 256, 145, 141},
        {L"COMBOBOX", L"", combo, 496, 304, 145, 141},
    };
    int id = 100;
    for (const Child& c : children) {
        const HWND hwnd = CreateWindowExW(
            0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.left, c.top, c.width, c.height,
            form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (c.cls[0] == L'C') {
            SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"несовершенный вид"));
            SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"совершенный вид"));
        }
    }
    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
