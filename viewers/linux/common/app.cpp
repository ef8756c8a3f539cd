#include "common/app.h"

#include "common/pictures.h"

namespace quill::viewers {
namespace {

std::string g_title;
GtkWindow* g_main_window = nullptr;

}  // namespace

std::string ExePath() {
    gchar* target = g_file_read_link("/proc/self/exe", nullptr);
    if (!target) return {};
    gchar* display = g_filename_display_name(target);  // valid UTF-8 whatever the file system holds
    std::string path(display);
    g_free(display);
    g_free(target);
    return path;
}

std::string FileNameOf(std::string_view path) {
    const auto cut = path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ApplicationTitle() {
    if (!g_title.empty()) return g_title;
    std::string name = FileNameOf(ExePath());
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void SetApplicationTitle(const char* title) { g_title = title; }

GtkWindow* ApplicationMainWindow() { return g_main_window; }

void SetApplicationMainWindow(GtkWindow* window) { g_main_window = window; }

int Random(int n) { return n <= 0 ? 0 : static_cast<int>(g_random_int_range(0, n)); }

void SetClientSize(GtkWindow* window, int width, int height) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        GdkRectangle work;
        gdk_monitor_get_workarea(monitor, &work);
        if (width > work.width) width = work.width;
        if (height > work.height) height = work.height;
    }
    gtk_window_set_default_size(window, width, height);
}

void AddStyle(const char* css) {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void SetProgramIcon() {
    GList* icons = nullptr;
    for (int size : {16, 32, 48, 64}) icons = g_list_append(icons, ProgramIcon(size));
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

GtkWidget* AddMenu(GtkWidget* menu_bar, const char* title) {
    GtkWidget* item = gtk_menu_item_new_with_label(title);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), item);
    return menu;
}

void AddMenuItem(GtkWidget* menu, const char* text, GCallback on_activate, gpointer data) {
    GtkWidget* item = gtk_menu_item_new_with_label(text);
    g_signal_connect(item, "activate", on_activate, data);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

}  // namespace quill::viewers
