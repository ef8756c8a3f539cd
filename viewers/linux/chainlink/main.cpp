// chainlink for Linux: the fragment viewer, written as every program chain
// file and decoy of a Linux exercise. It shows the marker word, the fragment
// and the next file's path that the generator planted into its trailer; a
// decoy shows none.
#include "common/app.h"
#include "common/author.h"
#include "common/message_ok.h"
#include "common/pango_wrap.h"
#include "common/pictures.h"
#include "common/resource_text.h"

#include <gtk/gtk.h>

#include <string>

using namespace quill::viewers;

namespace {

constexpr int kClientWidth = 630;
constexpr int kClientHeight = 291;  // below the menu bar, status bar included
constexpr int kMargin = 10;         // left and right of every label
constexpr int kButtonTop = 224;
constexpr int kButtonHeight = 41;
constexpr int kButtonGap = 28;  // from the labels' end (196 at the design size) down to the buttons

// The five labels, top-aligned one below another in this order.
enum LabelIndex { kLabel1, kCaptionFragment, kFragment, kCaptionNext, kNext, kLabelCount };

struct LabelLayout {
    const char* name;  // the widget's name, which the style sheet addresses
    int top, bottom;   // margins; left and right are kMargin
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
// Tahoma; Liberation Sans, of Arial's metrics, comes next, and where a
// desktop has neither, whatever sans-serif font it has: the labels are
// measured in the font they get and wrap to the window's width.
constexpr char kStyle[] = R"(
#Label1, #CaptionFragment, #Fragment, #CaptionNext, #Next {
  font-family: Tahoma, "Liberation Sans", Arial, sans-serif; font-size: 21px; }
#Label1 { font-size: 27px; font-weight: bold; }
#Label1.green { color: #008000; }
#Label1.maroon { color: #800000; }
#Label1.navy { color: #000080; }
#CaptionFragment, #CaptionNext { color: #000080; }
#Fragment, #Next { font-weight: bold; color: #000000; }
#Client button { padding: 2px 4px; }
#StatusBar1 { padding: 0; }
)";

// Title colours: Random(3) picks one.
constexpr const char* kTitleColours[] = {"green", "maroon", "navy"};

struct TForm1 {
    GtkWidget* window = nullptr;
    GtkWidget* client = nullptr;  // a layout holding the labels and buttons, scrolled when too low
    GtkWidget* labels[kLabelCount] = {};
    std::string texts[kLabelCount];  // the captions, whole; the labels show them wrapped
    GtkWidget* BitBtn1 = nullptr;    // "Выход"
    GtkWidget* BitBtn2 = nullptr;    // "Привет"
    GtkWidget* StatusBar1 = nullptr;
    const char* title_colour = "green";
    int laid_out_width = -1;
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
    gtk_widget_set_size_request(button, 100, kButtonHeight);
    gtk_layout_put(GTK_LAYOUT(layout), button, x, y);
    return button;
}

// Stacks the visible labels from the top, each as wide as the client area
// less its margins and as high as its text wrapped to that width (the next
// path after its delimiters, the others between words); a hidden label
// takes no room. The buttons keep their place unless the labels reach down
// to them; then they stand as far below the labels as at the design size.
// Returns the height all of it needs: the buttons' bottom.
int PlaceControls(TForm1& form, int width) {
    const int label_width = width > 2 * kMargin ? width - 2 * kMargin : 0;
    int y = 0;
    for (int i = 0; i < kLabelCount; ++i) {
        GtkWidget* label = form.labels[i];
        if (!gtk_widget_get_visible(label)) continue;
        y += kLabels[i].top;
        PangoLayout* measure = gtk_widget_create_pango_layout(label, nullptr);
        const std::string shown =
            WrapToWidth(measure, form.texts[i], label_width, i == kNext ? Wrap::Path : Wrap::Words, "\n");
        g_object_unref(measure);
        if (shown != gtk_label_get_text(GTK_LABEL(label))) gtk_label_set_text(GTK_LABEL(label), shown.c_str());
        gtk_widget_set_size_request(label, label_width, -1);
        int height = 0;
        gtk_widget_get_preferred_height(label, nullptr, &height);
        gtk_layout_move(GTK_LAYOUT(form.client), label, kMargin, y);
        y += height + kLabels[i].bottom;
    }
    const int top = y + kButtonGap > kButtonTop ? y + kButtonGap : kButtonTop;
    gtk_layout_move(GTK_LAYOUT(form.client), form.BitBtn2, 8, top);
    gtk_layout_move(GTK_LAYOUT(form.client), form.BitBtn1, 520, top);
    gtk_layout_set_size(GTK_LAYOUT(form.client), static_cast<guint>(width), static_cast<guint>(top + kButtonHeight));
    return top + kButtonHeight;
}

// A new width wraps the labels anew (after this allocation, not inside it).
gboolean LayOutAgain(gpointer) {
    PlaceControls(g_form, g_form.laid_out_width);
    return G_SOURCE_REMOVE;
}

void ClientAllocated(GtkWidget*, GdkRectangle* allocation, gpointer) {
    if (allocation->width == g_form.laid_out_width) return;
    g_form.laid_out_width = allocation->width;
    g_idle_add(LayOutAgain, nullptr);
}

// The client area: the labels stacked from the top and the two buttons in
// a layout that scrolls up and down when the window is too low for them;
// the status bar along the bottom.
void CreateControls(TForm1& form, GtkWidget* rows) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_box_pack_start(GTK_BOX(rows), scroller, TRUE, TRUE, 0);
    form.client = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_name(form.client, "Client");
    gtk_container_add(GTK_CONTAINER(scroller), form.client);
    g_signal_connect(form.client, "size-allocate", G_CALLBACK(ClientAllocated), nullptr);
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelLayout& layout = kLabels[i];
        GtkWidget* label = gtk_label_new(layout.text);
        gtk_widget_set_name(label, layout.name);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        if (layout.hint) gtk_widget_set_tooltip_text(label, layout.hint);
        gtk_layout_put(GTK_LAYOUT(form.client), label, kMargin, 0);
        form.labels[i] = label;
        form.texts[i] = layout.text;
    }
    gtk_style_context_add_class(gtk_widget_get_style_context(form.labels[kLabel1]), form.title_colour);
    gtk_widget_set_no_show_all(form.labels[kCaptionNext], TRUE);  // FormShow decides
    form.BitBtn2 = CreateButton("Привет", SpeechBubbleGlyph(), form.client, 8, kButtonTop);  // first in the tab order
    form.BitBtn1 = CreateButton("Выход", ExitDoorGlyph(), form.client, 520, kButtonTop);

    // A strip of one text line, 19 high as on Windows, under the buttons.
    form.StatusBar1 = gtk_statusbar_new();
    gtk_widget_set_name(form.StatusBar1, "StatusBar1");
    g_object_set(form.StatusBar1, "margin", 0, nullptr);
    g_object_set(gtk_statusbar_get_message_area(GTK_STATUSBAR(form.StatusBar1)), "margin", 1, "margin-start", 4,
                 nullptr);
    gtk_box_pack_end(GTK_BOX(rows), form.StatusBar1, FALSE, FALSE, 0);
}

void SetLabelText(TForm1& form, int i, const std::string& text) {
    form.texts[i] = text;
    gtk_label_set_text(GTK_LABEL(form.labels[i]), text.c_str());
}

// FormShow: fills the window in before it is first shown.
void FormShow(TForm1& form) {
    const std::string exe = ExePath();
    gtk_window_set_title(GTK_WINDOW(form.window), FileNameOf(exe).c_str());
    PickTitleColour(form);
    const std::string marker = ReadResourceText("CAPTIONFRAGMENT");
    const std::string fragment = ReadResourceText("FRAGMENT");
    const std::string next = ReadResourceText("NEXTFILENAME");
    SetLabelText(form, kCaptionFragment, marker);
    SetLabelText(form, kFragment, fragment);
    SetLabelText(form, kNext, next);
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

    FormShow(g_form);
    // As tall as the labels need at the design width, up to the work area:
    // where they fit, the design size.
    int menu_height = 0;
    gtk_widget_show_all(MainMenu1);  // a hidden item would take no height
    gtk_widget_get_preferred_height(MainMenu1, nullptr, &menu_height);
    gtk_widget_show_all(g_form.client);  // hidden labels would measure no height
    const int extra = PlaceControls(g_form, kClientWidth) - (kButtonTop + kButtonHeight);
    SetClientSize(window, kClientWidth, kClientHeight + (extra > 0 ? extra : 0) + menu_height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_widget_show_all(g_form.window);
    gtk_widget_grab_focus(g_form.BitBtn2);
    gtk_main();
    return 0;
}
