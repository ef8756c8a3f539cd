#include "common/resource_text.h"

#include "common/app.h"
#include "common/text_decode.h"
#include "writers/elf/program_trailer.h"

#include <gtk/gtk.h>

namespace quill::viewers {
namespace {

// The program's own trailer, read once.
const elf::Trailer& OwnTrailer() {
    static elf::Trailer trailer;
    static bool read = false;
    if (read) return trailer;
    read = true;
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents("/proc/self/exe", &contents, &length, &error)) {
        g_printerr("%s: cannot read the program file: %s\n", ApplicationTitle().c_str(), error->message);
        g_error_free(error);
        return trailer;
    }
    const std::string problem = elf::ReadTrailer(std::string_view(contents, length), trailer);
    if (!problem.empty())
        g_printerr("%s: the texts after the program are damaged: %s\n", ApplicationTitle().c_str(), problem.c_str());
    g_free(contents);
    return trailer;
}

void ShowNotFound(const char* name) {
    const std::string message = std::string("Не найден ") + name;
    GtkWidget* box = gtk_message_dialog_new(ApplicationMainWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                            GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), ApplicationTitle().c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);  // the main window may not be shown yet
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}  // namespace

bool HasResource(const char* name) { return elf::FindEntry(OwnTrailer(), name) != nullptr; }

std::string ReadResourceText(const char* name) {
    const std::string* bytes = elf::FindEntry(OwnTrailer(), name);
    if (!bytes) {
        ShowNotFound(name);
        return {};
    }
    return EncodeUtf8(NormaliseResourceText(DecodeResourceBytes(*bytes, DecodeUtf8)));
}

}  // namespace quill::viewers
