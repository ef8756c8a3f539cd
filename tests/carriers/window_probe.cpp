// window_probe PROGRAM: starts a Windows program, waits (at most 30 s) for its
// first visible top-level window, prints what the window shows, closes it.
// Output, UTF-8, one line each: "caption|<caption>", then per child
// control "<class>|<visible 0/1>|<text>" with CR and LF in texts shown as
// "\r" and "\n". Exit status 0 when a window was found and read.
#include "support/wide_text.h"

#include <windows.h>

#include <string>

namespace {

using quill::test::Narrow;

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

std::wstring TextOf(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    std::wstring shown;
    for (wchar_t c : text) shown += c == L'\r' ? std::wstring(L"\\r") : c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
    return shown;
}

std::string g_out;

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
    wchar_t class_name[128] = {};
    GetClassNameW(window, class_name, 128);
    g_out += Narrow(class_name) + "|" + (IsWindowVisible(window) ? "1" : "0") + "|" + Narrow(TextOf(window)) + "\n";
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return 3;
    WaitForInputIdle(info.hProcess, 10000);
    Search search{info.dwProcessId, nullptr};
    for (int i = 0; i < 300 && !search.found; ++i) {
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(100);
    }
    int status = 4;
    if (search.found) {
        Sleep(300);  // let the window fill itself in
        g_out = "caption|" + Narrow(TextOf(search.found)) + "\n";
        EnumChildWindows(search.found, PrintChild, 0);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), g_out.data(), static_cast<DWORD>(g_out.size()), &written, nullptr);
        PostMessageW(search.found, WM_CLOSE, 0, 0);
        status = 0;
    }
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return status;
}
