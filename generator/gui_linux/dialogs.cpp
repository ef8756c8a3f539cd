#include "dialogs.h"

#include "gtk_objects.h"

#include "base/files.h"
#include "base/ui.h"

namespace quill::gtkgui {

void AskLater(GtkWindow* owner, const std::string& text, const std::string& caption, int flags,
              std::function<void(int)> answered) {
    const bool yesNo = (flags & 0x0F) == kBoxYesNo;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    switch (flags & 0xF0) {
        case kBoxIconQuestion: type = GTK_MESSAGE_QUESTION; break;
        case kBoxIconInformation: type = GTK_MESSAGE_INFO; break;
        case 0x10: type = GTK_MESSAGE_ERROR; break;
        case 0x30: type = GTK_MESSAGE_WARNING; break;
        default: break;
    }
    GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    Name(dialog, caption.c_str());  // else a screen reader names it by its kind
    if (yesNo) {
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Да", GTK_RESPONSE_YES, "Нет", GTK_RESPONSE_NO, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    struct Pending {
        std::function<void(int)> answered;
        bool yesNo;
    };
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer data) {
            auto* pending = static_cast<Pending*>(data);
            // Esc or the close button answers No (a notice: OK); nothing is lost by either.
            const int answer = response == GTK_RESPONSE_YES  ? kIdYes
                               : pending->yesNo              ? kIdNo
                                                             : kIdOk;
            const std::function<void(int)> then = std::move(pending->answered);
            gtk_widget_destroy(GTK_WIDGET(box));  // frees `pending`
            then(answer);
        }),
        new Pending{std::move(answered), yesNo}, +[](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
        GConnectFlags{});
    gtk_window_present(GTK_WINDOW(dialog));  // shown and given the keyboard, with or without a window manager
}

void ShowMessageBox(GtkWindow* owner, const std::string& caption, const std::string& text, GtkMessageType type) {
    GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    Name(dialog, caption.c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_window_present(GTK_WINDOW(dialog));
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

std::optional<std::string> ChooseFolder(GtkWindow* owner, const std::string& start, const char* title) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Отмена",
                                                    GTK_RESPONSE_CANCEL, "Выбрать", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!start.empty()) {
        if (FolderExists(start)) {
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), start.c_str());
        } else {
            std::filesystem::path parent = ToPath(start).parent_path();
            while (!parent.empty() && !FolderExists(FromPath(parent)) && parent != parent.parent_path())
                parent = parent.parent_path();
            if (!parent.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), FromPath(parent).c_str());
        }
    }
    std::optional<std::string> folder;
    gtk_window_present(GTK_WINDOW(dialog));
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (chosen) folder = chosen.get();
    }
    gtk_widget_destroy(dialog);  // Cancel changes nothing
    return folder;
}

std::optional<std::string> ChooseFile(GtkWindow* owner, const window::FileChoice& choice) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        choice.title, owner, choice.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "Отмена",
        GTK_RESPONSE_CANCEL, choice.save ? "Сохранить" : "Открыть", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, choice.filter);
    gtk_file_filter_add_pattern(filter, choice.pattern);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);  // takes the filter
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
    if (*choice.suggested) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), choice.suggested);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), choice.confirm_overwrite);
    std::optional<std::string> path;
    gtk_window_present(GTK_WINDOW(dialog));
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (chosen) {
            path = chosen.get();
            // A name typed without an extension gets one, as on Windows.
            if (choice.save && ExtensionOf(*path).empty()) *path += std::string(".") + choice.extension;
        }
    }
    gtk_widget_destroy(dialog);
    return path;
}

void OpenInFileManager(GtkWidget* on, const std::string& path) {
    GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return;
    GRef<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(gtk_widget_get_display(on)));
    g_app_info_launch_default_for_uri(uri.get(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr);
}

}  // namespace quill::gtkgui
