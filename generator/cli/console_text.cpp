#include "console_text.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <string>
#endif

namespace quill {

#ifdef _WIN32
namespace {

// The console `f` writes to, or null when it goes to a file or pipe.
HANDLE ConsoleOf(std::FILE* f) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace
#endif

void WriteText(std::FILE* f, std::string_view utf8) {
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(f)) {
        std::fflush(f);
        const std::wstring wide = Wide(utf8);
        // A console takes at most some 64 KB per call on older Windows.
        for (std::size_t at = 0; at < wide.size();) {
            const auto part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            DWORD written = 0;
            if (!WriteConsoleW(console, wide.data() + at, part, &written, nullptr) || written == 0) break;
            at += written;
        }
        return;
    }
#endif
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fflush(f);
}

}  // namespace quill
