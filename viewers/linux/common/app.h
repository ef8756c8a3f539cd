// What both Linux viewers take from the running program: its file, its
// title, its main window, a random source, and the look of their windows.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace quill::viewers {

// Full path of the running program file (/proc/self/exe), as UTF-8 for
// display; "" when it cannot be read.
std::string ExePath();

// The part of `path` after its last "/".
std::string FileNameOf(std::string_view path);

// The application title: what SetApplicationTitle set, else the program
// file's name without its extension. Captions the not-found messages.
std::string ApplicationTitle();
void SetApplicationTitle(const char* title);

// The program's main window, over which its boxes stand; may be null.
GtkWindow* ApplicationMainWindow();
void SetApplicationMainWindow(GtkWindow* window);

// A uniform integer in 0 .. n-1 for n >= 1, and 0 for n <= 0.
int Random(int n);

// Gives `window` the default size width x height, but no larger than the
// work area of the primary monitor.
void SetClientSize(GtkWindow* window, int width, int height);

// Adds the style sheet `css` to every window of the program, over the
// desktop's theme.
void AddStyle(const char* css);

// Sets the program's icon (a stylised application window with a mouse
// pointer) on every window it opens.
void SetProgramIcon();

// A menu bar entry `title` with its menu; AddMenuItem appends an item whose
// "activate" signal calls `on_activate(item, data)`.
GtkWidget* AddMenu(GtkWidget* menu_bar, const char* title);
void AddMenuItem(GtkWidget* menu, const char* text, GCallback on_activate, gpointer data);

}  // namespace quill::viewers
