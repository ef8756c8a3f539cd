#include "main_window.h"

#include "core/build_config.h"
#include "base/files.h"
#include "core/generator.h"
#include "core/settings_file.h"
#include "window/work.h"

#include "embedded/window_icon_16.h"
#include "embedded/window_icon_32.h"
#include "embedded/window_icon_48.h"
#include "embedded/window_icon_64.h"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quill::gtkgui {

namespace {

constexpr const char* kTitle = "QuillSimple";  // the application's title: caption of its notices
constexpr const char* kCaption = "Quill";
constexpr guint kCloseDelaySeconds = 10;
constexpr int kLogHeight = 113;
constexpr const char* kBrowseTitle = "Укажите путь для создания каталога с задиниями:";

// A string GLib allocated, freed with g_free.
struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// A GObject reference owned by the holder.
template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectDeleter<T>>;

std::string TextOf(GtkTextView* view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    return GText(gtk_text_buffer_get_text(buffer, &start, &end, FALSE)).get();
}

void SetText(GtkTextView* view, const std::string& text) {
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(view), text.data(), static_cast<gint>(text.size()));
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

// A question or notice for the window's thread; the worker waits for `answer`.
struct Question {
    std::string text, caption;
    int flags = 0;
    std::promise<int> answer;
};

class MainWindow;

// The core's way to the user while work runs on the worker thread: the log
// wakes the window's main loop, questions and notices wait for it.
class WindowUi final : public QueuedUi {
public:
    explicit WindowUi(MainWindow& window) : QueuedUi(kTitle), window_(window) {}

private:
    void Wake() override;
    int Ask(std::string_view text, std::string_view caption, int flags) override;

    MainWindow& window_;
};

class MainWindow {
public:
    MainWindow() : ui_(*this), g_(ui_) {
        g_.settings.target = Target::Linux;
        // A Linux desktop has no C:\: the folders start in the user's home.
        g_.settings.dir1 = FromPath(ToPath(g_get_home_dir()) / "7class");
        g_.settings.start_dir = g_get_home_dir();
    }
    ~MainWindow() {
        if (worker_.joinable()) worker_.join();
    }

    void Create();

    // Called on the worker thread.
    int Ask(std::string_view text, std::string_view caption, int flags);

    // Puts the waiting log lines, dots and open-folder requests of the worker
    // into the log, on the window's thread.
    void DrainQueue();

private:
    GtkWidget* CreateSimplePage();
    GtkWidget* CreateDirPage();
    GtkWidget* CreateFilesPage();
    GtkWidget* CreateLog();
    void CreateStepPagesMenu();
    void ShowStepPages(bool show);

    void AppendLog(const std::string& text);
    void ShowQuestion(Question* question);

    // Controls <-> settings, on the window's thread.
    void ReadControls();
    void WriteControls();
    void UpdateCounters();

    // Handlers.
    void Start(Work work);
    void Finish();
    bool OnDelete();
    void Browse(GtkEntry* entry);
    void OpenFolderOf(const std::string& path);
    void SaveIni();
    void LoadIni();
    void StopCloseTimer();
    void ShowError(const std::string& text);
    // After a dialog the window takes the keyboard back.
    void TakeFocusBack();

    // Runs a handler; no C++ exception may cross into GTK's code that called it.
    template <typename F>
    void Guarded(F&& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
    }
    // Connects `signal` of `instance` to a member function without arguments.
    template <void (MainWindow::*Handler)()>
    void On(gpointer instance, const char* signal) {
        g_signal_connect_swapped(instance, signal, G_CALLBACK(+[](MainWindow* self) {
                                     self->Guarded([self] { (self->*Handler)(); });
                                 }),
                                 this);
    }

    WindowUi ui_;
    Generator g_;
    std::thread worker_;
    bool busy_ = false;
    bool closing_ = false;
    bool stepPagesShown_ = false;
    guint closeTimer_ = 0;
    GtkWidget* focusBeforeWork_ = nullptr;
    WorkDone done_;

    GtkWidget* window_ = nullptr;
    GtkNotebook* pages_ = nullptr;
    GtkWidget *tsSimple_ = nullptr, *tsDir_ = nullptr, *tsFiles_ = nullptr;
    GtkWidget *settingsButtons_ = nullptr, *bbSaveIni_ = nullptr, *bbLoadIni_ = nullptr;
    GtkWidget* stepPagesItem_ = nullptr;
    GtkWidget* stepPagesMenu_ = nullptr;
    GtkEntry* dir1_ = nullptr;
    GtkWidget *button1_ = nullptr, *bbSimple_ = nullptr;
    GtkTextView* mLog_ = nullptr;
    GtkTextMark* logEnd_ = nullptr;
    // Step 1
    GtkLabel* label1_ = nullptr;
    GtkTextView* mListNewDirName_ = nullptr;
    GtkEntry *eStartDir_ = nullptr, *eQuill_ = nullptr;
    GtkSpinButton *eCountSubDir_ = nullptr, *eCountSubLevel_ = nullptr;
    GtkWidget *bbDoDirs_ = nullptr, *bbReadDir_ = nullptr;
    // Step 2
    GtkLabel *label3_ = nullptr, *label2_ = nullptr;
    GtkTextView *mListText_ = nullptr, *mListNewFileName_ = nullptr;
    GtkSpinButton* eCountBlank_ = nullptr;
    GtkWidget *bbDoFiles_ = nullptr, *bbDoBlank_ = nullptr, *bitBtn1_ = nullptr;
};

void WindowUi::Wake() {
    g_idle_add(+[](gpointer window) -> gboolean {
        static_cast<MainWindow*>(window)->DrainQueue();
        return G_SOURCE_REMOVE;
    }, &window_);
}
int WindowUi::Ask(std::string_view text, std::string_view caption, int flags) {
    return window_.Ask(text, caption, flags);
}

// Small builders of the controls the pages hold.
GtkWidget* NewLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* NewButton(const char* text) { return gtk_button_new_with_label(text); }

// The name a screen reader (and a test reading the window) gives a control.
void Name(GtkWidget* widget, const char* name) { atk_object_set_name(gtk_widget_get_accessible(widget), name); }

// A multi-line list of lines in a scrolled frame; `view` gets the text view.
GtkWidget* NewList(GtkTextView*& view, int width, int height, const char* accessibleName) {
    GtkWidget* text = gtk_text_view_new();
    view = GTK_TEXT_VIEW(text);
    Name(text, accessibleName);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scrolled, width, height);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    return scrolled;
}

GtkSpinButton* NewSpin(int min, int max, int value) {
    GtkWidget* spin = gtk_spin_button_new_with_range(min, max, 1);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);  // digits only
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
    return GTK_SPIN_BUTTON(spin);
}

// The number of a spin edit: what is typed, clipped to its limits.
int SpinValue(GtkSpinButton* spin) {
    gtk_spin_button_update(spin);
    return gtk_spin_button_get_value_as_int(spin);
}

GtkWidget* NewGrid() {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    return grid;
}

void MainWindow::Create() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), kCaption);
    gtk_window_set_default_size(GTK_WINDOW(window_), 741, 368);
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

    g_signal_connect_swapped(window_, "delete-event", G_CALLBACK(+[](MainWindow* self) -> gboolean {
                                 return self->OnDelete();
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
    tsSimple_ = CreateSimplePage();
    tsDir_ = CreateDirPage();
    tsFiles_ = CreateFilesPage();
    gtk_notebook_append_page(pages_, tsSimple_, gtk_label_new("Создать файловое дерево"));
    gtk_notebook_append_page(pages_, tsDir_, gtk_label_new("Шаг 1. Каталоги"));
    gtk_notebook_append_page(pages_, tsFiles_, gtk_label_new("Шаг 2. Создаем файлы"));
    g_signal_connect_swapped(notebook, "switch-page", G_CALLBACK(+[](MainWindow* self) { self->UpdateCounters(); }),
                             this);

    // "Save" and "Load" at the top right, beside the tabs.
    settingsButtons_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    bbSaveIni_ = NewButton("Save");
    bbLoadIni_ = NewButton("Load");
    gtk_box_pack_start(GTK_BOX(settingsButtons_), bbSaveIni_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(settingsButtons_), bbLoadIni_, FALSE, FALSE, 0);
    gtk_widget_set_halign(settingsButtons_, GTK_ALIGN_END);
    gtk_widget_set_valign(settingsButtons_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(settingsButtons_, 2);
    gtk_widget_set_margin_end(settingsButtons_, 4);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), settingsButtons_);
    On<&MainWindow::SaveIni>(bbSaveIni_, "clicked");
    On<&MainWindow::LoadIni>(bbLoadIni_, "clicked");

    gtk_box_pack_start(GTK_BOX(box), CreateLog(), FALSE, TRUE, 0);
    CreateStepPagesMenu();

    WriteControls();
    gtk_widget_show_all(window_);
    // At start only the first page and the log: the step pages and the
    // settings buttons are out of reach until the menu shows them.
    gtk_widget_hide(tsDir_);
    gtk_widget_hide(tsFiles_);
    gtk_widget_hide(settingsButtons_);
    gtk_widget_set_sensitive(bbSaveIni_, FALSE);
    gtk_widget_set_sensitive(bbLoadIni_, FALSE);
    gtk_notebook_set_current_page(pages_, 0);
    gtk_widget_grab_focus(GTK_WIDGET(dir1_));
}

GtkWidget* MainWindow::CreateSimplePage() {
    GtkWidget* grid = NewGrid();
    GtkWidget* note = NewLabel(
        "Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\n"
        "Требуется найти спрятанные кусочки и составить фразу.\n"
        "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.");
    gtk_grid_attach(GTK_GRID(grid), note, 0, 0, 2, 1);
    GtkWidget* pathLabel = NewLabel("Путь к каталогу :");
    gtk_widget_set_margin_top(pathLabel, 6);
    gtk_grid_attach(GTK_GRID(grid), pathLabel, 0, 1, 2, 1);

    GtkWidget* dir1 = gtk_entry_new();
    dir1_ = GTK_ENTRY(dir1);
    gtk_widget_set_hexpand(dir1, TRUE);
    gtk_label_set_mnemonic_widget(GTK_LABEL(pathLabel), dir1);
    Name(dir1, "Путь к каталогу");
    gtk_entry_set_text(dir1_, g_.settings.dir1.c_str());
    gtk_grid_attach(GTK_GRID(grid), dir1, 0, 2, 1, 1);
    // Enter in the path box runs, as the run button would.
    g_signal_connect_swapped(dir1, "activate", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::Run); });
                             }),
                             this);
    button1_ = NewButton("...");
    gtk_grid_attach(GTK_GRID(grid), button1_, 1, 2, 1, 1);
    g_signal_connect_swapped(button1_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Browse(self->dir1_); });
                             }),
                             this);

    bbSimple_ = NewButton("Создать папки и файлы тренажера");
    gtk_widget_set_size_request(bbSimple_, -1, 44);
    gtk_widget_set_margin_top(bbSimple_, 8);
    gtk_grid_attach(GTK_GRID(grid), bbSimple_, 0, 3, 2, 1);
    g_signal_connect_swapped(bbSimple_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::Run); });
                             }),
                             this);

    GtkWidget* credit = gtk_label_new(nullptr);
    GText markup(g_markup_printf_escaped("<span foreground=\"#808080\">%s</span>", kAuthorCredit));
    gtk_label_set_markup(GTK_LABEL(credit), markup.get());
    gtk_label_set_xalign(GTK_LABEL(credit), 1.0f);
    gtk_widget_set_vexpand(credit, TRUE);
    gtk_widget_set_valign(credit, GTK_ALIGN_END);
    gtk_grid_attach(GTK_GRID(grid), credit, 0, 4, 2, 1);
    return grid;
}

GtkWidget* MainWindow::CreateDirPage() {
    GtkWidget* grid = NewGrid();
    GtkWidget* label1 = NewLabel("Имена каталогов:");
    label1_ = GTK_LABEL(label1);
    gtk_grid_attach(GTK_GRID(grid), label1, 0, 0, 1, 1);
    GtkWidget* names = NewList(mListNewDirName_, 200, 180, "Имена каталогов");
    gtk_widget_set_vexpand(names, TRUE);
    gtk_grid_attach(GTK_GRID(grid), names, 0, 1, 1, 8);
    g_signal_connect_swapped(gtk_text_view_get_buffer(mListNewDirName_), "changed",
                             G_CALLBACK(+[](MainWindow* self) { self->UpdateCounters(); }), this);

    GtkWidget* right = NewGrid();
    gtk_container_set_border_width(GTK_CONTAINER(right), 0);
    gtk_grid_attach(GTK_GRID(grid), right, 1, 0, 1, 9);
    GtkWidget* startDirLabel = NewLabel("Путь к каталогу :");
    gtk_grid_attach(GTK_GRID(right), startDirLabel, 0, 0, 3, 1);
    GtkWidget* startDir = gtk_entry_new();
    eStartDir_ = GTK_ENTRY(startDir);
    gtk_widget_set_hexpand(startDir, TRUE);
    gtk_label_set_mnemonic_widget(GTK_LABEL(startDirLabel), startDir);
    Name(startDir, "Путь к каталогу");
    gtk_grid_attach(GTK_GRID(right), startDir, 0, 1, 2, 1);
    GtkWidget* selectStartDir = NewButton("...");
    gtk_grid_attach(GTK_GRID(right), selectStartDir, 2, 1, 1, 1);
    g_signal_connect_swapped(selectStartDir, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Browse(self->eStartDir_); });
                             }),
                             this);
    GtkWidget* quillLabel = NewLabel("Имя каталога:");
    gtk_grid_attach(GTK_GRID(right), quillLabel, 0, 2, 3, 1);
    GtkWidget* quill = gtk_entry_new();
    eQuill_ = GTK_ENTRY(quill);
    gtk_label_set_mnemonic_widget(GTK_LABEL(quillLabel), quill);
    Name(quill, "Имя каталога");
    gtk_grid_attach(GTK_GRID(right), quill, 0, 3, 2, 1);

    GtkWidget* widthLabel = NewLabel("Ширина:");
    gtk_grid_attach(GTK_GRID(right), widthLabel, 0, 4, 1, 1);
    GtkWidget* depthLabel = NewLabel("Глубина");
    gtk_grid_attach(GTK_GRID(right), depthLabel, 1, 4, 1, 1);
    eCountSubDir_ = NewSpin(g_.settings.count_sub_dir.min(), g_.settings.count_sub_dir.max(),
                            g_.settings.count_sub_dir.value());
    gtk_label_set_mnemonic_widget(GTK_LABEL(widthLabel), GTK_WIDGET(eCountSubDir_));
    Name(GTK_WIDGET(eCountSubDir_), "Ширина");
    gtk_widget_set_halign(GTK_WIDGET(eCountSubDir_), GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(right), GTK_WIDGET(eCountSubDir_), 0, 5, 1, 1);
    eCountSubLevel_ = NewSpin(g_.settings.count_sub_level.min(), g_.settings.count_sub_level.max(),
                              g_.settings.count_sub_level.value());
    gtk_label_set_mnemonic_widget(GTK_LABEL(depthLabel), GTK_WIDGET(eCountSubLevel_));
    Name(GTK_WIDGET(eCountSubLevel_), "Глубина");
    gtk_widget_set_halign(GTK_WIDGET(eCountSubLevel_), GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(right), GTK_WIDGET(eCountSubLevel_), 1, 5, 1, 1);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_margin_top(buttons, 10);
    bbDoDirs_ = NewButton("Создать дерево");
    bbReadDir_ = NewButton("Считать дерево");
    gtk_box_pack_start(GTK_BOX(buttons), bbDoDirs_, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), bbReadDir_, TRUE, TRUE, 0);
    gtk_grid_attach(GTK_GRID(right), buttons, 0, 6, 3, 1);
    g_signal_connect_swapped(bbDoDirs_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::Dirs); });
                             }),
                             this);
    g_signal_connect_swapped(bbReadDir_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::ReadDir); });
                             }),
                             this);
    return grid;
}

GtkWidget* MainWindow::CreateFilesPage() {
    GtkWidget* grid = NewGrid();
    GtkWidget* label3 = NewLabel("Список фраз (разделитель на фрагменты символ \"|\"):");
    label3_ = GTK_LABEL(label3);
    gtk_grid_attach(GTK_GRID(grid), label3, 0, 0, 2, 1);
    GtkWidget* phrases = NewList(mListText_, -1, 90, "Список фраз");
    gtk_widget_set_hexpand(phrases, TRUE);
    gtk_widget_set_vexpand(phrases, TRUE);
    gtk_grid_attach(GTK_GRID(grid), phrases, 0, 1, 2, 1);
    GtkWidget* label2 = NewLabel("Список имен файлов:");
    label2_ = GTK_LABEL(label2);
    gtk_grid_attach(GTK_GRID(grid), label2, 0, 2, 1, 1);
    GtkWidget* fileNames = NewList(mListNewFileName_, 200, 74, "Список имен файлов");
    gtk_grid_attach(GTK_GRID(grid), fileNames, 0, 3, 1, 1);
    for (GtkTextView* list : {mListText_, mListNewFileName_})
        g_signal_connect_swapped(gtk_text_view_get_buffer(list), "changed",
                                 G_CALLBACK(+[](MainWindow* self) { self->UpdateCounters(); }), this);

    GtkWidget* actions = NewGrid();
    gtk_container_set_border_width(GTK_CONTAINER(actions), 0);
    gtk_widget_set_valign(actions, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), actions, 1, 3, 1, 1);
    bbDoFiles_ = NewButton("Создать файлы из фрагментов фраз");
    gtk_grid_attach(GTK_GRID(actions), bbDoFiles_, 0, 0, 1, 1);
    bitBtn1_ = NewButton("Открыть папку");
    gtk_grid_attach(GTK_GRID(actions), bitBtn1_, 1, 0, 1, 1);
    bbDoBlank_ = NewButton("Создать пустышки");
    gtk_grid_attach(GTK_GRID(actions), bbDoBlank_, 0, 1, 1, 1);
    eCountBlank_ = NewSpin(g_.settings.count_blank.min(), g_.settings.count_blank.max(),
                           g_.settings.count_blank.value());
    Name(GTK_WIDGET(eCountBlank_), "Число пустышек");
    gtk_widget_set_halign(GTK_WIDGET(eCountBlank_), GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(actions), GTK_WIDGET(eCountBlank_), 1, 1, 1, 1);
    g_signal_connect_swapped(bbDoFiles_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::Files); });
                             }),
                             this);
    g_signal_connect_swapped(bbDoBlank_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] { self->Start(Work::Blank); });
                             }),
                             this);
    g_signal_connect_swapped(bitBtn1_, "clicked", G_CALLBACK(+[](MainWindow* self) {
                                 self->Guarded([self] {
                                     if (FolderExists(self->g_.Quill)) self->OpenFolderOf(self->g_.Quill);
                                 });
                             }),
                             this);
    return grid;
}

GtkWidget* MainWindow::CreateLog() {
    GtkWidget* scrolled = NewList(mLog_, -1, kLogHeight, "Лог");
    gtk_text_view_set_editable(mLog_, FALSE);
    gtk_text_view_set_cursor_visible(mLog_, FALSE);
    gtk_text_view_set_wrap_mode(mLog_, GTK_WRAP_CHAR);  // a long line of dots fills the width
    gtk_text_view_set_left_margin(mLog_, 4);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
    SetText(mLog_, "Лог...");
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

// The one switch to the step pages: a menu on the right button (or the menu
// key) over the pages, as the system menu is on Windows.
void MainWindow::CreateStepPagesMenu() {
    stepPagesMenu_ = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(stepPagesMenu_), window_, nullptr);
    stepPagesItem_ = gtk_check_menu_item_new_with_label("Пошаговые страницы и файл настроек");
    gtk_menu_shell_append(GTK_MENU_SHELL(stepPagesMenu_), stepPagesItem_);
    gtk_widget_show_all(stepPagesMenu_);
    g_signal_connect_swapped(stepPagesItem_, "activate", G_CALLBACK(+[](MainWindow* self) {
                                 self->ShowStepPages(
                                     gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(self->stepPagesItem_)));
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

void MainWindow::ShowStepPages(bool show) {
    if (busy_) show = stepPagesShown_;  // nothing changes under a running piece of work
    stepPagesShown_ = show;
    g_signal_handlers_block_matched(stepPagesItem_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(stepPagesItem_), show);
    g_signal_handlers_unblock_matched(stepPagesItem_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (busy_) return;
    gtk_widget_set_visible(tsDir_, show);
    gtk_widget_set_visible(tsFiles_, show);
    gtk_widget_set_visible(settingsButtons_, show);
    gtk_widget_set_sensitive(bbSaveIni_, show);
    gtk_widget_set_sensitive(bbLoadIni_, show);
    gtk_notebook_set_current_page(pages_, 0);
}

void MainWindow::UpdateCounters() {
    const auto count = [](GtkTextView* list) { return std::to_string(SplitLines(TextOf(list)).size()); };
    gtk_label_set_text(label1_, Format("Имена каталогов [%d]:", {count(mListNewDirName_)}).c_str());
    gtk_label_set_text(label2_, Format("Список имен файлов [%d]:", {count(mListNewFileName_)}).c_str());
    gtk_label_set_text(label3_,
                       Format("Список фраз (разделитель на фрагменты символ \"|\") [%d]:", {count(mListText_)}).c_str());
}

void MainWindow::ReadControls() {
    Settings& s = g_.settings;
    s.dir_names = SplitLines(TextOf(mListNewDirName_));
    s.file_names = SplitLines(TextOf(mListNewFileName_));
    s.phrases = SplitLines(TextOf(mListText_));
    s.count_sub_dir.Set(SpinValue(eCountSubDir_));
    s.count_sub_level.Set(SpinValue(eCountSubLevel_));
    s.count_blank.Set(SpinValue(eCountBlank_));
    s.dir1 = gtk_entry_get_text(dir1_);
    s.start_dir = gtk_entry_get_text(eStartDir_);
    s.quill_name = gtk_entry_get_text(eQuill_);
}

void MainWindow::WriteControls() {
    const Settings& s = g_.settings;
    SetText(mListNewDirName_, JoinLines(s.dir_names));
    SetText(mListNewFileName_, JoinLines(s.file_names));
    SetText(mListText_, JoinLines(s.phrases));
    gtk_spin_button_set_value(eCountSubDir_, s.count_sub_dir.value());
    gtk_spin_button_set_value(eCountSubLevel_, s.count_sub_level.value());
    gtk_spin_button_set_value(eCountBlank_, s.count_blank.value());
    gtk_entry_set_text(eStartDir_, s.start_dir.c_str());
    gtk_entry_set_text(eQuill_, s.quill_name.c_str());
}

int MainWindow::Ask(std::string_view text, std::string_view caption, int flags) {
    Question question{std::string(text), std::string(caption), flags, {}};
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
    DrainQueue();  // the lines before a question are shown before it
    const bool yesNo = (question->flags & 0x0F) == kBoxYesNo;
    if (ui_.stop.load()) {
        question->answer.set_value(yesNo ? kIdNo : kIdOk);  // the window is closing: nothing more is started
        return;
    }
    GtkMessageType type = GTK_MESSAGE_OTHER;
    switch (question->flags & 0xF0) {
        case kBoxIconQuestion: type = GTK_MESSAGE_QUESTION; break;
        case kBoxIconInformation: type = GTK_MESSAGE_INFO; break;
        case 0x10: type = GTK_MESSAGE_ERROR; break;
        case 0x30: type = GTK_MESSAGE_WARNING; break;
        default: break;
    }
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                               question->text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), question->caption.c_str());
    Name(dialog, question->caption.c_str());  // else a screen reader names it by its kind
    if (yesNo) {
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Да", GTK_RESPONSE_YES, "Нет", GTK_RESPONSE_NO, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    struct Pending {
        MainWindow* self;
        Question* question;
        bool yesNo;
    };
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer data) {
            auto* pending = static_cast<Pending*>(data);
            // Esc or the close button answers No (a notice: OK); nothing is lost by either.
            const int answer = response == GTK_RESPONSE_YES  ? kIdYes
                               : pending->yesNo              ? kIdNo
                                                             : kIdOk;
            MainWindow* self = pending->self;
            Question* asked = pending->question;
            gtk_widget_destroy(GTK_WIDGET(box));  // frees `pending`
            self->TakeFocusBack();
            asked->answer.set_value(answer);
        }),
        new Pending{this, question, yesNo}, +[](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
        GConnectFlags{});
    gtk_window_present(GTK_WINDOW(dialog));  // shown and given the keyboard, with or without a window manager
}

void MainWindow::DrainQueue() {
    ui_.Deliver(
        "\n", [this](const std::string& text) { AppendLog(text); },
        [this](const std::string& path) { OpenFolderOf(path); });
}

void MainWindow::AppendLog(const std::string& text) {
    if (text.empty()) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(mLog_);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text.data(), static_cast<gint>(text.size()));
    gtk_text_view_scroll_to_mark(mLog_, logEnd_, 0.0, FALSE, 0.0, 1.0);
}

void MainWindow::Start(Work work) {
    if (busy_) return;  // one piece of work at a time: a second would corrupt the lists of the first
    if (work == Work::Run) StopCloseTimer();
    ReadControls();
    busy_ = true;
    done_ = WorkDone{};
    focusBeforeWork_ = gtk_window_get_focus(GTK_WINDOW(window_));
    for (GtkWidget* b : {bbSimple_, bbDoDirs_, bbReadDir_, bbDoFiles_, bbDoBlank_, bbSaveIni_, bbLoadIni_})
        gtk_widget_set_sensitive(b, FALSE);
    worker_ = std::thread([this, work] {
        done_ = DoWork(g_, work);
        g_idle_add(+[](gpointer self) -> gboolean {
            static_cast<MainWindow*>(self)->Guarded([self] { static_cast<MainWindow*>(self)->Finish(); });
            return G_SOURCE_REMOVE;
        }, this);
    });
}

void MainWindow::Finish() {
    if (worker_.joinable()) worker_.join();
    DrainQueue();
    busy_ = false;
    for (GtkWidget* b : {bbSimple_, bbDoDirs_, bbReadDir_, bbDoFiles_, bbDoBlank_})
        gtk_widget_set_sensitive(b, TRUE);
    gtk_widget_set_sensitive(bbSaveIni_, stepPagesShown_);
    gtk_widget_set_sensitive(bbLoadIni_, stepPagesShown_);
    gtk_spin_button_set_value(eCountBlank_, g_.settings.count_blank.value());
    if (closing_) {
        gtk_widget_destroy(window_);
        return;
    }
    // A button that was disabled under the keyboard gets it back.
    if (!gtk_window_get_focus(GTK_WINDOW(window_)) && focusBeforeWork_) gtk_widget_grab_focus(focusBeforeWork_);
    if (!done_.error.empty()) ShowError(done_.error);
    if (done_.treeKnown && stepPagesShown_) gtk_notebook_set_current_page(pages_, 2);  // the files page is next
    if (done_.finished)
        closeTimer_ = g_timeout_add_seconds(kCloseDelaySeconds, +[](gpointer self) -> gboolean {
            auto* window = static_cast<MainWindow*>(self);
            window->closeTimer_ = 0;
            gtk_window_close(GTK_WINDOW(window->window_));
            return G_SOURCE_REMOVE;
        }, this);
}

bool MainWindow::OnDelete() {
    if (busy_) {
        // Stop after the file in hand; Finish() closes the window.
        closing_ = true;
        ui_.stop = true;
        return true;
    }
    StopCloseTimer();
    return false;
}

void MainWindow::StopCloseTimer() {
    if (closeTimer_) g_source_remove(closeTimer_);
    closeTimer_ = 0;
}

void MainWindow::ShowError(const std::string& text) {
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), kTitle);
    Name(dialog, kTitle);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_window_present(GTK_WINDOW(dialog));
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    TakeFocusBack();
}

void MainWindow::TakeFocusBack() {
    if (!closing_) gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::OpenFolderOf(const std::string& path) {
    // The desktop's file manager through GIO: the path goes as a URI to the
    // handler of folders, never through a shell. Its result is not looked at.
    GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return;
    GRef<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(gtk_widget_get_display(window_)));
    g_app_info_launch_default_for_uri(uri.get(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr);
}

void MainWindow::Browse(GtkEntry* entry) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(kBrowseTitle, GTK_WINDOW(window_),
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Отмена",
                                                    GTK_RESPONSE_CANCEL, "Выбрать", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), TRUE);
    // Start at the folder of the box: selected when it exists, else its
    // nearest existing parent is opened.
    const std::string start = Trim(gtk_entry_get_text(entry));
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
    gtk_window_present(GTK_WINDOW(dialog));
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (chosen) gtk_entry_set_text(entry, chosen.get());
    }
    gtk_widget_destroy(dialog);  // Cancel changes nothing
    TakeFocusBack();
}

// The settings file's dialogs: the chosen path, or nothing on Cancel.
std::optional<std::string> AskIniPath(GtkWidget* owner, bool save) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        save ? "Save" : "Load", GTK_WINDOW(owner), save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        "Отмена", GTK_RESPONSE_CANCEL, save ? "Сохранить" : "Открыть", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "INI-файл (*.ini)");
    gtk_file_filter_add_pattern(filter, "*.ini");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);  // takes the filter
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
    std::optional<std::string> path;
    gtk_window_present(GTK_WINDOW(dialog));
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (chosen) {
            path = chosen.get();
            // A name typed without an extension gets ".ini", as on Windows.
            if (save && ExtensionOf(*path).empty()) *path += ".ini";
        }
    }
    gtk_widget_destroy(dialog);
    return path;
}

void MainWindow::SaveIni() {
    if (busy_) return;
    const std::optional<std::string> path = AskIniPath(window_, true);
    TakeFocusBack();
    if (!path) return;
    ReadControls();
    try {
        SaveSettingsFile(*path, g_.settings);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void MainWindow::LoadIni() {
    if (busy_) return;
    const std::optional<std::string> path = AskIniPath(window_, false);
    TakeFocusBack();
    if (!path) return;
    ReadControls();
    try {
        LoadSettingsFile(*path, g_.settings);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return;
    }
    WriteControls();
}

}  // namespace

int RunGeneratorWindow() {
    MainWindow window;
    window.Create();
    gtk_main();
    return 0;
}

}  // namespace quill::gtkgui
