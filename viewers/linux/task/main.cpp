// task for Linux: the task viewer, written into every Linux exercise as
// "Задания". It shows the instruction and the numbered list of first files
// that the generator planted as the entry "LIST", in a read-only text view
// from which nothing can be copied.
#include "common/app.h"
#include "common/author.h"
#include "common/message_ok.h"
#include "common/resource_text.h"
#include "common/text_decode.h"

#include <gtk/gtk.h>

#include <string>

using namespace quill::viewers;

namespace {

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 441;  // below the menu bar
constexpr int kMargin = 5;          // the view's text margins

// Text styles of the document, addressed by number as in the style sheet.
// Arial and Consolas, or the fonts of their metrics a Linux desktop has.
struct TextStyle {
    const char* name;
    const char* family;
    double points;
    bool bold;
    const char* colour;  // null: the desktop's text colour
};
constexpr TextStyle kTextStyles[] = {
    {"Normal text", "Arial, Liberation Sans, sans-serif", 16, false, nullptr},
    {"Heading", "Arial, Liberation Sans, sans-serif", 20, true, "#000080"},  // not used by the text
    {"Text1", "Consolas, Liberation Mono, DejaVu Sans Mono, monospace", 16, true, "#000080"},  // lines 1, 3, 5, ...
    {"Text2", "Consolas, Liberation Mono, DejaVu Sans Mono, monospace", 16, true, "#800080"},  // lines 2, 4, 6, ...
};

struct TForm1 {
    GtkWidget* window = nullptr;
    GtkWidget* rve = nullptr;
    GtkTextBuffer* buffer = nullptr;
    bool has_paragraph = false;
};

TForm1 g_form;

void CreateStyles(GtkTextBuffer* buffer) {
    for (const TextStyle& s : kTextStyles) {
        GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, s.name, "family", s.family, "size-points", s.points,
                                                     "weight", s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL,
                                                     nullptr);
        if (s.colour) g_object_set(tag, "foreground", s.colour, nullptr);
    }
}

// AddNL: appends a paragraph holding `text` in text style `style`.
void AddNL(TForm1& form, const std::string& text, int style) {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(form.buffer, &end);
    const std::string paragraph = form.has_paragraph ? "\n" + text : text;
    gtk_text_buffer_insert_with_tags_by_name(form.buffer, &end, paragraph.data(), static_cast<int>(paragraph.size()),
                                             kTextStyles[style].name, nullptr);
    form.has_paragraph = true;
}

// FormShow: builds the document, before the window is first shown.
void FormShow(TForm1& form) {
    AddNL(form,
          "Для выполнения задания выберите из списка один из файлов. Это будет первый файл в цепочке. "
          "О нахождении следующих частей вы будете узнавать, последовательно находя и открывая "
          "требуемые файлы.",
          0);
    AddNL(form, "", 0);
    AddNL(form, "Варианты заданий:", 0);
    const std::string list = ReadResourceText("LIST");
    if (!list.empty()) {
        const auto lines = SplitLines(DecodeUtf8(list));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The line is an argument of the pattern, so a "%" in it stays as it is.
            AddNL(form, std::to_string(i + 1) + ") " + EncodeUtf8(lines[i]), i % 2 == 0 ? 2 : 3);
        }
    }
    AddNL(form, "", 0);
    AddNL(form, "Запишите имя первого файла цепочки и вперед!", 0);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(form.buffer, &start);
    gtk_text_buffer_place_cursor(form.buffer, &start);  // shown from the top
}

// Copy protection. The view lets the mouse select but nothing leave: the
// copy commands (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete) do nothing, no
// context menu comes up, a press inside the selection starts a new one
// rather than dragging the text out, and the selection is not offered as
// the X primary selection (middle-click paste). A right click removes the
// selection.
void NoCopy(GtkWidget* view, gpointer) { g_signal_stop_emission_by_name(view, "copy-clipboard"); }
void NoCut(GtkWidget* view, gpointer) { g_signal_stop_emission_by_name(view, "cut-clipboard"); }

gboolean NoMenu(GtkWidget*, gpointer) { return TRUE; }

gboolean ButtonPressed(GtkWidget* view, GdkEventButton* event, gpointer) {
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    GtkTextIter start, end;
    const bool selected = gtk_text_buffer_get_selection_bounds(g_form.buffer, &start, &end);
    if (event->button == GDK_BUTTON_SECONDARY) {
        if (selected) gtk_text_buffer_select_range(g_form.buffer, &start, &start);
        gtk_widget_grab_focus(view);
        return TRUE;
    }
    if (event->button == GDK_BUTTON_PRIMARY && selected) {
        int x = 0, y = 0;
        gtk_text_view_window_to_buffer_coords(GTK_TEXT_VIEW(view), GTK_TEXT_WINDOW_WIDGET, static_cast<int>(event->x),
                                              static_cast<int>(event->y), &x, &y);
        GtkTextIter at;
        gtk_text_view_get_iter_at_location(GTK_TEXT_VIEW(view), &at, x, y);
        if (gtk_text_iter_in_range(&at, &start, &end)) gtk_text_buffer_place_cursor(g_form.buffer, &at);
    }
    return FALSE;
}

// The view offers its selection as the primary selection from realize to
// unrealize; it is taken away in between.
GtkClipboard* Primary(GtkWidget* view) { return gtk_widget_get_clipboard(view, GDK_SELECTION_PRIMARY); }
void Realized(GtkWidget* view, gpointer) { gtk_text_buffer_remove_selection_clipboard(g_form.buffer, Primary(view)); }
void Unrealizing(GtkWidget* view, gpointer) { gtk_text_buffer_add_selection_clipboard(g_form.buffer, Primary(view)); }

void CreateView(TForm1& form, GtkWidget* parent) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_box_pack_start(GTK_BOX(parent), scroller, TRUE, TRUE, 0);
    form.rve = gtk_text_view_new();
    GtkTextView* view = GTK_TEXT_VIEW(form.rve);
    gtk_text_view_set_editable(view, FALSE);
    gtk_text_view_set_cursor_visible(view, FALSE);
    gtk_text_view_set_wrap_mode(view, GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_left_margin(view, kMargin);
    gtk_text_view_set_right_margin(view, kMargin);
    gtk_text_view_set_top_margin(view, kMargin);
    gtk_text_view_set_bottom_margin(view, kMargin);
    form.buffer = gtk_text_view_get_buffer(view);
    CreateStyles(form.buffer);
    gtk_container_add(GTK_CONTAINER(scroller), form.rve);

    g_signal_connect(form.rve, "copy-clipboard", G_CALLBACK(NoCopy), nullptr);
    g_signal_connect(form.rve, "cut-clipboard", G_CALLBACK(NoCut), nullptr);
    g_signal_connect(form.rve, "popup-menu", G_CALLBACK(NoMenu), nullptr);
    g_signal_connect(form.rve, "button-press-event", G_CALLBACK(ButtonPressed), nullptr);
    g_signal_connect_after(form.rve, "realize", G_CALLBACK(Realized), nullptr);
    g_signal_connect(form.rve, "unrealize", G_CALLBACK(Unrealizing), nullptr);
}

void miCloseClick(GtkMenuItem*, gpointer) { gtk_widget_destroy(g_form.window); }

void miAboutClick(GtkMenuItem*, gpointer) {
    std::string text = "Это файл с заданиями по теме файловая система.\r\n"
                       "Необходимо собрать ключевую фразу из частей в разных файлах.\r\n";
    text += kAuthorCredit;
    MessageOK("О программе", text.c_str(), 20, GTK_WINDOW(g_form.window));
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    SetProgramIcon();
    g_form.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(g_form.window);
    gtk_window_set_title(window, "Задание");
    gtk_widget_set_name(g_form.window, "Form1");
    SetApplicationMainWindow(window);
    g_signal_connect(g_form.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(g_form.window), rows);
    GtkWidget* MainMenu1 = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(rows), MainMenu1, FALSE, FALSE, 0);
    GtkWidget* N1 = AddMenu(MainMenu1, "Файл");
    AddMenuItem(N1, "Выход", G_CALLBACK(miCloseClick), nullptr);
    GtkWidget* N2 = AddMenu(MainMenu1, "Справка");
    AddMenuItem(N2, "О программе...", G_CALLBACK(miAboutClick), nullptr);
    CreateView(g_form, rows);

    int menu_height = 0;
    gtk_widget_show_all(MainMenu1);  // a hidden item would take no height
    gtk_widget_get_preferred_height(MainMenu1, nullptr, &menu_height);
    gtk_window_set_default_size(window, kClientWidth, kClientHeight + menu_height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    FormShow(g_form);
    gtk_widget_show_all(g_form.window);
    gtk_widget_grab_focus(g_form.rve);
    gtk_main();
    return 0;
}
