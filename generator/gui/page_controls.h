// The Win32 controls of the window's page table (window/pages.h): each row
// made as the control of its kind on its page, and placed for a screen's dpi.
#pragma once

#include "wingui.h"

#include "window/pages.h"

#include <functional>
#include <memory>

namespace quill::gui {

// The control of `row` on `parent`, showing `settings` where it is bound. A
// list calls `onEvent` when it is edited, a button when it is pressed.
std::unique_ptr<Control> MakePageControl(const window::PageItem& row, HWND parent, HFONT font,
                                         const Settings& settings, std::function<void()> onEvent);

// Where `box` (design pixels) lies on a page of `width` x `height` pixels.
RECT PlaceOf(const window::Box& box, const Scale& s, int width, int height);

}  // namespace quill::gui
