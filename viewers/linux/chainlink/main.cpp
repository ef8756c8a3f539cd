// chainlink for Linux: the fragment viewer, written as every program chain
// file and decoy of a Linux exercise. It shows the marker word, the fragment
// and the next file's path that the generator planted into its trailer; a
// decoy shows none.
#include "common/app.h"
#include "common/author.h"
#include "common/message_ok.h"
#include "common/pictures.h"
#include "common/resource_text.h"

#include <gtk/gtk.h>

#include <string>

using namespace quill::viewers;

namespace {

constexpr int kClientWidth = 630;
constexpr int kClientHeight = 291;  // below the menu bar, status bar included

// The five labels, top-aligned one below another in this order.
enum LabelIndex { kLabel1, kCaptionFragment, kFragment, kCaptionNext, kNext, kLabelCount };

struct LabelLayout {
    const char* name;  // the widget's name, which the style sheet addresses
    int top, bottom;   // margins; left and right are 10
    const char* hint;  // null: none
    const char* text;  // design caption
};

constexpr LabelLayout kLabels[kLabelCount] = {
    {"Label1", 10, 10, "Прикладные программы называют приложениями", "ЭТО ИСПОЛНЯЕМЫЙ ФАЙЛ (ПРОГРАММА)."},
    {"CaptionFragment", 10, 3, nullptr, ""},
    {"Fragment", 3, 3, "Запишите фрагмент", ""},
    {"CaptionNext", 15, 3, nullptr, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:"},
    {"Next", 3, 3, "Откройте следующий файл", ""},
};

// Tahoma in pixel sizes (character heights). Linux desktops have no
// Tahoma, and fontconfig gives DejaVu Sans for it, a fifth wider, so the
// labels take Arial's metrics (Liberation Sans) where Tahoma is missing.
constexpr char kStyle[] = R"(
#Labels label { font-family: Tahoma, "Liberation Sans", Arial, sans-serif; font-size: 21px; }
#Labels #Label1 { font-size: 27px; font-weight: bold; }
#Labels #Label1.green { color: #008000; }
#Labels #Label1.maroon { color: #800000; }
#Labels #Label1.navy { color: #000080; }
#Labels #CaptionFragment, #Labels #CaptionNext { color: #000080; }
#Labels #Fragment, #Labels #Next { font-weight: bold; color: #000000; }
#Labels, #Labels viewport { background-color: transparent; border: none; }
#Buttons button { padding: 2px 4px; }
#StatusBar1 { padding: 0; }
)";

// Title colours: Random(3) picks one.
constexpr const char* kTitleColours[] = {"green", "maroon", "navy"};

struct TForm1 {
    GtkWidget* window = nullptr;
    GtkWidget* labels[kLabelCount] = {};
    GtkWidget* BitBtn1 = nullptr;  // "Выход"
    GtkWidget* BitBtn2 = nullptr;  // "Привет"
    GtkWidget* StatusBar1 = nullptr;
    const char* title_colour = "green";
};

TForm1 g_form;

void PickTitleColour(TForm1& form) {
    GtkStyleContext* style = gtk_widget_get_style_context(form.labels[kLabel1]);
    gtk_style_context_remove_class(style, form.title_colour);
    form.title_colour = kTitleColours[Random(3)];
    gtk_style_context_add_class(style, form.title_colour);
}

GtkWidget* CreateButton(const char* text, cairo_surface_t* glyph, GtkWidget* layout, int x, int y) {
    GtkWidget* button = gtk_button_new_with_label(text);
    gtk_button_set_image(GTK_BUTTON(button), GlyphImage(glyph));
    gtk_button_set_always_show_image(GTK_BUTTON(button), TRUE);
    gtk_widget_set_size_request(button, 100, 41);
    gtk_layout_put(GTK_LAYOUT(layout), button, x, y);
    return button;
}

// The client area: the labels stacked from the top, each as wide as the
// window less its margins and cut at its right edge (they scroll sideways
// out of sight rather than widen the window); the two buttons at fixed
// places; the status bar along the bottom.
void CreateControls(TForm1& form, GtkWidget* rows) {
    GtkWidget* client = gtk_overlay_new();
    gtk_box_pack_start(GTK_BOX(rows), client, TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_name(buttons, "Buttons");
    gtk_container_add(GTK_CONTAINER(client), buttons);
    form.BitBtn2 = CreateButton("Привет", SpeechBubbleGlyph(), buttons, 8, 224);  // first in the tab order
    form.BitBtn1 = CreateButton("Выход", ExitDoorGlyph(), buttons, 520, 224);

    GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_name(clip, "Labels");
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
    gtk_widget_set_valign(clip, GTK_ALIGN_START);
    gtk_widget_set_margin_start(clip, 10);
    gtk_widget_set_margin_end(clip, 10);
    gtk_overlay_add_overlay(GTK_OVERLAY(client), clip);
    GtkWidget* stack = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(clip), stack);
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelLayout& layout = kLabels[i];
        GtkWidget* label = gtk_label_new(layout.text);
        gtk_widget_set_name(label, layout.name);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_widget_set_margin_top(label, layout.top);
        gtk_widget_set_margin_bottom(label, layout.bottom);
        if (layout.hint) gtk_widget_set_tooltip_text(label, layout.hint);
        gtk_box_pack_start(GTK_BOX(stack), label, FALSE, FALSE, 0);
        form.labels[i] = label;
    }
    gtk_style_context_add_class(gtk_widget_get_style_context(form.labels[kLabel1]), form.title_colour);
    gtk_widget_set_no_show_all(form.labels[kCaptionNext], TRUE);  // FormShow decides

    // A strip of one text line, 19 high as on Windows, under the buttons.
    form.StatusBar1 = gtk_statusbar_new();
    gtk_widget_set_name(form.StatusBar1, "StatusBar1");
    g_object_set(form.StatusBar1, "margin", 0, nullptr);
    g_object_set(gtk_statusbar_get_message_area(GTK_STATUSBAR(form.StatusBar1)), "margin", 1, "margin-start", 4,
                 nullptr);
    gtk_box_pack_end(GTK_BOX(rows), form.StatusBar1, FALSE, FALSE, 0);
}

// FormShow: fills the window in before it is first shown.
void FormShow(TForm1& form) {
    const std::string exe = ExePath();
    gtk_window_set_title(GTK_WINDOW(form.window), FileNameOf(exe).c_str());
    PickTitleColour(form);
    const std::string marker = ReadResourceText("CAPTIONFRAGMENT");
    const std::string fragment = ReadResourceText("FRAGMENT");
    const std::string next = ReadResourceText("NEXTFILENAME");
    gtk_label_set_text(GTK_LABEL(form.labels[kCaptionFragment]), marker.c_str());
    gtk_label_set_text(GTK_LABEL(form.labels[kFragment]), fragment.c_str());
    gtk_label_set_text(GTK_LABEL(form.labels[kNext]), next.c_str());
    gtk_widget_set_visible(form.labels[kCaptionNext], !next.empty());
    const std::string status = "Вы запустили файл: " + exe;
    gtk_statusbar_push(GTK_STATUSBAR(form.StatusBar1), 0, status.c_str());
}

void BitBtn1Click(GtkWidget*, gpointer) { gtk_widget_destroy(g_form.window); }

void BitBtn2Click(GtkWidget*, gpointer) {
    MessageOK("Сообщение", "Привет!", 10, GTK_WINDOW(g_form.window));
    PickTitleColour(g_form);
}

void N4Click(GtkMenuItem*, gpointer) {
    // Not the Windows viewer's ".exe" line: a Linux program has no extension.
    std::string text = "Это просто пример программы.\r\n"
                       "В Linux файлы программ обычно не имеют расширения и запускаются из файлового менеджера\r\n";
    text += kAuthorCredit;
    MessageOK("О программе", text.c_str(), 10, GTK_WINDOW(g_form.window));
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    SetApplicationTitle("chainlink");
    SetProgramIcon();
    AddStyle(kStyle);
    g_form.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(g_form.window);
    gtk_widget_set_name(g_form.window, "Form1");
    SetApplicationMainWindow(window);
    g_signal_connect(g_form.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);  // closes without asking

    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(g_form.window), rows);
    GtkWidget* MainMenu1 = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(rows), MainMenu1, FALSE, FALSE, 0);
    GtkWidget* N1 = AddMenu(MainMenu1, "Файл");
    AddMenuItem(N1, "Выход", G_CALLBACK(BitBtn1Click), nullptr);  // N3
    GtkWidget* N2 = AddMenu(MainMenu1, "Справка");
    AddMenuItem(N2, "О программе...", G_CALLBACK(N4Click), nullptr);
    CreateControls(g_form, rows);
    g_signal_connect(g_form.BitBtn1, "clicked", G_CALLBACK(BitBtn1Click), nullptr);
    g_signal_connect(g_form.BitBtn2, "clicked", G_CALLBACK(BitBtn2Click), nullptr);

    int menu_height = 0;
    gtk_widget_show_all(MainMenu1);  // a hidden item would take no height
    gtk_widget_get_preferred_height(MainMenu1, nullptr, &menu_height);
    gtk_window_set_default_size(window, kClientWidth, kClientHeight + menu_height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    FormShow(g_form);
    gtk_widget_show_all(g_form.window);
    gtk_widget_grab_focus(g_form.BitBtn2);
    gtk_main();
    return 0;
}
