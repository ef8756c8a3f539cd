// The GTK widgets of the window's page table (window/pages.h): each page a
// grid, each row the widget of its kind in its cell.
#pragma once

#include "window/pages.h"

#include <gtk/gtk.h>

#include <map>
#include <string>

namespace quill::gtkgui {

// A scrolled frame of `height` pixels around a text view named
// `accessibleName`; `view` gets the text view.
GtkWidget* NewList(GtkTextView*& view, int height, const char* accessibleName);
std::string TextOf(GtkTextView* view);
void SetTextOf(GtkTextView* view, const std::string& text);

// The grid of `page` with a widget for each of its rows, showing `settings`
// where bound; `widgets` gets each row's widget (a list: its text view).
GtkWidget* MakePage(window::Page page, const Settings& settings, std::map<window::Item, GtkWidget*>& widgets);

}  // namespace quill::gtkgui
