#include "main_window.h"

#include "control_ids.h"
#include "wingui.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/generator.h"
#include "core/settings_file.h"
#include "core/work.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace quill::gui {

namespace {

constexpr const char* kTitle = "QuillSimple";  // the application's title: caption of its notices
constexpr int kClientWidth = 741, kClientHeight = 368;
constexpr int kLogHeight = 113;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 10000;

// Messages from the worker thread to the window.
constexpr UINT WM_APP_LOG = WM_APP + 1;    // log items are waiting in the queue
constexpr UINT WM_APP_ASK = WM_APP + 2;    // lParam: Question*, answered on the window's thread
constexpr UINT WM_APP_DONE = WM_APP + 3;   // the work has ended; its result is in `done_`

struct Question {
    std::string text, caption;
    UINT flags = 0;
    int answer = IDNO;
};

class MainWindow;

// The core's way to the user while work runs on the worker thread: the log
// wakes the window with a message, questions and notices wait for it.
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
    MainWindow() : ui_(*this), g_(ui_) {}
    ~MainWindow() {
        if (worker_.joinable()) worker_.join();
    }

    bool Create(HINSTANCE instance);
    HWND hwnd() const { return hwnd_; }

    // Called on the worker thread.
    int Ask(std::string_view text, std::string_view caption, UINT flags) {
        Question question{std::string(text), std::string(caption), flags, IDNO};
        SendMessageW(hwnd_, WM_APP_ASK, 0, reinterpret_cast<LPARAM>(&question));
        return question.answer;
    }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void CreateSimplePage(HWND page);
    void CreateDirPage(HWND page);
    void CreateFilesPage(HWND page);
    void ShowStepPages(bool show);
    void ShowSelectedPage();

    // Puts the waiting log lines, dots and open-folder requests of the worker
    // into the log, on the window's thread.
    void DrainQueue();

    // Controls <-> settings, on the window's thread.
    void ReadControls();
    void WriteControls();
    void UpdateCounters();

    // Handlers.
    void Start(Work work);
    void Finish();
    void Browse(Edit& edit);
    void OpenFolderOf(const std::string& path);
    void SaveIni();
    void LoadIni();

public:
    void ShowError(const std::string& text);

private:
    HWND hwnd_ = nullptr;
    WindowUi ui_;
    Generator g_;
    std::thread worker_;
    bool busy_ = false;
    bool closing_ = false;
    bool stepPagesShown_ = false;
    WorkDone done_;

    Font tahoma8_{L"Tahoma", 8};
    Font tahoma10_{L"Tahoma", 10};

    TabControl pageControl_;
    Panel tsSimple_, tsDir_, tsFiles_;
    Edit memo1_, dir1_, mLog_;
    Label pathLabel_, credit_;
    Button button1_, bbSimple_, bbSaveIni_, bbLoadIni_;
    // Step 1
    Label label1_, startDirLabel_, quillLabel_, widthLabel_, depthLabel_;
    Edit mListNewDirName_, eStartDir_, eQuill_;
    Button selectStartDir_, bbDoDirs_, bbReadDir_;
    SpinEdit eCountSubDir_, eCountSubLevel_;
    // Step 2
    Label label3_, label2_;
    Edit mListText_, mListNewFileName_;
    Button bbDoFiles_, bbDoBlank_, bitBtn1_;
    SpinEdit eCountBlank_;
};

void WindowUi::Wake() { PostMessageW(window_.hwnd(), WM_APP_LOG, 0, 0); }
int WindowUi::Ask(std::string_view text, std::string_view caption, int flags) {
    return window_.Ask(text, caption, static_cast<UINT>(flags));
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

bool MainWindow::Create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ids::kWindowClass;
    if (!RegisterClassExW(&wc)) return false;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame = Bounds(0, 0, kClientWidth, kClientHeight);
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, ids::kWindowClass, ids::kCaption, style, x, y, width, height,
                            nullptr, nullptr, instance, this);
    return hwnd_ != nullptr;
}

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // No C++ exception may cross into the system's code that called us.
    try {
        return self->Handle(message, wParam, lParam);
    } catch (const std::exception& e) {
        self->ShowError(e.what());
        return 0;
    }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleContainerMessage(hwnd_, message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_APP_LOG:
            DrainQueue();
            return 0;
        case WM_APP_ASK: {
            DrainQueue();  // the lines before a question are shown before it
            auto* question = reinterpret_cast<Question*>(lParam);
            if (ui_.stop.load()) {
                question->answer = IDNO;  // the window is closing: nothing more is started
                return 0;
            }
            question->answer = MessageBoxW(hwnd_, Widen(question->text).c_str(), Widen(question->caption).c_str(),
                                           question->flags);
            return 0;
        }
        case WM_APP_DONE:
            Finish();
            return 0;
        case WM_TIMER:
            if (wParam == kCloseTimer) {
                KillTimer(hwnd_, kCloseTimer);
                SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == ids::kStepPagesCommand) {
                ShowStepPages(!stepPagesShown_);
                return 0;
            }
            break;
        case WM_CLOSE:
            if (busy_) {
                // Stop after the file in hand; Finish() closes the window.
                closing_ = true;
                ui_.stop = true;
                return 0;
            }
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::CreateControls() {
    HFONT font = tahoma8_.handle();
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    pageControl_.Create({hwnd_, ids::kPageControl, Bounds(0, 0, kClientWidth, kClientHeight - kLogHeight), font, 32});
    pageControl_.AddTab("Создать файловое дерево", ids::kPageSimple);
    pageControl_.onSelectionChanged = [this] { ShowSelectedPage(); };
    const RECT page = pageControl_.PageBounds();
    tsSimple_.Create({hwnd_, ids::kPageSimple, page});
    tsDir_.Create({hwnd_, ids::kPageDir, page});
    tsFiles_.Create({hwnd_, ids::kPageFiles, page});
    // The pages lie over the tab control: they must be drawn above it.
    for (HWND p : {tsSimple_.hwnd, tsDir_.hwnd, tsFiles_.hwnd})
        SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CreateSimplePage(tsSimple_.hwnd);
    CreateDirPage(tsDir_.hwnd);
    CreateFilesPage(tsFiles_.hwnd);

    bbSaveIni_.Create({hwnd_, ids::kSaveIni, "Save", Bounds(kClientWidth - 112, 4, 52, 22), font});
    bbLoadIni_.Create({hwnd_, ids::kLoadIni, "Load", Bounds(kClientWidth - 56, 4, 52, 22), font});
    bbSaveIni_.onClick = [this] { SaveIni(); };
    bbLoadIni_.onClick = [this] { LoadIni(); };
    for (Button* b : {&bbSaveIni_, &bbLoadIni_}) {
        SetWindowPos(b->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        b->SetVisible(false);
        b->SetEnabled(false);
    }

    mLog_.Create({hwnd_, ids::kLog, "Лог...", Bounds(0, kClientHeight - kLogHeight, kClientWidth, kLogHeight), font,
                  true, true, true, true});

    // The one switch to the hidden pages: an item of the window's system menu.
    HMENU system = GetSystemMenu(hwnd_, FALSE);
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system, MF_STRING, ids::kStepPagesCommand, L"Пошаговые страницы и файл настроек");

    WriteControls();
    ShowSelectedPage();
}

void MainWindow::CreateSimplePage(HWND page) {
    HFONT font = tahoma8_.handle();
    const RECT r = pageControl_.PageBounds();
    const int width = r.right - r.left, height = r.bottom - r.top;
    memo1_.Create({page, ids::kNote,
                   "Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\r\n"
                   "Требуется найти спрятанные кусочки и составить фразу.\r\n"
                   "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.",
                   Bounds(16, 8, width - 32, 44), font, true, true, false, false});
    pathLabel_.Create({page, 0, "Путь к каталогу :", Bounds(16, 58, 200, 14), font});
    dir1_.Create({page, ids::kDir1, g_.settings.dir1, Bounds(16, 74, width - 32 - 30, 23), tahoma10_.handle()});
    button1_.Create({page, ids::kBrowse, "...", Bounds(width - 16 - 26, 74, 26, 23), font});
    button1_.onClick = [this] { Browse(dir1_); };
    bbSimple_.Create({page, ids::kSimple, "Создать папки и файлы тренажера", Bounds(16, 106, 691, 44), font, true});
    bbSimple_.onClick = [this] { Start(Work::Run); };
    credit_.Create({page, ids::kCredit, kAuthorCredit, Bounds(16, height - 20, width - 32, 14), font, true,
                    RGB(128, 128, 128)});
}

void MainWindow::CreateDirPage(HWND page) {
    HFONT font = tahoma8_.handle();
    label1_.Create({page, ids::kDirNamesLabel, "Имена каталогов:", Bounds(8, 6, 200, 14), font});
    mListNewDirName_.Create({page, ids::kDirNames, "", Bounds(8, 22, 200, 186), font, true, false, true, true});
    mListNewDirName_.onChange = [this] { UpdateCounters(); };
    startDirLabel_.Create({page, 0, "Путь к каталогу :", Bounds(224, 6, 200, 14), font});
    eStartDir_.Create({page, ids::kStartDir, "", Bounds(224, 22, 330, 22), font});
    selectStartDir_.Create({page, ids::kSelectStartDir, "...", Bounds(558, 22, 26, 22), font});
    selectStartDir_.onClick = [this] { Browse(eStartDir_); };
    quillLabel_.Create({page, 0, "Имя каталога:", Bounds(224, 52, 200, 14), font});
    eQuill_.Create({page, ids::kQuill, "", Bounds(224, 68, 330, 22), font});
    widthLabel_.Create({page, 0, "Ширина:", Bounds(224, 98, 80, 14), font});
    eCountSubDir_.Create({page, ids::kCountSubDir, Bounds(224, 114, 60, 22), font, 1, 10, 7});
    depthLabel_.Create({page, 0, "Глубина", Bounds(304, 98, 80, 14), font});
    eCountSubLevel_.Create({page, ids::kCountSubLevel, Bounds(304, 114, 60, 22), font, 1, 10, 4});
    bbDoDirs_.Create({page, ids::kDoDirs, "Создать дерево", Bounds(224, 150, 160, 32), font});
    bbDoDirs_.onClick = [this] { Start(Work::Dirs); };
    bbReadDir_.Create({page, ids::kReadDir, "Считать дерево", Bounds(394, 150, 160, 32), font});
    bbReadDir_.onClick = [this] { Start(Work::ReadDir); };
}

void MainWindow::CreateFilesPage(HWND page) {
    HFONT font = tahoma8_.handle();
    label3_.Create({page, ids::kPhrasesLabel, "Список фраз (разделитель на фрагменты символ \"|\"):",
                    Bounds(8, 6, 500, 14), font});
    mListText_.Create({page, ids::kPhrases, "", Bounds(8, 22, 717, 90), font, true, false, true, true});
    mListText_.onChange = [this] { UpdateCounters(); };
    label2_.Create({page, ids::kFileNamesLabel, "Список имен файлов:", Bounds(8, 118, 200, 14), font});
    mListNewFileName_.Create({page, ids::kFileNames, "", Bounds(8, 134, 200, 74), font, true, false, true, true});
    mListNewFileName_.onChange = [this] { UpdateCounters(); };
    bbDoFiles_.Create({page, ids::kDoFiles, "Создать файлы из фрагментов фраз", Bounds(224, 134, 250, 32), font});
    bbDoFiles_.onClick = [this] { Start(Work::Files); };
    bbDoBlank_.Create({page, ids::kDoBlank, "Создать пустышки", Bounds(224, 174, 170, 32), font});
    bbDoBlank_.onClick = [this] { Start(Work::Blank); };
    eCountBlank_.Create({page, ids::kCountBlank, Bounds(400, 179, 74, 22), font, 1, 1000, 5});
    bitBtn1_.Create({page, ids::kOpenFolder, "Открыть папку", Bounds(490, 134, 150, 32), font});
    bitBtn1_.onClick = [this] {
        if (FolderExists(g_.Quill)) OpenFolderOf(g_.Quill);
    };
}

void MainWindow::ShowStepPages(bool show) {
    if (busy_) return;
    stepPagesShown_ = show;
    pageControl_.RemoveTabsFrom(1);
    if (show) {
        pageControl_.AddTab("Шаг 1. Каталоги", ids::kPageDir);
        pageControl_.AddTab("Шаг 2. Создаем файлы", ids::kPageFiles);
    }
    for (Button* b : {&bbSaveIni_, &bbLoadIni_}) {
        b->SetVisible(show);
        b->SetEnabled(show);
    }
    CheckMenuItem(GetSystemMenu(hwnd_, FALSE), ids::kStepPagesCommand, show ? MF_CHECKED : MF_UNCHECKED);
    pageControl_.Select(0);
}

void MainWindow::ShowSelectedPage() {
    const int selected = pageControl_.Selected();
    const LPARAM tag = selected >= 0 ? pageControl_.TagOf(selected) : LPARAM{ids::kPageSimple};
    tsSimple_.SetVisible(tag == ids::kPageSimple);
    tsDir_.SetVisible(tag == ids::kPageDir);
    tsFiles_.SetVisible(tag == ids::kPageFiles);
    if (tag != ids::kPageSimple) UpdateCounters();  // tsDirShow, tsFilesShow
}

void MainWindow::UpdateCounters() {
    const auto count = [](const Edit& e) { return std::to_string(SplitLines(e.Text()).size()); };
    label1_.SetText(Format("Имена каталогов [%d]:", {count(mListNewDirName_)}));
    label2_.SetText(Format("Список имен файлов [%d]:", {count(mListNewFileName_)}));
    label3_.SetText(Format("Список фраз (разделитель на фрагменты символ \"|\") [%d]:", {count(mListText_)}));
}

void MainWindow::ReadControls() {
    Settings& s = g_.settings;
    s.dir_names = SplitLines(mListNewDirName_.Text());
    s.file_names = SplitLines(mListNewFileName_.Text());
    s.phrases = SplitLines(mListText_.Text());
    s.count_sub_dir.Set(eCountSubDir_.Value(s.count_sub_dir.value()));
    s.count_sub_level.Set(eCountSubLevel_.Value(s.count_sub_level.value()));
    s.count_blank.Set(eCountBlank_.Value(s.count_blank.value()));
    s.dir1 = dir1_.Text();
    s.start_dir = eStartDir_.Text();
    s.quill_name = eQuill_.Text();
}

void MainWindow::WriteControls() {
    const Settings& s = g_.settings;
    mListNewDirName_.SetText(JoinLines(s.dir_names));
    mListNewFileName_.SetText(JoinLines(s.file_names));
    mListText_.SetText(JoinLines(s.phrases));
    eCountSubDir_.SetValue(s.count_sub_dir.value());
    eCountSubLevel_.SetValue(s.count_sub_level.value());
    eCountBlank_.SetValue(s.count_blank.value());
    eStartDir_.SetText(s.start_dir);
    eQuill_.SetText(s.quill_name);
}

void MainWindow::DrainQueue() {
    ui_.Deliver(
        "\r\n", [this](const std::string& text) { mLog_.Append(text); },
        [this](const std::string& path) { OpenFolderOf(path); });
}

void MainWindow::Start(Work work) {
    if (busy_) return;  // one piece of work at a time: a second would corrupt the lists of the first
    if (work == Work::Run) KillTimer(hwnd_, kCloseTimer);
    ReadControls();
    busy_ = true;
    done_ = WorkDone{};
    for (Button* b : {&bbSimple_, &bbDoDirs_, &bbReadDir_, &bbDoFiles_, &bbDoBlank_, &bbSaveIni_, &bbLoadIni_})
        b->SetEnabled(false);
    worker_ = std::thread([this, work] {
        done_ = DoWork(g_, work);
        PostMessageW(hwnd_, WM_APP_DONE, 0, 0);
    });
}

void MainWindow::Finish() {
    if (worker_.joinable()) worker_.join();
    DrainQueue();
    busy_ = false;
    for (Button* b : {&bbSimple_, &bbDoDirs_, &bbReadDir_, &bbDoFiles_, &bbDoBlank_}) b->SetEnabled(true);
    bbSaveIni_.SetEnabled(stepPagesShown_);
    bbLoadIni_.SetEnabled(stepPagesShown_);
    eCountBlank_.SetValue(g_.settings.count_blank.value());
    if (closing_) {
        DestroyWindow(hwnd_);
        return;
    }
    if (!done_.error.empty()) ShowError(done_.error);
    if (done_.treeKnown && stepPagesShown_) pageControl_.Select(2);  // the files page is the next step
    if (done_.finished) SetTimer(hwnd_, kCloseTimer, kCloseDelayMs, nullptr);
}

void MainWindow::ShowError(const std::string& text) {
    MessageBoxW(hwnd_, Widen(text).c_str(), Widen(kTitle).c_str(), MB_OK | MB_ICONERROR);
}

void MainWindow::OpenFolderOf(const std::string& path) {
    ShellExecuteW(hwnd_, nullptr, Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        // Start at the folder of the edit, centred on the window.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
        RECT owner, self;
        GetWindowRect(GetParent(dialog), &owner);
        GetWindowRect(dialog, &self);
        const int w = self.right - self.left, h = self.bottom - self.top;
        SetWindowPos(dialog, nullptr, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    return 0;
}

void MainWindow::Browse(Edit& edit) {
    const std::wstring start = Widen(Trim(edit.Text()));
    const std::wstring status = L"Укажите путь для создания каталога с задиниями:";
    BROWSEINFOW info{};
    info.hwndOwner = hwnd_;
    info.lpszTitle = status.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return;  // Cancel changes nothing
    wchar_t path[MAX_PATH * 4] = {};
    if (SHGetPathFromIDListEx(chosen, path, static_cast<DWORD>(std::size(path)), GPFIDL_DEFAULT))
        edit.SetText(Narrow(path));
    CoTaskMemFree(chosen);
}

// The settings file's dialogs: the chosen path, or nothing on Cancel.
std::optional<std::string> AskIniPath(HWND owner, bool save) {
    wchar_t path[MAX_PATH * 4] = {};
    static const wchar_t kFilter[] = L"INI-файл (*.ini)\0*.ini\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(std::size(path));
    ofn.lpstrDefExt = L"ini";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!save) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok) return std::nullopt;
    return Narrow(path);
}

void MainWindow::SaveIni() {
    if (busy_) return;
    const std::optional<std::string> path = AskIniPath(hwnd_, true);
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
    const std::optional<std::string> path = AskIniPath(hwnd_, false);
    if (!path) return;
    ReadControls();
    try {
        LoadSettingsFile(*path, g_.settings);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return;
    }
    // A file saved by the Linux window says Target=linux; this build makes
    // Windows exercises only, and its names and phrases are what a teacher loads.
    g_.settings.target = Target::Windows;
    WriteControls();
}

}  // namespace

int RunGeneratorWindow(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);  // the folder dialog's new style needs OLE on this thread
    int code = 1;
    {
        MainWindow window;
        if (window.Create(instance)) {
            ShowWindow(window.hwnd(), show);
            UpdateWindow(window.hwnd());
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (IsDialogMessageW(window.hwnd(), &msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            code = static_cast<int>(msg.wParam);
        }
    }
    OleUninitialize();
    return code;
}

}  // namespace quill::gui
