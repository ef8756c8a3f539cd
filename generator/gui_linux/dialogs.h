// The dialogs the GTK window shows (questions, errors, folders, files) and
// the desktop's file manager. Each dialog is modal over `owner`.
#pragma once

#include "window/pages.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace quill::gtkgui {

// Shows a question (flags as RunUi::AskBox takes them; 0 for a notice with
// one OK button) and returns at once; `answered` gets the button pressed
// (kIdYes, kIdNo, kIdOk) once the dialog has gone.
void AskLater(GtkWindow* owner, const std::string& text, const std::string& caption, int flags,
              std::function<void(int)> answered);

// An error box or notice (`type`) with the caption `caption` and an OK
// button, waited for.
void ShowMessageBox(GtkWindow* owner, const std::string& caption, const std::string& text, GtkMessageType type);

// The folder dialog titled `title`, starting at `start` (selected when it
// exists, else its nearest existing parent is opened): the chosen folder,
// or nothing on Cancel.
std::optional<std::string> ChooseFolder(GtkWindow* owner, const std::string& start, const char* title);

// The save or open dialog `choice` describes, in the user's home: the chosen
// file (a name saved without an extension gets the choice's), or nothing on Cancel.
std::optional<std::string> ChooseFile(GtkWindow* owner, const window::FileChoice& choice);

// The desktop's file manager through GIO: the path goes as a URI to the
// handler of folders, never through a shell. Its result is not looked at.
void OpenInFileManager(GtkWidget* on, const std::string& path);

}  // namespace quill::gtkgui
