// quillgen: the generator window for Linux desktops.
#include "main_window.h"

#include <gtk/gtk.h>

int main(int argc, char** argv) {
    g_set_prgname("quillgen");  // the window's class, which the menu entry names
    gtk_init(&argc, &argv);
    g_set_application_name("QuillSimple");
    return quill::gtkgui::RunGeneratorWindow();
}
