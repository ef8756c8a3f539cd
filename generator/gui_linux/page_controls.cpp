#include "page_controls.h"

#include "gtk_objects.h"

#include "core/build_config.h"

namespace quill::gtkgui {

using window::Kind;
using window::PageItem;

namespace {

GtkWidget* NewLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* NewSpin(const SpinValue& value) {
    GtkWidget* spin = gtk_spin_button_new_with_range(value.min(), value.max(), 1);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);  // digits only
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value.value());
    return spin;
}

// The widget of `row` as the model reads and writes it; `held` gets what
// goes into the grid when that is another (a list's scrolled frame).
GtkWidget* MakeItem(const PageItem& row, const Settings& settings, GtkWidget*& held) {
    switch (row.kind) {
        case Kind::Label:
        case Kind::Note: return NewLabel(row.text);
        case Kind::Credit: {
            GtkWidget* credit = gtk_label_new(nullptr);
            GText markup(g_markup_printf_escaped("<span foreground=\"#808080\">%s</span>", kAuthorCredit));
            gtk_label_set_markup(GTK_LABEL(credit), markup.get());
            gtk_label_set_xalign(GTK_LABEL(credit), 1.0f);
            return credit;
        }
        case Kind::Edit: return gtk_entry_new();
        case Kind::List: {
            GtkTextView* view = nullptr;
            held = NewList(view, -1, row.name);
            return GTK_WIDGET(view);
        }
        case Kind::Spin: return NewSpin(settings.*row.binding.number);
        case Kind::Check: return gtk_check_button_new_with_label(row.text);
        case Kind::Button: return gtk_button_new_with_label(row.text);
    }
    return nullptr;
}

}  // namespace

GtkWidget* NewList(GtkTextView*& view, int height, const char* accessibleName) {
    GtkWidget* text = gtk_text_view_new();
    view = GTK_TEXT_VIEW(text);
    Name(text, accessibleName);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scrolled, -1, height);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    return scrolled;
}

std::string TextOf(GtkTextView* view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    return GText(gtk_text_buffer_get_text(buffer, &start, &end, FALSE)).get();
}

void SetTextOf(GtkTextView* view, const std::string& text) {
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(view), text.data(), static_cast<gint>(text.size()));
}

GtkWidget* MakePage(window::Page page, const Settings& settings, std::map<window::Item, GtkWidget*>& widgets) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    GtkWidget* label = nullptr;  // a label names the edit or spin edit after it
    for (const PageItem& row : window::PageItems()) {
        if (row.page != page) continue;
        GtkWidget* held = nullptr;
        GtkWidget* widget = MakeItem(row, settings, held);
        if (!held) held = widget;
        if (*row.name) Name(widget, row.name);
        if (label && (row.kind == Kind::Edit || row.kind == Kind::Spin))
            gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
        label = row.kind == Kind::Label && !row.counter ? widget : nullptr;
        widgets[row.item] = widget;

        const window::Cell& cell = row.cell;
        if (cell.width >= 0 || cell.height >= 0) gtk_widget_set_size_request(held, cell.width, cell.height);
        if (cell.space_above) gtk_widget_set_margin_top(held, cell.space_above);
        if (cell.fill & window::kWide) gtk_widget_set_hexpand(held, TRUE);
        if (cell.fill & window::kTall) gtk_widget_set_vexpand(held, TRUE);
        if (cell.fill & window::kLeft) gtk_widget_set_halign(held, GTK_ALIGN_START);
        if (cell.fill & window::kBottom) gtk_widget_set_valign(held, GTK_ALIGN_END);
        gtk_grid_attach(GTK_GRID(grid), held, cell.col, cell.row, cell.cols, cell.rows);
    }
    return grid;
}

}  // namespace quill::gtkgui
