// The test side of the viewer tests: a Windows program of ours that copies a
// viewer, plants resources into the copy with the system's own resource
// update functions, starts it and reads what its windows show.
#pragma once

#include "support/send_input.h"
#include "support/wide_text.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quill::probe {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Set from the command line by main(): where the viewers and screenshots are.
struct Settings {
    std::wstring viewer_dir;      // holds task.exe and chainlink.exe
    std::wstring screenshot_dir;  // PNGs of the windows go here; empty: none
    std::wstring exercise_dir;    // a whole exercise made by the generator; empty: none
    std::wstring answers_script;  // what to type into its task program (answer_check_wine.py); empty: none
};
Settings& Config();

// A Unix path as Wine passes it on ("/work/x") made a Windows path ("Z:\work\x").
std::wstring WindowsPath(std::wstring path);
using test::Narrow;
using test::Widen;

// A fresh folder, removed with its contents afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// One resource for a copy: RT_RCDATA `name` in `language` gets `bytes`.
struct Plant {
    std::wstring name;
    std::string bytes;
    WORD language = 1049;
};

// Copies `viewer` ("task.exe", "chainlink.exe") to `target` (creating its
// folder) and applies `plants` with BeginUpdateResourceW / UpdateResourceW /
// EndUpdateResourceW. Without `keep_existing` the copy's resources are
// dropped first (a damaged copy; Wine cannot delete single entries).
// Returns false (and says why) when a step fails.
bool MakeCopy(const std::wstring& viewer, const std::wstring& target, const std::vector<Plant>& plants,
              std::string* error, bool keep_existing = true);

// Waits until `condition` holds or `timeout` passes; true when it held.
bool WaitFor(const std::function<bool()>& condition, Millis timeout, Millis step = 25ms);

// A started program; ended (closed, then killed) when this goes away.
class Process {
public:
    explicit Process(const std::wstring& exe);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return info_.hProcess != nullptr; }
    DWORD error() const { return error_; }  // CreateProcessW's last error when not started
    DWORD id() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    // True when the program ended within `timeout`.
    bool WaitExit(Millis timeout) const;
    // Its top-level windows of `class_name` (any class when null), visible only when asked.
    std::vector<HWND> Windows(const wchar_t* class_name, bool visible_only) const;
    // Waits for one such window; null when none came within `timeout`.
    HWND WaitWindow(const wchar_t* class_name, bool visible_only, Millis timeout) const;

private:
    PROCESS_INFORMATION info_{};
    DWORD error_ = 0;
};

// Window reading. Text via WM_GETTEXT; children in Z order (creation order).
std::wstring Text(HWND window);
std::wstring ClassOf(HWND window);
std::vector<HWND> Children(HWND parent, const wchar_t* class_name = nullptr);
HWND ChildWithText(HWND parent, const std::wstring& text);
bool IsShown(HWND window);  // its own WS_VISIBLE style, whatever its parent's
RECT ClientRectIn(HWND child, HWND parent);  // child's window rect in parent's client coordinates
SIZE ClientSize(HWND window);

// The message box of the platform (#32770) that `process` shows, with its
// caption and the text of its static control; null when none appears.
struct PlainBox {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
};
PlainBox WaitPlainBox(const Process& process, Millis timeout);

// Calls a message on `window` whose arguments point into the target
// process: `size` bytes are allocated there, filled from `in` (if any),
// passed as the pointer argument (lParam, or wParam when `pointer_in_wparam`),
// and copied back to `out` afterwards.
LRESULT SendWithRemoteBuffer(HWND window, UINT message, WPARAM wparam, LPARAM lparam, void* buffer,
                             std::size_t size, bool pointer_in_wparam = false);

// The text of a status bar's simple panel (SB_GETTEXTW through the target's memory).
std::wstring StatusSimpleText(HWND status_bar);

// Pixels of a window as the screen shows it, row-major from the top left,
// as 0x00RRGGBB; `width` and `height` receive the size.
std::vector<unsigned> CapturePixels(HWND window, bool client_only, int* width, int* height);
// Saves a window as the screen shows it to Config().screenshot_dir/name.png.
void SaveScreenshot(HWND window, const std::string& name);

// Counts pixels of exactly `rgb` (0xRRGGBB) in rows [top, bottom) of a capture.
int CountColour(const std::vector<unsigned>& pixels, int width, int top, int bottom, unsigned rgb);

// Wine's screen scaling for the programs started while this lives (each
// reads it as it starts): HKCU\Control Panel\Desktop LogPixels, set back
// to 96 afterwards.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi);
    ~ScreenDpi();
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
};

// The control that has the keyboard focus in `window`'s thread.
HWND FocusOf(HWND window);

// Keys and clicks for the foreground window.
using test::ClickAt;
using test::PressKeys;
using test::TypeText;

// Clipboard text (CF_UNICODETEXT), and setting it.
bool SetClipboardText(const std::wstring& text);
std::wstring ClipboardText();

}  // namespace quill::probe
