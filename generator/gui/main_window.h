// The generator window on Windows (Win32): the pages of window/pages.h and
// the run log, laid out for the screen's dpi; what it does is decided by
// window::WindowModel.
#pragma once

#include <windows.h>

namespace quill::gui {

// Creates the window, shows it and runs the message loop until it closes.
// Returns the exit code of the loop.
int RunGeneratorWindow(HINSTANCE instance, int show);

}  // namespace quill::gui
