#include "main_window.h"

#include "dialogs.h"
#include "gtk_objects.h"
#include "page_controls.h"

#include "base/files.h"
#include "window/window_model.h"

#include "embedded/window_icon_16.h"
#include "embedded/window_icon_32.h"
#include "embedded/window_icon_48.h"
#include "embedded/window_icon_64.h"

#include <gtk/gtk.h>

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quill::gtkgui {

namespace {

using window::Item;
using window::Kind;
using window::Page;
using window::PageItem;

// A question or notice for the window's thread; the worker waits for `answer`.
struct Question {
    // A Question lives on the worker's stack inside MainWindow::Ask, so it may be used only until
    // `answer` is set.
    std::string text, caption;
    // ShowQuestion reads the kind of buttons from the low four bits and the icon from the next
    // four.
    int flags = 0;
    std::promise<int> answer;
};

// The GTK window of the generator: makes the controls of the pages in their
// grids and hands every event to the window's model.
class MainWindow final : public window::WindowView {
public:
    MainWindow() {
        Settings& s = model_.settings();
        s.target = Target::Linux;
        // A Linux desktop has no C:\: the folders start in the user's home.
        s.dir1 = FromPath(ToPath(g_get_home_dir()) / "7class");
        s.start_dir = g_get_home_dir();
    }

    void Create();

    // window::WindowView
    std::string Text(Item item) const override;
    void SetText(Item item, const std::string& text) override;
    int Number(Item item, int) const override;
    void SetNumber(Item item, int value) override {
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(widgets_.at(item)), value);
    }
    bool Checked(Item item) const override { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widgets_.at(item))); }
    void SetChecked(Item item, bool checked) override {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widgets_.at(item)), checked);
    }
    void AppendLog(const std::string& text) override;
    void ShowError(const std::string& text) override {
        ShowMessageBox(GTK_WINDOW(window_), std::string(msg::kWindowTitle), text, GTK_MESSAGE_ERROR);
        TakeFocusBack();
    }
    void ShowNotice(const std::string& caption, const std::string& text) override {
        ShowMessageBox(GTK_WINDOW(window_), caption, text, GTK_MESSAGE_INFO);
        TakeFocusBack();
    }
    void SelectPage(Page page) override { gtk_notebook_set_current_page(pages_, static_cast<int>(page)); }
    void ShowStepPages(bool shown) override;
    void SetWorking(bool working) override;
    void StartCloseTimer(unsigned ms) override;
    void StopCloseTimer() override;
    void Destroy() override { gtk_widget_destroy(window_); }
    std::optional<std::string> ChooseFolder(const std::string& start) override {
        return AfterDialog(gtkgui::ChooseFolder(GTK_WINDOW(window_), start, window::kBrowseTitle));
    }
    std::optional<std::string> ChooseFile(const window::FileChoice& choice) override {
        return AfterDialog(gtkgui::ChooseFile(GTK_WINDOW(window_), choice));
    }
    void OpenFolder(const std::string& path) override { OpenInFileManager(window_, path); }
    void WakeForLog() override;
    int Ask(const std::string& text, const std::string& caption, int flags) override;
    void WorkEnded() override;

private:
    GtkWidget* CreatePage(Page page);
    GtkWidget* CreateLog();
    void CreateStepPagesMenu();
    void ShowQuestion(Question* question);
    // After a dialog the window takes the keyboard back.
    void TakeFocusBack();
    std::optional<std::string> AfterDialog(std::optional<std::string> chosen) {
        TakeFocusBack();
        return chosen;
    }

    // Runs a handler; no C++ exception may cross into GTK's code that called it.
    template <typename F>
    void Guarded(F&& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
    }
    // Connects `signal` of `instance` to `handler` of the model for `item`.
    void On(gpointer instance, const char* signal, Item item, void (window::WindowModel::*handler)(Item));
    // Runs `call` on the window's thread soon (from any thread).
    template <void (MainWindow::*Call)()>
    void Soon() {
        g_idle_add(+[](gpointer self) -> gboolean {
            auto* window = static_cast<MainWindow*>(self);
            window->Guarded([window] { (window->*Call)(); });
            return G_SOURCE_REMOVE;
        }, this);
    }
    void DeliverLog() { model_.DeliverLog(); }
    void Finish() { model_.Finish(); }

    guint closeTimer_ = 0;
    GtkWidget* focusBeforeWork_ = nullptr;

    GtkWidget* window_ = nullptr;
    GtkNotebook* pages_ = nullptr;
    GtkWidget* pageBoxes_[window::kPageCount] = {};
    GtkWidget* settingsButtons_ = nullptr;
    GtkWidget* stepPagesItem_ = nullptr;
    GtkWidget* stepPagesMenu_ = nullptr;
    GtkTextView* mLog_ = nullptr;
    GtkTextMark* logEnd_ = nullptr;
    std::map<Item, GtkWidget*> widgets_;  // every control the model names
    // Last: it ends the work in hand before the controls go.
    window::WindowModel model_{*this, "\n"};
};

void MainWindow::On(gpointer instance, const char* signal, Item item, void (window::WindowModel::*handler)(Item)) {
    struct Event {
        MainWindow* self;
        Item item;
        void (window::WindowModel::*handler)(Item);
    };
    g_signal_connect_data(
        instance, signal, G_CALLBACK(+[](gpointer, Event* e) {
            e->self->Guarded([e] { (e->self->model_.*(e->handler))(e->item); });
        }),
        new Event{this, item, handler}, +[](gpointer data, GClosure*) { delete static_cast<Event*>(data); },
        GConnectFlags{});
}

void MainWindow::Create() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), window::kCaption);
    gtk_window_set_default_size(GTK_WINDOW(window_), window::kClientWidth, window::kClientHeight);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    GList* icons = nullptr;
    for (std::string_view png : {embedded::window_icon_16(), embedded::window_icon_32(), embedded::window_icon_48(),
                                 embedded::window_icon_64()}) {
        GRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
        if (loader && gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                                              nullptr) &&
            gdk_pixbuf_loader_close(loader.get(), nullptr)) {
            if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()))
                icons = g_list_append(icons, g_object_ref(pixbuf));
        }
    }
    gtk_window_set_icon_list(GTK_WINDOW(window_), icons);
    g_list_free_full(icons, g_object_unref);

    // Closing during work stops it after the file in hand; the end of the work closes the window.
    g_signal_connect_swapped(window_, "delete-event", G_CALLBACK(+[](MainWindow* self) -> gboolean {
                                 return !self->model_.CloseRequested();
                             }),
                             this);
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);

    GtkWidget* notebook = gtk_notebook_new();
    pages_ = GTK_NOTEBOOK(notebook);
    gtk_widget_set_vexpand(notebook, TRUE);
    GtkWidget* overlay = gtk_overlay_new();  // Save and Load lie over the tab strip
    gtk_box_pack_start(GTK_BOX(box), overlay, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(overlay), notebook);
    for (const Page page : {Page::Simple, Page::Dir, Page::Files}) {
        pageBoxes_[static_cast<int>(page)] = CreatePage(page);
        gtk_notebook_append_page(pages_, pageBoxes_[static_cast<int>(page)], gtk_label_new(window::PageTitle(page)));
    }
    g_signal_connect_swapped(notebook, "switch-page",
                             G_CALLBACK(+[](MainWindow* self, GtkWidget*, guint page) {
                                 self->Guarded([&] { self->model_.PageShown(static_cast<Page>(page)); });
                             }),
                             this);

    // "Save" and "Load" at the top right, beside the tabs.
    settingsButtons_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    for (auto [item, text] : {std::pair{Item::SaveIni, "Save"}, std::pair{Item::LoadIni, "Load"}}) {
        GtkWidget* button = gtk_button_new_with_label(text);
        gtk_box_pack_start(GTK_BOX(settingsButtons_), button, FALSE, FALSE, 0);
        On(button, "clicked", item, &window::WindowModel::Press);
        widgets_[item] = button;
    }
    gtk_widget_set_halign(settingsButtons_, GTK_ALIGN_END);
    gtk_widget_set_valign(settingsButtons_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(settingsButtons_, 2);
    gtk_widget_set_margin_end(settingsButtons_, 4);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), settingsButtons_);

    gtk_box_pack_start(GTK_BOX(box), CreateLog(), FALSE, TRUE, 0);
    CreateStepPagesMenu();

    model_.Show();
    gtk_widget_show_all(window_);
    // At start only the first page and the log: the step pages and the
    // settings buttons are out of reach until the menu shows them.
    gtk_widget_hide(pageBoxes_[static_cast<int>(Page::Dir)]);
    gtk_widget_hide(pageBoxes_[static_cast<int>(Page::Files)]);
    gtk_widget_hide(settingsButtons_);
    gtk_widget_set_sensitive(widgets_[Item::SaveIni], FALSE);
    gtk_widget_set_sensitive(widgets_[Item::LoadIni], FALSE);
    gtk_notebook_set_current_page(pages_, 0);
    gtk_widget_grab_focus(widgets_[Item::Dir1]);
}

GtkWidget* MainWindow::CreatePage(Page page) {
    GtkWidget* grid = MakePage(page, model_.settings(), widgets_);
    for (const PageItem& row : window::PageItems()) {
        if (row.page != page) continue;
        GtkWidget* widget = widgets_.at(row.item);
        if (row.kind == Kind::Button) On(widget, "clicked", row.item, &window::WindowModel::Press);
        if (row.kind == Kind::Edit) On(widget, "activate", row.item, &window::WindowModel::EnterPressed);
        if (row.kind == Kind::List)
            On(gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)), "changed", row.item, &window::WindowModel::TextChanged);
    }
    return grid;
}

GtkWidget* MainWindow::CreateLog() {
    GtkWidget* scrolled = NewList(mLog_, window::kLogHeight, "Лог");
    widgets_[Item::Log] = GTK_WIDGET(mLog_);
    gtk_text_view_set_editable(mLog_, FALSE);
    gtk_text_view_set_cursor_visible(mLog_, FALSE);
    gtk_text_view_set_wrap_mode(mLog_, GTK_WRAP_CHAR);  // a long line of dots fills the width
    gtk_text_view_set_left_margin(mLog_, 4);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
    SetTextOf(mLog_, std::string(msg::kLogStart));
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(mLog_);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    logEnd_ = gtk_text_buffer_create_mark(buffer, nullptr, &end, FALSE);  // stays at the end
    // Wrapped lines get their height only when GTK lays them out after the insert, so scrolling to
    // the mark alone can leave the last line half hidden: follow the end whenever the height grows.
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
    g_signal_connect(vertical, "changed", G_CALLBACK(+[](GtkAdjustment* adjustment, gpointer) {
                         gtk_adjustment_set_value(adjustment, gtk_adjustment_get_upper(adjustment) -
                                                                  gtk_adjustment_get_page_size(adjustment));
                     }),
                     nullptr);
    return scrolled;
}

// The one switch to the step pages, and "О программе...": a menu on the
// right button (or the menu key) over the pages, as the system menu is on
// Windows.
void MainWindow::CreateStepPagesMenu() {
    stepPagesMenu_ = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(stepPagesMenu_), window_, nullptr);
    stepPagesItem_ = gtk_check_menu_item_new_with_label(window::kStepPagesMenuItem);
    gtk_menu_shell_append(GTK_MENU_SHELL(stepPagesMenu_), stepPagesItem_);
    GtkWidget* about = gtk_menu_item_new_with_label(std::string(msg::kAboutMenuItem).c_str());
    gtk_menu_shell_append(GTK_MENU_SHELL(stepPagesMenu_), about);
    g_signal_connect_swapped(about, "activate", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->model_.About(); });
                             }),
                             this);
    gtk_widget_show_all(stepPagesMenu_);
    g_signal_connect_swapped(stepPagesItem_, "activate", G_CALLBACK(+[](MainWindow* self) {
                                 GtkCheckMenuItem* item = GTK_CHECK_MENU_ITEM(self->stepPagesItem_);
                                 const bool shown = self->model_.ShowStepPages(gtk_check_menu_item_get_active(item));
                                 // Nothing changes under a running piece of work: the mark follows what holds.
                                 g_signal_handlers_block_matched(item, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, self);
                                 gtk_check_menu_item_set_active(item, shown);
                                 g_signal_handlers_unblock_matched(item, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                                                   self);
                             }),
                             this);
    gtk_widget_add_events(GTK_WIDGET(pages_), GDK_BUTTON_PRESS_MASK);
    g_signal_connect_swapped(pages_, "button-press-event",
                             G_CALLBACK(+[](MainWindow* self, GdkEventButton* event) -> gboolean {
                                 if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY)
                                     return FALSE;
                                 gtk_menu_popup_at_pointer(GTK_MENU(self->stepPagesMenu_),
                                                           reinterpret_cast<GdkEvent*>(event));
                                 return TRUE;
                             }),
                             this);
    g_signal_connect_swapped(pages_, "popup-menu", G_CALLBACK(+[](MainWindow* self) -> gboolean {
                                 gtk_menu_popup_at_widget(GTK_MENU(self->stepPagesMenu_), GTK_WIDGET(self->pages_),
                                                          GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
                                 gtk_menu_shell_select_first(GTK_MENU_SHELL(self->stepPagesMenu_), FALSE);
                                 return TRUE;
                             }),
                             this);
}

void MainWindow::ShowStepPages(bool shown) {
    gtk_widget_set_visible(pageBoxes_[static_cast<int>(Page::Dir)], shown);
    gtk_widget_set_visible(pageBoxes_[static_cast<int>(Page::Files)], shown);
    gtk_widget_set_visible(settingsButtons_, shown);
    gtk_widget_set_sensitive(widgets_[Item::SaveIni], shown);
    gtk_widget_set_sensitive(widgets_[Item::LoadIni], shown);
    gtk_notebook_set_current_page(pages_, 0);
}

std::string MainWindow::Text(Item item) const {
    GtkWidget* widget = widgets_.at(item);
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_TEXT_VIEW(widget)) return TextOf(GTK_TEXT_VIEW(widget));
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    return {};
}

void MainWindow::SetText(Item item, const std::string& text) {
    GtkWidget* widget = widgets_.at(item);
    if (GTK_IS_ENTRY(widget)) gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
    if (GTK_IS_TEXT_VIEW(widget)) SetTextOf(GTK_TEXT_VIEW(widget), text);
    if (GTK_IS_LABEL(widget)) gtk_label_set_text(GTK_LABEL(widget), text.c_str());
}

// The number of a spin edit: what is typed, clipped to its limits.
int MainWindow::Number(Item item, int) const {
    GtkSpinButton* spin = GTK_SPIN_BUTTON(widgets_.at(item));
    gtk_spin_button_update(spin);
    return gtk_spin_button_get_value_as_int(spin);
}

int MainWindow::Ask(const std::string& text, const std::string& caption, int flags) {
    Question question{text, caption, flags, {}};
    std::future<int> answer = question.answer.get_future();
    struct Call {
        MainWindow* self;
        Question* question;
    };
    g_idle_add(+[](gpointer data) -> gboolean {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        call->self->ShowQuestion(call->question);
        return G_SOURCE_REMOVE;
    }, new Call{this, &question});
    return answer.get();
}

void MainWindow::ShowQuestion(Question* question) {
    if (const std::optional<int> unasked = model_.AnswerUnasked(question->flags)) {
        question->answer.set_value(*unasked);
        return;
    }
    AskLater(GTK_WINDOW(window_), question->text, question->caption, question->flags, [this, question](int answer) {
        TakeFocusBack();
        question->answer.set_value(answer);
    });
}

void MainWindow::WakeForLog() { Soon<&MainWindow::DeliverLog>(); }
void MainWindow::WorkEnded() { Soon<&MainWindow::Finish>(); }

void MainWindow::AppendLog(const std::string& text) {
    if (text.empty()) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(mLog_);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text.data(), static_cast<gint>(text.size()));
    // Without alignment this scrolls just far enough to bring the end into view. The handler on
    // the scroll bar in CreateLog completes it once wrapped lines have their height.
    gtk_text_view_scroll_to_mark(mLog_, logEnd_, 0.0, FALSE, 0.0, 1.0);
}

void MainWindow::SetWorking(bool working) {
    if (working) focusBeforeWork_ = gtk_window_get_focus(GTK_WINDOW(window_));
    for (Item item : window::WorkItems()) gtk_widget_set_sensitive(widgets_.at(item), model_.IsEnabled(item));
    // A button that was disabled under the keyboard gets it back.
    if (!working && !gtk_window_get_focus(GTK_WINDOW(window_)) && focusBeforeWork_)
        gtk_widget_grab_focus(focusBeforeWork_);
}

void MainWindow::StartCloseTimer(unsigned ms) {
    StopCloseTimer();
    closeTimer_ = g_timeout_add_seconds(ms / 1000, +[](gpointer self) -> gboolean {
        auto* window = static_cast<MainWindow*>(self);
        window->closeTimer_ = 0;
        gtk_window_close(GTK_WINDOW(window->window_));
        return G_SOURCE_REMOVE;
    }, this);
}

// Does nothing when no timer is set, so callers need not check.
void MainWindow::StopCloseTimer() {
    if (closeTimer_) g_source_remove(closeTimer_);
    closeTimer_ = 0;
}

void MainWindow::TakeFocusBack() {
    if (!model_.Closing()) gtk_window_present(GTK_WINDOW(window_));
}

}  // namespace

// Needs gtk_init to have been called. gtk_main returns when the window's "destroy" signal quits
// the loop, and the destructor of `window` then waits for a worker that is still joinable.
int RunGeneratorWindow() {
    MainWindow window;
    window.Create();
    gtk_main();
    return 0;
}

}  // namespace quill::gtkgui
