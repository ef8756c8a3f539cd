// The generator window for Linux desktops (GTK 3, through its C API): the
// pages of window/pages.h in grids and the run log, the same window as
// quillgen.exe; what it does is decided by window::WindowModel.
#pragma once

namespace quill::gtkgui {

// Creates the window, shows it and runs GTK's main loop until it closes.
// Call after gtk_init. Returns the program's exit code.
int RunGeneratorWindow();

}  // namespace quill::gtkgui
