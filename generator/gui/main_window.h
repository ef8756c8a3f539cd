// The generator window: the one-click page, the step pages, the run log.
#pragma once

#include <windows.h>

namespace quill::gui {

// Creates the window, shows it and runs the message loop until it closes.
// Returns the exit code of the loop.
int RunGeneratorWindow(HINSTANCE instance, int show);

}  // namespace quill::gui
