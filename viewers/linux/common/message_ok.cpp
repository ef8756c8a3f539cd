#include "common/message_ok.h"

#include "common/app.h"
#include "common/pictures.h"

namespace quill::viewers {
namespace {

// Design of the box, in pixels (not scaled with the screen's resolution).
constexpr int kClientWidth = 343;
constexpr int kClientHeight = 117;
constexpr int kPanelHeight = 40;
constexpr int kTextWidth = 262;  // the label right of the picture, with margins of 10 all round
constexpr int kTextHeight = 57;

// White above the strip of the desktop's window colour. The texts are in
// the desktop's font, as the buttons and the status bar of the viewers'
// windows are.
constexpr char kStyle[] = R"(
#MessageOKTop { background-color: #ffffff; }
#MessageOKButton { padding: 0 6px; min-height: 0; }
)";

// The state of one shown box: TMessageOKForm.
struct TMessageOKForm {
    GtkWidget* window = nullptr;
    GtkWidget* Image1 = nullptr;
    GtkWidget* Text = nullptr;
    GtkWidget* BitBtn1 = nullptr;
    GtkWidget* glyph = nullptr;
    cairo_surface_t* normal = nullptr;
    cairo_surface_t* disabled = nullptr;
    cairo_surface_t* pressed = nullptr;
    int t = 30;            // the seconds counter
    int modal_result = 0;  // 0 while shown
    guint timer = 0;
    GMainLoop* loop = nullptr;
};

void EndModal(TMessageOKForm* form, int result) {
    if (form->modal_result != 0) return;
    form->modal_result = result;
    g_main_loop_quit(form->loop);
}

gboolean Timer1Timer(gpointer data) {
    auto* form = static_cast<TMessageOKForm*>(data);
    if (form->t > 0) {
        --form->t;
        return G_SOURCE_CONTINUE;
    }
    form->timer = 0;
    EndModal(form, 2);
    return G_SOURCE_REMOVE;
}

void OkClicked(GtkButton*, gpointer data) { EndModal(static_cast<TMessageOKForm*>(data), 1); }

gboolean CloseRequested(GtkWidget*, GdkEvent*, gpointer data) {
    EndModal(static_cast<TMessageOKForm*>(data), 2);
    return TRUE;  // the box is destroyed by MessageOK
}

gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    EndModal(static_cast<TMessageOKForm*>(data), 2);
    return TRUE;
}

// The check mark follows the button: red while pressed, grey when disabled.
void ButtonStateChanged(GtkWidget* button, GtkStateFlags, gpointer data) {
    auto* form = static_cast<TMessageOKForm*>(data);
    const GtkStateFlags state = gtk_widget_get_state_flags(button);
    cairo_surface_t* glyph = (state & GTK_STATE_FLAG_INSENSITIVE) ? form->disabled
                             : (state & GTK_STATE_FLAG_ACTIVE)    ? form->pressed
                                                                  : form->normal;
    gtk_image_set_from_surface(GTK_IMAGE(form->glyph), glyph);
}

gboolean PaintPicture(GtkWidget* area, cairo_t* cr, gpointer) {
    const int height = gtk_widget_get_allocated_height(area);
    PaintMessageBubble(cr, 0, (height - 48) / 2);
    return FALSE;
}

// A layout of a fixed size: its children are cut at its edges.
GtkWidget* FixedArea(int width, int height, const char* name) {
    GtkWidget* area = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_size_request(area, width, height);
    gtk_widget_set_name(area, name);
    return area;
}

// FormCreate and the settings of the form.
void CreateBox(TMessageOKForm* form, GtkWindow* owner) {
    static bool styled = false;
    if (!styled) AddStyle(kStyle);
    styled = true;
    form->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(form->window);
    gtk_window_set_title(window, "Сообщение");
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    if (owner) gtk_window_set_transient_for(window, owner);
    gtk_window_set_position(window, owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_widget_set_name(form->window, "MessageOKForm");

    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(form->window), rows);
    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_name(top, "MessageOKTop");
    gtk_box_pack_start(GTK_BOX(rows), top, FALSE, FALSE, 0);

    form->Image1 = gtk_drawing_area_new();
    gtk_widget_set_size_request(form->Image1, 48, kClientHeight - kPanelHeight - 6);
    gtk_widget_set_margin_start(form->Image1, 10);
    gtk_widget_set_margin_top(form->Image1, 3);
    gtk_widget_set_margin_end(form->Image1, 3);
    gtk_widget_set_margin_bottom(form->Image1, 3);
    g_signal_connect(form->Image1, "draw", G_CALLBACK(PaintPicture), nullptr);
    gtk_box_pack_start(GTK_BOX(top), form->Image1, FALSE, FALSE, 0);

    GtkWidget* text_area = FixedArea(kTextWidth, kTextHeight, "MessageOKText");
    gtk_widget_set_margin_start(text_area, 10);
    gtk_widget_set_margin_top(text_area, 10);
    gtk_widget_set_margin_end(text_area, 10);
    gtk_widget_set_margin_bottom(text_area, 10);
    gtk_box_pack_start(GTK_BOX(top), text_area, FALSE, FALSE, 0);
    form->Text = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(form->Text), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(form->Text), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(GTK_LABEL(form->Text), 0);
    gtk_widget_set_size_request(form->Text, kTextWidth, -1);
    gtk_widget_show(form->Text);  // a hidden label measures no height (PlaceText)
    gtk_layout_put(GTK_LAYOUT(text_area), form->Text, 0, 0);

    GtkWidget* Panel1 = FixedArea(kClientWidth, kPanelHeight, "MessageOKPanel");
    gtk_box_pack_start(GTK_BOX(rows), Panel1, FALSE, FALSE, 0);
    form->normal = CheckMarkGlyph({0, 150 / 255.0, 0});
    form->disabled = CheckMarkGlyph({160 / 255.0, 160 / 255.0, 160 / 255.0});
    form->pressed = CheckMarkGlyph({200 / 255.0, 0, 0});
    form->glyph = gtk_image_new_from_surface(form->normal);
    form->BitBtn1 = gtk_button_new_with_label("OK");
    gtk_widget_set_name(form->BitBtn1, "MessageOKButton");
    gtk_button_set_image(GTK_BUTTON(form->BitBtn1), form->glyph);
    gtk_button_set_always_show_image(GTK_BUTTON(form->BitBtn1), TRUE);
    gtk_widget_set_size_request(form->BitBtn1, 93, 25);
    gtk_layout_put(GTK_LAYOUT(Panel1), form->BitBtn1, 240, 8);
    gtk_widget_set_can_default(form->BitBtn1, TRUE);
    gtk_window_set_default(window, form->BitBtn1);

    g_signal_connect(form->BitBtn1, "clicked", G_CALLBACK(OkClicked), form);
    g_signal_connect(form->BitBtn1, "state-flags-changed", G_CALLBACK(ButtonStateChanged), form);
    g_signal_connect(form->window, "delete-event", G_CALLBACK(CloseRequested), form);
    g_signal_connect(form->window, "key-press-event", G_CALLBACK(KeyPressed), form);
    form->t = 30;
    form->timer = g_timeout_add(1000, Timer1Timer, form);
}

// Centres the message vertically in its label area. A taller one, as
// Pango measures it in the font it is shown in, makes the label area and
// the box as much taller.
void PlaceText(TMessageOKForm* form) {
    int height = 0;
    gtk_widget_get_preferred_height_for_width(form->Text, kTextWidth, &height, nullptr);
    const int extra = height > kTextHeight ? height - kTextHeight : 0;
    GtkWidget* area = gtk_widget_get_parent(form->Text);
    gtk_widget_set_size_request(area, kTextWidth, kTextHeight + extra);
    gtk_widget_set_size_request(form->Image1, 48, kClientHeight - kPanelHeight - 6 + extra);
    gtk_layout_move(GTK_LAYOUT(area), form->Text, 0, (kTextHeight + extra - height) / 2);
}

}  // namespace

int MessageOK(const char* caption, const char* message, int seconds, GtkWindow* owner) {
    TMessageOKForm form;
    form.loop = g_main_loop_new(nullptr, FALSE);
    CreateBox(&form, owner);
    gtk_window_set_title(GTK_WINDOW(form.window), caption);
    gtk_label_set_text(GTK_LABEL(form.Text), message);
    form.t = seconds;
    PlaceText(&form);
    gtk_widget_show_all(form.window);
    gtk_widget_grab_focus(form.BitBtn1);
    g_main_loop_run(form.loop);
    if (form.timer) g_source_remove(form.timer);
    gtk_widget_destroy(form.window);
    g_main_loop_unref(form.loop);
    cairo_surface_destroy(form.normal);
    cairo_surface_destroy(form.disabled);
    cairo_surface_destroy(form.pressed);
    return form.modal_result;
}

}  // namespace quill::viewers
