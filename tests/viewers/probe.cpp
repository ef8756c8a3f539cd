/*
 * Lets a test process copy a viewer, start the copy and inspect its windows from outside. The path
 * runs from MakeCopy, which takes the viewer from Config().viewer_dir, through Process, which
 * starts the copy, to WaitWindow, whose handle the text, geometry and pixel readers take. Config()
 * is shared state and must be filled before MakeCopy or SaveScreenshot reads it. Waiting is done
 * by polling through WaitFor, and messages with pointers to private structures go through
 * SendWithRemoteBuffer, because the windows belong to another process.
 */
#include "probe.h"

#include "stb_write.h"

#include <commctrl.h>

#include <thread>

namespace quill::probe {

Settings& Config() {
    static Settings settings;
    return settings;
}

// "/work/x" first becomes "Z:/work/x", then "Z:\work\x". A path that already has a drive only gets
// its slashes turned, and an empty one stays empty.
std::wstring WindowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (auto& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

namespace {

// Works depth first, because RemoveDirectoryW takes only an empty directory. Failures are passed
// over, so a file still in use leaves its folder behind.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // The search also reports the folder itself and its parent; following them would
            // recurse without end or leave the tree.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        // An open search keeps the directory in use, so it has to end before the removal below.
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

// Call this straight after the failing function, before another API call replaces the thread's
// last error.
std::string LastError(const char* what) {
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    static int counter = 0;
    for (;;) {
        // The process id keeps test runs going on at the same time apart, and the counter keeps
        // the folders within one run apart.
        path_ = std::wstring(base) + L"quill-viewers-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        // Only a name already taken is worth another number; repeating after a different error
        // could loop forever.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool MakeCopy(const std::wstring& viewer, const std::wstring& target, const std::vector<Plant>& plants,
              std::string* error, bool keep_existing) {
    const auto cut = target.find_last_of(L'\\');
    // Creates just the last folder level. The result is ignored because the folder usually exists
    // already, and a real problem shows up in CopyFileW.
    if (cut != std::wstring::npos) CreateDirectoryW(target.substr(0, cut).c_str(), nullptr);
    const std::wstring source = Config().viewer_dir + L"\\" + viewer;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
        *error = LastError("CopyFileW") + " for " + Narrow(source);
        return false;
    }
    if (plants.empty() && keep_existing) return true;
    // TRUE as the second argument makes the update start from an empty resource set, so the file
    // is rewritten even when plants is empty.
    HANDLE update = BeginUpdateResourceW(target.c_str(), keep_existing ? FALSE : TRUE);
    if (!update) {
        *error = LastError("BeginUpdateResourceW");
        return false;
    }
    // The updates gather under the handle and reach the file when EndUpdateResourceW is called
    // with FALSE.
    for (const Plant& p : plants) {
        void* data = const_cast<char*>(p.bytes.data());
        const DWORD size = static_cast<DWORD>(p.bytes.size());
        if (!UpdateResourceW(update, MAKEINTRESOURCEW(10), p.name.c_str(), p.language, data, size)) {
            *error = LastError("UpdateResourceW") + " for " + Narrow(p.name);
            // TRUE discards what was gathered. The error text is built before this call, which
            // could change the last error.
            EndUpdateResourceW(update, TRUE);
            return false;
        }
    }
    if (!EndUpdateResourceW(update, FALSE)) {
        *error = LastError("EndUpdateResourceW");
        return false;
    }
    return true;
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout. The
// wait can overrun by about one step plus the time the condition itself takes.
bool WaitFor(const std::function<bool()>& condition, Millis timeout, Millis step) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(step);
    }
}

Process::Process(const std::wstring& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The quotes keep a path with spaces together as one argument. The string is a modifiable
    // local because CreateProcessW may write into its command line buffer.
    std::wstring command = L"\"" + exe + L"\"";
    const auto cut = exe.find_last_of(L'\\');
    const std::wstring dir = cut == std::wstring::npos ? std::wstring() : exe.substr(0, cut);
    // Under Wine a copy just written could once not be started at the first
    // try, in a full test run: a few more tries before giving up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // No pause before the first try, then 200 ms before each of the other four, so a failing
        // start adds 800 ms of waiting.
        if (attempt) Sleep(200);
        if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           dir.empty() ? nullptr : dir.c_str(), &startup, &info_)) {
            error_ = 0;
            return;
        }
        error_ = GetLastError();
        // Cleared so that started() stays false and the destructor has no handles to close.
        info_ = {};
    }
}

Process::~Process() {
    if (!info_.hProcess) return;
    // A zero wait merely asks whether the program is still running.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        // Hidden windows are included. The message is posted, not sent, so a program that no
        // longer answers cannot block the test here.
        for (HWND w : Windows(nullptr, false)) PostMessageW(w, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info_.hProcess, 3000) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            // Termination finishes asynchronously; waiting for it lets the exe file be released
            // before its folder is deleted.
            WaitForSingleObject(info_.hProcess, 3000);
        }
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Process::WaitExit(Millis timeout) const {
    return WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

namespace {

struct WindowSearch {
    DWORD pid;
    const wchar_t* class_name;
    bool visible_only;
    std::vector<HWND> found;
};

// Returns TRUE on each path, since FALSE would stop EnumWindows before later windows are seen. The
// class name must match exactly here, including case, whereas Children ignores case.
BOOL CALLBACK CollectWindow(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid) return TRUE;
    if (s->visible_only && !IsWindowVisible(w)) return TRUE;
    if (s->class_name && ClassOf(w) != s->class_name) return TRUE;
    s->found.push_back(w);
    return TRUE;
}

}  // namespace

std::vector<HWND> Process::Windows(const wchar_t* class_name, bool visible_only) const {
    WindowSearch search{info_.dwProcessId, class_name, visible_only, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Process::WaitWindow(const wchar_t* class_name, bool visible_only, Millis timeout) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
            const auto windows = Windows(class_name, visible_only);
            // With several matches the first one EnumWindows reports is taken.
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeout);
    return found;
}

std::wstring Text(HWND window) {
    DWORD_PTR length = 0;
    // The timeout keeps a hung viewer from hanging the test: after at most 2 seconds the text
    // counts as empty.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer, hence one
    // extra character here and the cut to `copied` below. The system carries this message's text
    // across processes, so no remote buffer is needed.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256];
    const int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::vector<HWND> Children(HWND parent, const wchar_t* class_name) {
    std::vector<HWND> all;
    // Walks direct children only; grandchildren are not visited.
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!class_name || _wcsicmp(ClassOf(w).c_str(), class_name) == 0) all.push_back(w);
    }
    return all;
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
    for (HWND w : Children(parent)) {
        if (Text(w) == text) return w;
    }
    return nullptr;
}

bool IsShown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

RECT ClientRectIn(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, so both corners are converted in one call; the null source
    // window stands for the screen.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

PlainBox WaitPlainBox(const Process& process, Millis timeout) {
    PlainBox box;
    box.hwnd = process.WaitWindow(L"#32770", true, timeout);
    if (!box.hwnd) return box;
    box.caption = Text(box.hwnd);
    for (HWND w : Children(box.hwnd, L"Static")) {
        const std::wstring t = Text(w);
        // A static without text, such as one holding an icon, is passed over; of several with text
        // the last one wins.
        if (!t.empty()) box.text = t;
    }
    return box;
}

// The system does not translate pointers in control messages from WM_USER up, so an address of
// ours would mean nothing in the target. The buffer is copied in whole, which lets fields such as
// cbSize arrive, and copied back into the same place. A result of 0 can be the control's answer or
// a failure.
LRESULT SendWithRemoteBuffer(HWND window, UINT message, WPARAM wparam, LPARAM lparam, void* buffer,
                             std::size_t size, bool pointer_in_wparam) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 0;
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    LRESULT result = 0;
    if (remote) {
        WriteProcessMemory(process, remote, buffer, size, nullptr);
        if (pointer_in_wparam) {
            wparam = reinterpret_cast<WPARAM>(remote);
        } else {
            lparam = reinterpret_cast<LPARAM>(remote);
        }
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, 2000, &answer);
        result = static_cast<LRESULT>(answer);
        ReadProcessMemory(process, remote, buffer, size, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return result;
}

std::wstring StatusSimpleText(HWND status_bar) {
    wchar_t buffer[2048] = {};
    // In simple mode the simple panel is part 0 for the getters (comctl32 refuses 255 here).
    SendWithRemoteBuffer(status_bar, SB_GETTEXTW, 0, 0, buffer, sizeof(buffer));
    buffer[2047] = 0;
    return buffer;
}

std::vector<unsigned> CapturePixels(HWND window, bool client_only, int* width, int* height) {
    RECT r{};
    if (client_only) {
        GetClientRect(window, &r);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(window, &r);
    }
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    *width = w;
    *height = h;
    std::vector<unsigned> pixels;
    if (w <= 0 || h <= 0) return pixels;
    // Copying from the screen means that a window lying on top is captured too, so the target has
    // to be uncovered.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, the order callers index by. At 32
    // bits a pixel the rows need no padding, so the bits can be copied as one block.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch drawing; the flush makes sure the copy is done before the bits are read
    // directly.
    GdiFlush();
    const auto* p = static_cast<const unsigned*>(bits);
    pixels.assign(p, p + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The fourth byte of such a pixel is unspecified; clearing it allows comparison with plain
    // 0xRRGGBB values.
    for (auto& px : pixels) px &= 0x00FFFFFFu;
    // A bitmap cannot be deleted while selected, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void SaveScreenshot(HWND window, const std::string& name) {
    const std::wstring& dir = Config().screenshot_dir;
    if (dir.empty()) return;
    // Starting at index 3 skips the root: for "Z:\work\shots" the loop creates "Z:\work", and the
    // call after it creates the full path.
    for (std::size_t i = dir.find(L'\\', 3); i != std::wstring::npos; i = dir.find(L'\\', i + 1)) {
        CreateDirectoryW(dir.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(dir.c_str(), nullptr);
    int w = 0, h = 0;
    const auto pixels = CapturePixels(window, false, &w, &h);
    if (pixels.empty()) return;
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (unsigned px : pixels) {
        rgb.push_back(static_cast<unsigned char>(px >> 16));
        rgb.push_back(static_cast<unsigned char>(px >> 8));
        rgb.push_back(static_cast<unsigned char>(px));
    }
    const std::string path = Narrow(Config().screenshot_dir) + "\\" + name + ".png";
    WritePng(path.c_str(), w, h, rgb.data());
}

int CountColour(const std::vector<unsigned>& pixels, int width, int top, int bottom, unsigned rgb) {
    int count = 0;
    // A width of 0 gives 0 rows instead of a division by zero. Rows outside the capture are
    // skipped: top -5 starts at 0, and a bottom past the end stops at the last row.
    const int rows = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
    for (int y = top < 0 ? 0 : top; y < bottom && y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<std::size_t>(y) * width + x] == rgb) ++count;
        }
    }
    return count;
}

namespace {

void SetLogPixels(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
}

}  // namespace

// Create this before the Process it is meant for. Two must not overlap, since the first to go puts
// 96 back for both.
ScreenDpi::ScreenDpi(DWORD dpi) { SetLogPixels(dpi); }
ScreenDpi::~ScreenDpi() { SetLogPixels(96); }

// Focus is kept per input queue, so GetFocus in the test's own thread would not see it. Null also
// comes back when the query fails.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

bool SetClipboardText(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (memory) {
        memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // After a successful SetClipboardData the system owns the memory, so it is freed here only
        // on failure.
        if (!ok) GlobalFree(memory);
    }
    CloseClipboard();
    return ok;
}

std::wstring ClipboardText() {
    std::wstring text;
    // A marker instead of an empty string, so that a clipboard held by another program is not
    // mistaken for an empty one.
    if (!OpenClipboard(nullptr)) return L"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace quill::probe
