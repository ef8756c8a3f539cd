// quillgen: the generator window for Linux desktops.
#include "main_window.h"

#include "base/messages.h"

#include <gtk/gtk.h>

#include <string>

int main(int argc, char** argv) {
    g_set_prgname("quillgen");  // the window's class, which the menu entry names
    gtk_init(&argc, &argv);
    g_set_application_name(std::string(quill::msg::kWindowTitle).c_str());
    return quill::gtkgui::RunGeneratorWindow();
}
