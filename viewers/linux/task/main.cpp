// task for Linux: the task viewer, written into every Linux exercise as
// "Задания". It shows the instruction and the numbered list of first files
// that the generator planted as the entry "LIST", in a read-only text view
// from which nothing can be copied. A copy that carries an answer key also
// lets the pupil check each chain's phrase: below the list, per chain a box,
// "Проверить" and the verdict, the count of phrases found and, when all
// are, the completion code. The key holds only salted hashes of the phrases
// (base/answer_check.h); progress lives in memory only.
#include "base/answer_check.h"
#include "common/app.h"
#include "common/author.h"
#include "common/message_ok.h"
#include "common/pango_wrap.h"
#include "common/resource_text.h"
#include "common/text_decode.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

using namespace quill::viewers;
using quill::AnswerKey;
using quill::CompletionCode;
using quill::kAnswerKeyName;
using quill::NormalisePhrase;
using quill::ParseAnswerKey;
using quill::PhraseDigest;

namespace {

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 441;  // below the menu bar
constexpr int kMargin = 5;          // the view's text margins
constexpr int kCheckingClientWidth = 980;  // room for two columns of boxes, within a 1024-pixel screen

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

struct CheckRow {
    GtkWidget* box = nullptr;      // the phrase as typed
    GtkWidget* button = nullptr;   // "Проверить"
    GtkWidget* verdict = nullptr;  // "✓ Верно" or "Неверно"
    enum class State { Unchecked, Right, Wrong } state = State::Unchecked;
    std::string normalised;        // the phrase found, once it is right
};

struct TForm1 {
    GtkWidget* window = nullptr;
    GtkWidget* rve = nullptr;
    GtkTextBuffer* buffer = nullptr;
    bool has_paragraph = false;
    std::vector<std::u16string> list;  // the lines of "LIST"
    int wrapped_width = -1;             // the text width the document was built for
    // With an answer key: the rows, the count, the completion line and what
    // scrolls them.
    AnswerKey key;
    std::vector<CheckRow> rows;
    GtkWidget* found = nullptr;
    GtkWidget* done = nullptr;
    GtkWidget* content = nullptr;  // the view and the panel, in the scroller
    GtkAdjustment* scroll = nullptr;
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

// A layout in the view's context with the font of text style `style`: the
// font the view shows that text in.
PangoLayout* StyleLayout(const TForm1& form, int style) {
    const TextStyle& s = kTextStyles[style];
    PangoLayout* layout = pango_layout_new(gtk_widget_get_pango_context(form.rve));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, s.family);
    pango_font_description_set_size(font, static_cast<int>(s.points * PANGO_SCALE));
    pango_font_description_set_weight(font, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    return layout;
}

// The paragraphs of the document for a text width: each with its style.
// A list line wider than the view breaks after a delimiter (the view's own
// wrapping would break it at the blanks inside a folder name), with a line
// separator (U+2028) at each place, which keeps the paragraph one.
std::vector<std::pair<std::string, int>> Paragraphs(const TForm1& form, int width) {
    std::vector<std::pair<std::string, int>> out{
        {"Для выполнения задания выберите из списка один из файлов. Это будет первый файл в цепочке. "
         "О нахождении следующих частей вы будете узнавать, последовательно находя и открывая "
         "требуемые файлы.",
         0},
        {"", 0},
        {"Варианты заданий:", 0}};
    for (std::size_t i = 0; i < form.list.size(); ++i) {
        // The line is an argument of the pattern, so a "%" in it stays as it is.
        const std::string line = std::to_string(i + 1) + ") " + EncodeUtf8(form.list[i]);
        const int style = i % 2 == 0 ? 2 : 3;
        PangoLayout* measure = StyleLayout(form, style);
        out.emplace_back(WrapToWidth(measure, line, width, Wrap::Path, "\u2028"), style);
        g_object_unref(measure);
    }
    out.emplace_back("", 0);
    out.emplace_back("Запишите имя первого файла цепочки и вперед!", 0);
    return out;
}

// The text width of the view, inside its margins and the room it keeps
// for the cursor, for an allocated width.
int TextWidth(int allocated) { return allocated - 2 * kMargin - 2; }

// The document for a text width, from the top.
void BuildDocument(TForm1& form, int width) {
    form.wrapped_width = width;
    gtk_text_buffer_set_text(form.buffer, "", 0);
    form.has_paragraph = false;
    for (const auto& [text, style] : Paragraphs(form, width)) AddNL(form, text, style);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(form.buffer, &start);
    gtk_text_buffer_place_cursor(form.buffer, &start);  // shown from the top
}

// The height the document takes at a text width, as Pango lays out each
// paragraph in its font, with the view's margins above and below.
int DocumentHeight(const TForm1& form, int width) {
    int height = 2 * kMargin;
    for (const auto& [text, style] : Paragraphs(form, width)) {
        PangoLayout* layout = StyleLayout(form, style);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        height += logical.height;
        g_object_unref(layout);
    }
    return height;
}

// FormShow: reads the list and builds the document, before the window is
// first shown.
void FormShow(TForm1& form) {
    const std::string list = ReadResourceText("LIST");
    if (!list.empty()) form.list = SplitLines(DecodeUtf8(list));
    BuildDocument(form, TextWidth(form.key.digests.empty() ? kClientWidth : kCheckingClientWidth));
}

// A new width breaks the list lines anew (after this allocation, not inside it).
gboolean BuildAgain(gpointer) {
    BuildDocument(g_form, g_form.wrapped_width);
    return G_SOURCE_REMOVE;
}

void ViewAllocated(GtkWidget*, GdkRectangle* allocation, gpointer) {
    const int width = TextWidth(allocation->width);
    if (g_form.list.empty() || width == g_form.wrapped_width) return;
    g_form.wrapped_width = width;
    g_idle_add(BuildAgain, nullptr);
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
    form.scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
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
    if (form.key.digests.empty()) {
        gtk_container_add(GTK_CONTAINER(scroller), form.rve);
    } else {
        // Beside the check panel the view is as tall as its document and the two scroll together.
        form.content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_box_pack_start(GTK_BOX(form.content), form.rve, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(scroller), form.content);
    }

    g_signal_connect(form.rve, "copy-clipboard", G_CALLBACK(NoCopy), nullptr);
    g_signal_connect(form.rve, "cut-clipboard", G_CALLBACK(NoCut), nullptr);
    g_signal_connect(form.rve, "popup-menu", G_CALLBACK(NoMenu), nullptr);
    g_signal_connect(form.rve, "button-press-event", G_CALLBACK(ButtonPressed), nullptr);
    g_signal_connect_after(form.rve, "realize", G_CALLBACK(Realized), nullptr);
    g_signal_connect(form.rve, "unrealize", G_CALLBACK(Unrealizing), nullptr);
    g_signal_connect(form.rve, "size-allocate", G_CALLBACK(ViewAllocated), nullptr);
}

// --- the answer check ------------------------------------------------------

const char kHeading[] = "Впишите найденную фразу и нажмите Enter или «Проверить». "
                        "Регистр букв и знаки препинания не важны.";
constexpr const char* kNumberColours[] = {"#000080", "#800080"};  // as the list's lines

// Reads the copy's answer key into form.key: none when it carries none or
// one that cannot be read (the program then shows the list alone).
void LoadAnswerKey(TForm1& form) {
    if (!HasResource(kAnswerKeyName)) return;
    const std::string problem = ParseAnswerKey(ReadResourceText(kAnswerKeyName), form.key);
    if (!problem.empty()) g_printerr("%s: the answer key is damaged: %s\n", ApplicationTitle().c_str(), problem.c_str());
}

void SetMarkup(GtkWidget* label, const char* format, const std::string& text) {
    gchar* markup = g_markup_printf_escaped(format, text.c_str());
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
}

void ShowCounts(TForm1& form) {
    std::vector<std::string> found;
    for (const CheckRow& row : form.rows)
        if (row.state == CheckRow::State::Right) found.push_back(row.normalised);
    const std::string count =
        "Найдено фраз: " + std::to_string(found.size()) + " из " + std::to_string(form.rows.size());
    gtk_label_set_text(GTK_LABEL(form.found), count.c_str());
    if (found.size() != form.rows.size()) return;
    SetMarkup(form.done, "<span foreground=\"#008000\" weight=\"bold\" size=\"x-large\">%s</span>",
              "Все фразы найдены! Код: " + CompletionCode(form.key.code, found));
}

// Checks the phrase in row `i`: a right one marks the row found and moves
// the focus to the next box not found yet; a wrong one says so and keeps
// the text. An empty box is left as it is.
void CheckRowPhrase(TForm1& form, std::size_t i) {
    CheckRow& row = form.rows[i];
    if (row.state == CheckRow::State::Right) return;
    const std::string typed = NormalisePhrase(gtk_entry_get_text(GTK_ENTRY(row.box)));
    if (typed.empty()) return;
    if (PhraseDigest(typed, form.key.code, static_cast<int>(i + 1)) != form.key.digests[i]) {
        row.state = CheckRow::State::Wrong;
        SetMarkup(row.verdict, "<span foreground=\"#c00000\">%s</span>", "Неверно");
        gtk_widget_grab_focus(row.box);
        return;
    }
    row.state = CheckRow::State::Right;
    row.normalised = typed;
    gtk_editable_set_editable(GTK_EDITABLE(row.box), FALSE);
    SetMarkup(row.verdict, "<span foreground=\"#008000\">%s</span>", "✓ Верно");
    ShowCounts(form);
    for (std::size_t k = 1; k < form.rows.size(); ++k) {
        const CheckRow& other = form.rows[(i + k) % form.rows.size()];
        if (other.state != CheckRow::State::Right) {
            gtk_widget_grab_focus(other.box);
            break;
        }
    }
    gtk_widget_set_sensitive(row.button, FALSE);
}

std::size_t RowIndex(gpointer data) { return static_cast<std::size_t>(GPOINTER_TO_INT(data)); }

void BoxActivated(GtkEntry*, gpointer row) { CheckRowPhrase(g_form, RowIndex(row)); }
void ButtonClicked(GtkButton*, gpointer row) { CheckRowPhrase(g_form, RowIndex(row)); }

// A box's text changed: a "Неверно" beside it no longer speaks of it.
void BoxChanged(GtkEditable*, gpointer data) {
    CheckRow& row = g_form.rows[RowIndex(data)];
    if (row.state != CheckRow::State::Wrong) return;
    row.state = CheckRow::State::Unchecked;
    gtk_label_set_text(GTK_LABEL(row.verdict), "");
}

// Tab and Shift+Tab go from box to box, round the rows.
gboolean BoxKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    const bool back = event->keyval == GDK_KEY_ISO_Left_Tab || (event->keyval == GDK_KEY_Tab && (event->state & GDK_SHIFT_MASK));
    if (event->keyval != GDK_KEY_Tab && !back) return FALSE;
    const std::size_t n = g_form.rows.size();
    gtk_widget_grab_focus(g_form.rows[(RowIndex(data) + (back ? n - 1 : 1)) % n].box);
    return TRUE;
}

// A box that gets the focus scrolls into sight.
gboolean BoxFocused(GtkWidget* box, GdkEvent*, gpointer) {
    int x = 0, y = 0;
    if (gtk_widget_translate_coordinates(box, g_form.content, 0, 0, &x, &y))
        gtk_adjustment_clamp_page(g_form.scroll, y, y + gtk_widget_get_allocated_height(box));
    return FALSE;
}

GtkWidget* Label(const char* text, float xalign) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), xalign);
    return label;
}

// The panel below the view: how to check, two columns of rows (chains 1 to
// half, then the rest), the count and the completion line.
GtkWidget* CreateCheckPanel(TForm1& form) {
    GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(panel), 10);
    GtkWidget* heading = Label(kHeading, 0);
    gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
    gtk_box_pack_start(GTK_BOX(panel), heading, FALSE, FALSE, 0);
    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
    gtk_box_set_homogeneous(GTK_BOX(columns), TRUE);
    gtk_box_pack_start(GTK_BOX(panel), columns, FALSE, FALSE, 0);
    const std::size_t n = form.key.digests.size(), per_column = n > 1 ? (n + 1) / 2 : 1;
    form.rows.resize(n);
    GtkWidget* column = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % per_column == 0) {
            column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
            gtk_box_pack_start(GTK_BOX(columns), column, TRUE, TRUE, 0);
        }
        CheckRow& row = form.rows[i];
        GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* number = Label("", 0);
        SetMarkup(number, (std::string("<span foreground=\"") + kNumberColours[i % 2] + "\">%s</span>").c_str(),
                  std::to_string(i + 1) + ")");
        gtk_widget_set_size_request(number, 28, -1);
        row.box = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(row.box), 10);
        row.button = gtk_button_new_with_label("Проверить");
        gtk_widget_set_can_focus(row.button, FALSE);  // Tab goes from box to box; Enter checks
        row.verdict = Label("", 0);
        gtk_widget_set_size_request(row.verdict, 90, -1);
        gtk_box_pack_start(GTK_BOX(line), number, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(line), row.box, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(line), row.button, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(line), row.verdict, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(column), line, FALSE, FALSE, 0);
        gpointer index = GINT_TO_POINTER(static_cast<int>(i));
        g_signal_connect(row.box, "activate", G_CALLBACK(BoxActivated), index);
        g_signal_connect(row.box, "changed", G_CALLBACK(BoxChanged), index);
        g_signal_connect(row.box, "key-press-event", G_CALLBACK(BoxKey), index);
        g_signal_connect(row.box, "focus-in-event", G_CALLBACK(BoxFocused), index);
        g_signal_connect(row.button, "clicked", G_CALLBACK(ButtonClicked), index);
    }
    GtkWidget* status = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    form.found = Label("", 0);
    form.done = Label("", 0);
    gtk_box_pack_start(GTK_BOX(status), form.found, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(status), form.done, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(panel), status, FALSE, FALSE, 0);
    ShowCounts(form);
    gtk_box_pack_start(GTK_BOX(form.content), panel, FALSE, FALSE, 0);
    return panel;
}

void miCloseClick(GtkMenuItem*, gpointer) { gtk_widget_destroy(g_form.window); }

void miAboutClick(GtkMenuItem*, gpointer) {
    std::string text = "Это файл с заданиями по теме файловая система.\r\n"
                       "Необходимо собрать ключевую фразу из частей в разных файлах.\r\n";
    if (!g_form.rows.empty()) text += "Найденную фразу можно проверить: регистр букв и знаки препинания не важны.\r\n";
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
    LoadAnswerKey(g_form);
    CreateView(g_form, rows);
    GtkWidget* panel = g_form.key.digests.empty() ? nullptr : CreateCheckPanel(g_form);

    FormShow(g_form);
    // As tall as the document needs at the design width, up to the work
    // area, so that the closing line shows without scrolling; where the
    // document fits, the design size. With the check panel, wider, and as
    // tall as document and panel together.
    int menu_height = 0;
    gtk_widget_show_all(MainMenu1);  // a hidden item would take no height
    gtk_widget_get_preferred_height(MainMenu1, nullptr, &menu_height);
    const int width = panel ? kCheckingClientWidth : kClientWidth;
    int height = DocumentHeight(g_form, TextWidth(width));
    if (panel) {
        int panel_height = 0;
        gtk_widget_show_all(panel);
        gtk_widget_get_preferred_height_for_width(panel, width, nullptr, &panel_height);
        height += panel_height;
    }
    SetClientSize(window, width, (height > kClientHeight ? height : kClientHeight) + menu_height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_widget_show_all(g_form.window);
    gtk_widget_grab_focus(panel ? g_form.rows.front().box : g_form.rve);
    gtk_main();
    return 0;
}
