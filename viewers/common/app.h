// What both viewers take from the running program: its file, its title,
// its main window, a random source, and owned GDI handles.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quill::viewers {

// Full path of the running program file (the application's ExeName).
std::wstring ExePath();

// The part of `path` after the last "\", "/" or drive colon, extension included.
std::wstring FileNameOf(std::wstring_view path);

// The application title: what SetApplicationTitle set, else the program
// file's name without its extension. Captions the not-found messages.
std::wstring ApplicationTitle();
void SetApplicationTitle(std::wstring title);

// The program's main window, the owner of its message boxes; may be null.
HWND ApplicationMainWindow();
void SetApplicationMainWindow(HWND window);

// A uniform integer in 0 .. n-1 for n >= 1, and 0 for n <= 0. Seeded once
// from the high-resolution clock on first use, never reseeded.
int Random(int n);

// The decimal digits of n ("%d" without the C library's printf).
std::wstring Decimal(std::size_t n);

// Converts between the program's UTF-16 text and the portable decoder's.
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);

// Owns one GDI object (font, brush, bitmap, pen) and deletes it.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    ~GdiObject() { reset(); }
    Handle get() const { return handle_; }
    void reset() {
        if (handle_) DeleteObject(handle_);
        handle_ = nullptr;
    }

private:
    Handle handle_ = nullptr;
};

// A font by face name and character height in pixels (the height without
// internal leading, as "8 pt = 11 pixels" at 96 dpi).
GdiObject<HFONT> CreatePixelFont(const wchar_t* face, int char_height, bool bold);

// Registers the main form's window class "TForm1": `proc`, the program's
// icon (resource 1) in both sizes, the arrow cursor and the system colour
// `background` (a COLOR_ index). Returns the class name, or null on failure.
const wchar_t* RegisterFormClass(HINSTANCE instance, WNDPROC proc, int background);

// Sizes a top-level window so that its client area is width x height
// (menu included), but no larger than the work area of the primary
// monitor, and centres it there.
void CentreOnDesktop(HWND window, int client_width, int client_height);

// The dots per inch `window` is shown at (the screen's when it is null):
// GetDpiForWindow where the system has it (Windows 10), else the screen's
// LOGPIXELSY (Windows 7 and 8).
UINT DpiOf(HWND window);

// Gives `window`'s own vertical scroll bar the range 0 .. needed - 1 and the
// page `page`, and `scroll` the position it then has. True when neither that
// position nor the client width (`client_width` before) changed; else the
// caller lays out again (a bar that came or went changed the width).
bool SettleScrollBar(HWND window, int needed, int page, int& scroll, int client_width);

// Moves `window`'s own vertical scroll bar to `position` (kept within its
// range) and `scroll` with it; true when that moved it.
bool MoveScrollBar(HWND window, int position, int& scroll);

// The position a WM_VSCROLL request (its wParam) asks of `window`'s own
// vertical scroll bar: `line` pixels for a line, the bar's page for a page.
int ScrollRequest(HWND window, WPARAM request, int line);

// A design size in pixels at 96 dpi, in pixels at `dpi` (rounded), so that
// at 96 dpi every window stays as designed.
inline int Scaled(int design, UINT dpi) { return MulDiv(design, static_cast<int>(dpi), 96); }

}  // namespace quill::viewers
