// GLib's strings and GObject references held by C++ owners, and the name a
// screen reader gives a widget: what every file of the GTK window uses.
#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace quill::gtkgui {

// A string GLib allocated, freed with g_free.
struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// A GObject reference owned by the holder.
template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectDeleter<T>>;

// The name a screen reader (and a test reading the window) gives a widget.
inline void Name(GtkWidget* widget, const char* name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

}  // namespace quill::gtkgui
