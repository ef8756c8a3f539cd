// MessageOK: the viewers' timed message box (window class TMessageOKForm).
//
// A 343 x 117 modal box, white above a grey button strip: a 48 x 48 speech
// bubble on the left, the word-wrapped message right of it, and an OK button
// with a check mark. It closes by itself when its countdown runs out. Sizes
// are at 96 dpi; the box is scaled to the screen of its owner, and a message
// too tall for it at that screen's font makes it taller.
#pragma once

#include <windows.h>

#include <string>

namespace quill::viewers {

// The box's window class, so other programs can find an open box.
inline constexpr const wchar_t kMessageOKClass[] = L"TMessageOKForm";

// Shows the box modally over `owner` (disabled meanwhile; the box is
// centred on it, or on the desktop when it is null) and returns when it
// has closed: 1 when OK was pressed (click, Enter or Space), 2 when the
// countdown or the title bar's close button ended it. The countdown starts
// at `seconds` and a timer ticks every 1000 ms: a tick finding it above 0
// decrements it, the first tick finding it at 0 or below closes the box, so
// N seconds close it on the (N + 1)-th tick. The window is destroyed before
// returning; a WM_QUIT that arrives meanwhile ends the box (result 2) and is
// posted again for the caller's loop.
int MessageOK(const std::wstring& caption, const std::wstring& message, int seconds,
              HWND owner = nullptr);

}  // namespace quill::viewers
