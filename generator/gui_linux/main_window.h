// The generator window for Linux desktops (GTK 3): the one-click page, the
// step pages, the run log. The same window as quillgen.exe, built on GTK's C
// API; the core runs on a worker thread and reaches the window through RunUi.
#pragma once

namespace quill::gtkgui {

// Creates the window, shows it and runs GTK's main loop until it closes.
// Call after gtk_init. Returns the program's exit code.
int RunGeneratorWindow();

}  // namespace quill::gtkgui
