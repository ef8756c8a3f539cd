#include "common/app.h"

#include <cstdint>

namespace quill::viewers {
namespace {

std::wstring g_title;
HWND g_main_window = nullptr;

}  // namespace

std::wstring ExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: long paths exceed MAX_PATH
    }
}

std::wstring FileNameOf(std::wstring_view path) {
    const auto cut = path.find_last_of(L"\\/:");
    return std::wstring(cut == std::wstring_view::npos ? path : path.substr(cut + 1));
}

std::wstring ApplicationTitle() {
    if (!g_title.empty()) return g_title;
    std::wstring name = FileNameOf(ExePath());
    const auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name;
}

void SetApplicationTitle(std::wstring title) { g_title = std::move(title); }

HWND ApplicationMainWindow() { return g_main_window; }

void SetApplicationMainWindow(HWND window) { g_main_window = window; }

int Random(int n) {
    // splitmix64: small, and good enough for picking one of three colours.
    static std::uint64_t state = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<std::uint64_t>(now.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
    }();
    if (n <= 0) return 0;
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<std::uint64_t>(n));
}

std::wstring Decimal(std::size_t n) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

bool SettleScrollBar(HWND window, int needed, int page, int& scroll, int client_width) {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, needed - 1, static_cast<UINT>(page > 0 ? page : 0),
                  scroll, 0};
    SetScrollInfo(window, SB_VERT, &si, TRUE);
    si.fMask = SIF_POS;
    GetScrollInfo(window, SB_VERT, &si);
    RECT after;
    GetClientRect(window, &after);
    const bool settled = si.nPos == scroll && after.right == client_width;
    scroll = si.nPos;
    return settled;
}

bool MoveScrollBar(HWND window, int position, int& scroll) {
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(window, SB_VERT, &si, TRUE);
    GetScrollInfo(window, SB_VERT, &si);
    if (si.nPos == scroll) return false;
    scroll = si.nPos;
    return true;
}

int ScrollRequest(HWND window, WPARAM request, int line) {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, SB_VERT, &si);
    const int page = static_cast<int>(si.nPage);
    switch (LOWORD(request)) {
    case SB_LINEUP: return si.nPos - line;
    case SB_LINEDOWN: return si.nPos + line;
    case SB_PAGEUP: return si.nPos - page;
    case SB_PAGEDOWN: return si.nPos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return si.nTrackPos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return si.nMax;
    default: return si.nPos;
    }
}

std::wstring ToWide(std::u16string_view text) {
    std::wstring out(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<wchar_t>(text[i]);
    return out;
}

std::u16string FromWide(std::wstring_view text) {
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>(text[i]);
    return out;
}

GdiObject<HFONT> CreatePixelFont(const wchar_t* face, int char_height, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = -char_height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return GdiObject<HFONT>(CreateFontIndirectW(&lf));
}

const wchar_t* RegisterFormClass(HINSTANCE instance, WNDPROC proc, int background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    wc.lpszClassName = L"TForm1";
    return RegisterClassExW(&wc) ? wc.lpszClassName : nullptr;
}

void CentreOnDesktop(HWND window, int client_width, int client_height) {
    RECT r{0, 0, client_width, client_height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectEx(&r, style, GetMenu(window) != nullptr, ex_style);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left < work.right - work.left ? r.right - r.left : work.right - work.left;
    const int h = r.bottom - r.top < work.bottom - work.top ? r.bottom - r.top : work.bottom - work.top;
    const int x = work.left + (work.right - work.left - w) / 2;
    const int y = work.top + (work.bottom - work.top - h) / 2;
    SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT DpiOf(HWND window) {
    // Looked up at run time: Windows 7 and 8 have no GetDpiForWindow.
    using GetDpiForWindowProc = UINT(WINAPI*)(HWND);
    static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get_dpi_for_window && window) {
        if (const UINT dpi = get_dpi_for_window(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace quill::viewers
