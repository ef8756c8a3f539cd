#include "main_window.h"

#include "control_ids.h"
#include "wingui.h"

#include "core/answer_key.h"
#include "core/build_config.h"
#include "base/errors.h"
#include "core/exercise_check.h"
#include "base/files.h"
#include "core/generator.h"
#include "core/settings_file.h"
#include "core/variant_code.h"
#include "window/work.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace quill::gui {

namespace {

constexpr const char* kTitle = "QuillSimple";  // the application's title: caption of its notices
// Sizes and positions are design pixels (96 dpi), scaled to the window's dpi.
constexpr int kClientWidth = 741, kClientHeight = 368;
constexpr int kLogHeight = 113;
constexpr int kTabHeight = 32;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 10000;
// The log takes what the work sends at most this often: each append lays
// the rich edit out again, dear enough under Wine to slow a run by half when
// it came once per dot.
constexpr UINT_PTR kLogTimer = 2;
constexpr DWORD kLogEveryMs = 200;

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

    // The keyboard as in a dialog box (Tab, Shift+Tab, Enter, Esc), for a
    // message about to be dispatched; true when it used the message.
    bool TranslateKey(const MSG& msg);
    // Notes which control has the focus after each message: it gets the
    // focus back when the window is active again, and a focused push button
    // is drawn as the default button.
    void TrackFocus();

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

    // Places every control for the window's dpi (fonts follow in OnDpiChanged).
    void Layout();
    void LayoutSimplePage(const Scale& s, int width, int height);
    void LayoutDirPage(const Scale& s);
    void LayoutFilesPage(const Scale& s);
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    // Tab stops in the order Tab visits them; hidden and disabled ones are
    // skipped, so one list serves every page.
    std::vector<HWND> TabOrder() const;
    // Gives the focus back to the control that had it, or to the first tab
    // stop of the page when that one is hidden or disabled now.
    void RestoreFocus();
    // The buttons that work disables: they start work or read what it writes.
    std::vector<Button*> WorkButtons();
    // Ends the state of work: buttons enabled again, the focus where it was.
    void EndWork();

    // Puts the waiting log lines, dots and open-folder requests of the worker
    // into the log, on the window's thread.
    void DrainQueue();
    DWORD lastDrain_ = 0;  // GetTickCount() of the last DrainQueue

    // Controls <-> settings, on the window's thread. ReadControls returns
    // false, after telling the user, when the variant code is not a number.
    bool ReadControls();
    void WriteControls();
    void UpdateCounters();

    // Handlers.
    void Start(Work work);
    void Finish();
    void Browse(Edit& edit);
    void OpenFolderOf(const std::string& path);
    void SaveIni();
    void LoadIni();
    void SaveAnswers();

public:
    void ShowError(const std::string& text);

private:
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    HWND focus_ = nullptr;   // the control that had the focus last
    HWND framed_ = nullptr;  // the button drawn as the default one
    // When work disabled the focused button: that button, and where the
    // focus went; the focus goes back to the button when work ends.
    HWND focusBeforeWork_ = nullptr, focusDuringWork_ = nullptr;
    WindowUi ui_;
    Generator g_;
    std::thread worker_;
    bool busy_ = false;
    bool closing_ = false;
    bool stepPagesShown_ = false;
    WorkDone done_;

    Font tahoma8_{L"Tahoma", 8};
    Font tahoma10_{L"Tahoma", 10};  // the path box

    TabControl pageControl_;
    Panel tsSimple_, tsDir_, tsFiles_;
    Edit memo1_, dir1_, mLog_;
    Label pathLabel_, credit_;
    Button button1_, bbSimple_, bbSaveIni_, bbLoadIni_;
    // Step 1
    Label label1_, startDirLabel_, quillLabel_, widthLabel_, depthLabel_, codeLabel_;
    Edit mListNewDirName_, eStartDir_, eQuill_, eVariantCode_;
    Button selectStartDir_, bbDoDirs_, bbReadDir_, bbCheckRepair_, bbSaveAnswers_;
    std::string answersPath_;  // where "Сохранить ответы..." writes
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
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ids::kWindowClass;
    if (!RegisterClassExW(&wc)) return false;

    // Sized and centred in WM_CREATE, once the window's dpi is known.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, ids::kWindowClass, ids::kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    return hwnd_ != nullptr;
}

// Sizes `window` so that its client area is width x height and centres it on
// the work area of the primary screen.
void CentreOnDesktop(HWND window, int width, int height) {
    RECT frame = Bounds(0, 0, width, height);
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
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
            dpi_ = DpiOf(hwnd_);
            CentreOnDesktop(hwnd_, Scale{dpi_}(kClientWidth), Scale{dpi_}(kClientHeight));
            CreateControls();
            return 0;
        case WM_DPICHANGED:  // moved to a screen of another scaling
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_ACTIVATE:
            // Active again (after a message box, a dialog, Alt+Tab or a
            // restore): the focus goes back where it was, not to the window.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                RestoreFocus();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_APP_LOG: {
            const DWORD since = GetTickCount() - lastDrain_;
            if (since >= kLogEveryMs) DrainQueue();
            else SetTimer(hwnd_, kLogTimer, kLogEveryMs - since, nullptr);  // this wake-up's items wait for it
            return 0;
        }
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
            if (wParam == kLogTimer) DrainQueue();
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
    tahoma8_.Make(dpi_);
    tahoma10_.Make(dpi_);
    HFONT font = tahoma8_.handle();
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    pageControl_.Create({hwnd_, ids::kPageControl, {}, font, Scale{dpi_}(kTabHeight)});
    pageControl_.AddTab("Создать файловое дерево", ids::kPageSimple);
    pageControl_.onSelectionChanged = [this] { ShowSelectedPage(); };
    tsSimple_.Create({hwnd_, ids::kPageSimple, {}});
    tsDir_.Create({hwnd_, ids::kPageDir, {}});
    tsFiles_.Create({hwnd_, ids::kPageFiles, {}});
    // The pages lie over the tab control: they must be drawn above it.
    for (HWND p : {tsSimple_.hwnd, tsDir_.hwnd, tsFiles_.hwnd})
        SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CreateSimplePage(tsSimple_.hwnd);
    CreateDirPage(tsDir_.hwnd);
    CreateFilesPage(tsFiles_.hwnd);

    bbSaveIni_.Create({hwnd_, ids::kSaveIni, "Save", {}, font});
    bbLoadIni_.Create({hwnd_, ids::kLoadIni, "Load", {}, font});
    bbSaveIni_.onClick = [this] { SaveIni(); };
    bbLoadIni_.onClick = [this] { LoadIni(); };
    for (Button* b : {&bbSaveIni_, &bbLoadIni_}) {
        SetWindowPos(b->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        b->SetVisible(false);
        b->SetEnabled(false);
    }

    mLog_.Create({hwnd_, ids::kLog, "Лог...", {}, font, true, true, true, true});

    // The one switch to the hidden pages: an item of the window's system menu.
    HMENU system = GetSystemMenu(hwnd_, FALSE);
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system, MF_STRING, ids::kStepPagesCommand, L"Пошаговые страницы и файл настроек");

    Layout();
    WriteControls();
    ShowSelectedPage();
    focus_ = dir1_.hwnd;  // the path is what a teacher types first
    framed_ = bbSimple_.hwnd;
}

void MainWindow::CreateSimplePage(HWND page) {
    HFONT font = tahoma8_.handle();
    memo1_.Create({page, ids::kNote,
                   "Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\r\n"
                   "Требуется найти спрятанные кусочки и составить фразу.\r\n"
                   "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.",
                   {}, font, true, true, false, false});
    pathLabel_.Create({page, ids::kPathLabel, "Путь к каталогу :", {}, font});
    dir1_.Create({page, ids::kDir1, g_.settings.dir1, {}, tahoma10_.handle()});
    button1_.Create({page, ids::kBrowse, "...", {}, font});
    button1_.onClick = [this] { Browse(dir1_); };
    // The default button: Enter in the path box presses it.
    bbSimple_.Create({page, ids::kSimple, "Создать папки и файлы тренажера", {}, font, true});
    bbSimple_.onClick = [this] { Start(Work::Run); };
    credit_.Create({page, ids::kCredit, kAuthorCredit, {}, font, true, RGB(128, 128, 128)});
}

void MainWindow::CreateDirPage(HWND page) {
    HFONT font = tahoma8_.handle();
    label1_.Create({page, ids::kDirNamesLabel, "Имена каталогов:", {}, font});
    mListNewDirName_.Create({page, ids::kDirNames, "", {}, font, true, false, true, true});
    mListNewDirName_.onChange = [this] { UpdateCounters(); };
    startDirLabel_.Create({page, 0, "Путь к каталогу :", {}, font});
    eStartDir_.Create({page, ids::kStartDir, "", {}, font});
    selectStartDir_.Create({page, ids::kSelectStartDir, "...", {}, font});
    selectStartDir_.onClick = [this] { Browse(eStartDir_); };
    quillLabel_.Create({page, 0, "Имя каталога:", {}, font});
    eQuill_.Create({page, ids::kQuill, "", {}, font});
    widthLabel_.Create({page, 0, "Ширина:", {}, font});
    eCountSubDir_.Create({page, ids::kCountSubDir, {}, font, 1, 10, 7});
    depthLabel_.Create({page, 0, "Глубина", {}, font});
    eCountSubLevel_.Create({page, ids::kCountSubLevel, {}, font, 1, 10, 4});
    bbDoDirs_.Create({page, ids::kDoDirs, "Создать дерево", {}, font});
    bbDoDirs_.onClick = [this] { Start(Work::Dirs); };
    bbReadDir_.Create({page, ids::kReadDir, "Считать дерево", {}, font});
    bbReadDir_.onClick = [this] { Start(Work::ReadDir); };
    codeLabel_.Create({page, 0, "Код варианта", {}, font});
    eVariantCode_.Create({page, ids::kVariantCode, "", {}, font});
    // The exercise of the run's folder (Dir1): checked and repaired, or its key saved.
    bbCheckRepair_.Create({page, ids::kCheckRepair, "Проверить и восстановить", {}, font});
    bbCheckRepair_.onClick = [this] { Start(Work::Check); };
    bbSaveAnswers_.Create({page, ids::kSaveAnswers, "Сохранить ответы...", {}, font});
    bbSaveAnswers_.onClick = [this] { SaveAnswers(); };
}

void MainWindow::CreateFilesPage(HWND page) {
    HFONT font = tahoma8_.handle();
    label3_.Create({page, ids::kPhrasesLabel, "Список фраз (разделитель на фрагменты символ \"|\"):", {}, font});
    mListText_.Create({page, ids::kPhrases, "", {}, font, true, false, true, true});
    mListText_.onChange = [this] { UpdateCounters(); };
    label2_.Create({page, ids::kFileNamesLabel, "Список имен файлов:", {}, font});
    mListNewFileName_.Create({page, ids::kFileNames, "", {}, font, true, false, true, true});
    mListNewFileName_.onChange = [this] { UpdateCounters(); };
    bbDoFiles_.Create({page, ids::kDoFiles, "Создать файлы из фрагментов фраз", {}, font});
    bbDoFiles_.onClick = [this] { Start(Work::Files); };
    bbDoBlank_.Create({page, ids::kDoBlank, "Создать пустышки", {}, font});
    bbDoBlank_.onClick = [this] { Start(Work::Blank); };
    eCountBlank_.Create({page, ids::kCountBlank, {}, font, 1, 1000, 5});
    bitBtn1_.Create({page, ids::kOpenFolder, "Открыть папку", {}, font});
    bitBtn1_.onClick = [this] {
        if (FolderExists(g_.Quill)) OpenFolderOf(g_.Quill);  // disabled while work writes Quill
    };
}

void MainWindow::Layout() {
    const Scale s{dpi_};
    const int width = s(kClientWidth), height = s(kClientHeight), logHeight = s(kLogHeight);
    pageControl_.SetTabHeight(s(kTabHeight));
    pageControl_.Place(Bounds(0, 0, width, height - logHeight));
    const RECT page = pageControl_.PageBounds();
    for (Panel* p : {&tsSimple_, &tsDir_, &tsFiles_}) p->Place(page);
    bbSaveIni_.Place(Bounds(width - s(112), s(4), s(52), s(22)));
    bbLoadIni_.Place(Bounds(width - s(56), s(4), s(52), s(22)));
    mLog_.Place(Bounds(0, height - logHeight, width, logHeight));
    LayoutSimplePage(s, page.right - page.left, page.bottom - page.top);
    LayoutDirPage(s);
    LayoutFilesPage(s);
}

void MainWindow::LayoutSimplePage(const Scale& s, int width, int height) {
    memo1_.Place(Bounds(s(16), s(8), width - s(32), s(44)));
    pathLabel_.Place(Bounds(s(16), s(58), s(200), s(14)));
    dir1_.Place(Bounds(s(16), s(74), width - s(32) - s(30), s(23)));
    button1_.Place(Bounds(width - s(16) - s(26), s(74), s(26), s(23)));
    bbSimple_.Place(s(16, 106, 691, 44));
    credit_.Place(Bounds(s(16), height - s(20), width - s(32), s(14)));
}

void MainWindow::LayoutDirPage(const Scale& s) {
    label1_.Place(s(8, 6, 200, 14));
    mListNewDirName_.Place(s(8, 22, 200, 186));
    startDirLabel_.Place(s(224, 6, 200, 14));
    eStartDir_.Place(s(224, 22, 330, 22));
    selectStartDir_.Place(s(558, 22, 26, 22));
    quillLabel_.Place(s(224, 52, 200, 14));
    eQuill_.Place(s(224, 68, 330, 22));
    widthLabel_.Place(s(224, 98, 80, 14));
    eCountSubDir_.Place(s(224, 114, 60, 22));
    depthLabel_.Place(s(304, 98, 80, 14));
    eCountSubLevel_.Place(s(304, 114, 60, 22));
    bbDoDirs_.Place(s(224, 150, 160, 32));
    bbReadDir_.Place(s(394, 150, 160, 32));
    codeLabel_.Place(s(394, 98, 160, 14));
    eVariantCode_.Place(s(394, 114, 160, 22));
    bbCheckRepair_.Place(s(564, 114, 160, 32));
    bbSaveAnswers_.Place(s(564, 150, 160, 32));
}

void MainWindow::LayoutFilesPage(const Scale& s) {
    label3_.Place(s(8, 6, 500, 14));
    mListText_.Place(s(8, 22, 717, 90));
    label2_.Place(s(8, 118, 200, 14));
    mListNewFileName_.Place(s(8, 134, 200, 74));
    bbDoFiles_.Place(s(224, 134, 250, 32));
    bbDoBlank_.Place(s(224, 174, 170, 32));
    eCountBlank_.Place(s(400, 179, 74, 22));
    bitBtn1_.Place(s(490, 134, 150, 32));
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    tahoma8_.Make(dpi_);
    tahoma10_.Make(dpi_);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    struct Refont {
        static BOOL CALLBACK Child(HWND child, LPARAM font) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
            return TRUE;
        }
    };
    EnumChildWindows(hwnd_, Refont::Child, reinterpret_cast<LPARAM>(tahoma8_.handle()));
    dir1_.SetFont(tahoma10_.handle());
    Layout();
}

std::vector<HWND> MainWindow::TabOrder() const {
    std::vector<HWND> order;
    // The tabs are worth a stop only when there is more than one page.
    if (pageControl_.Count() > 1) order.push_back(pageControl_.hwnd);
    for (const Control* c : std::initializer_list<const Control*>{
             &bbSaveIni_, &bbLoadIni_,
             // "Создать файловое дерево"
             &dir1_, &button1_, &bbSimple_,
             // "Шаг 1. Каталоги"
             &mListNewDirName_, &eStartDir_, &selectStartDir_, &eQuill_, &eCountSubDir_, &eCountSubLevel_,
             &eVariantCode_, &bbDoDirs_, &bbReadDir_, &bbCheckRepair_, &bbSaveAnswers_,
             // "Шаг 2. Создаем файлы"
             &mListText_, &mListNewFileName_, &bbDoFiles_, &bbDoBlank_, &eCountBlank_, &bitBtn1_,
             &mLog_})
        order.push_back(c->hwnd);
    return order;
}

bool MainWindow::TranslateKey(const MSG& msg) {
    const WPARAM key = KeyDownFor(hwnd_, msg);
    if (key != VK_ESCAPE && key != VK_TAB && key != VK_RETURN) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;  // Ctrl+Tab: a tab in a list
    HWND focus = GetFocus();
    switch (key) {
        case VK_ESCAPE:
            return true;  // closes nothing, loses nothing
        case VK_TAB:
            if (HWND next = NextTabStop(TabOrder(), focus, GetKeyState(VK_SHIFT) < 0)) FocusByKeyboard(next);
            return true;
        default: {  // VK_RETURN
            if (IsMultiLineEdit(focus)) return false;  // a new line in a list
            HWND button = IsPushButton(focus) ? focus : bbSimple_.hwnd;
            if (IsWindowVisible(button) && IsWindowEnabled(button)) PressButton(button);
            return true;
        }
    }
}

void MainWindow::TrackFocus() {
    HWND focus = GetFocus();
    if (!focus || focus == focus_ || !IsChild(hwnd_, focus)) return;
    focus_ = focus;
    // As in a dialog: a focused push button is the one Enter presses, and
    // shows it; elsewhere the run button does.
    HWND framed = IsPushButton(focus) ? focus : bbSimple_.hwnd;
    if (framed == framed_) return;
    SendMessageW(framed_, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageW(framed, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    framed_ = framed;
}

void MainWindow::RestoreFocus() {
    HWND target = focus_;
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target)) target = NextTabStop(TabOrder(), target, false);
    if (target) SetFocus(target);
    TrackFocus();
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
    // The focus never stays in a page that went away.
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus) && !IsWindowVisible(focus)) {
        focus_ = nullptr;
        RestoreFocus();
    }
}

void MainWindow::UpdateCounters() {
    const auto count = [](const Edit& e) { return std::to_string(SplitLines(e.Text()).size()); };
    label1_.SetText(Format("Имена каталогов [%d]:", {count(mListNewDirName_)}));
    label2_.SetText(Format("Список имен файлов [%d]:", {count(mListNewFileName_)}));
    label3_.SetText(Format("Список фраз (разделитель на фрагменты символ \"|\") [%d]:", {count(mListText_)}));
}

bool MainWindow::ReadControls() {
    Settings& s = g_.settings;
    const std::string code = eVariantCode_.Text();
    if (Trim(code).empty()) {
        s.seed.reset();
    } else if (const auto parsed = ParseVariantCode(code)) {
        s.seed = parsed;
    } else {
        ShowError("Код варианта — число (до 18 цифр), или пусто для нового кода: " + code);
        return false;
    }
    s.dir_names = SplitLines(mListNewDirName_.Text());
    s.file_names = SplitLines(mListNewFileName_.Text());
    s.phrases = SplitLines(mListText_.Text());
    s.count_sub_dir.Set(eCountSubDir_.Value(s.count_sub_dir.value()));
    s.count_sub_level.Set(eCountSubLevel_.Value(s.count_sub_level.value()));
    s.count_blank.Set(eCountBlank_.Value(s.count_blank.value()));
    s.dir1 = dir1_.Text();
    s.start_dir = eStartDir_.Text();
    s.quill_name = eQuill_.Text();
    return true;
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
    eVariantCode_.SetText(s.seed ? std::to_string(*s.seed) : std::string());
}

void MainWindow::DrainQueue() {
    KillTimer(hwnd_, kLogTimer);
    lastDrain_ = GetTickCount();
    ui_.Deliver(
        "\r\n", [this](const std::string& text) { mLog_.Append(text); },
        [this](const std::string& path) { OpenFolderOf(path); });
}

std::vector<Button*> MainWindow::WorkButtons() {
    return {&bbSimple_,  &bbDoDirs_,  &bbReadDir_,      &bbDoFiles_,     &bbDoBlank_,
            &bitBtn1_,   &bbSaveIni_, &bbLoadIni_,      &bbCheckRepair_, &bbSaveAnswers_};
}

void MainWindow::Start(Work work) {
    if (busy_) return;  // one piece of work at a time: a second would corrupt the lists of the first
    if (work == Work::Run) KillTimer(hwnd_, kCloseTimer);
    if (!ReadControls()) return;
    busy_ = true;
    done_ = WorkDone{};
    const HWND focused = focus_;
    for (Button* b : WorkButtons()) b->SetEnabled(false);
    // A disabled button loses the focus: the next tab stop takes it meanwhile.
    if (focused && !IsWindowEnabled(focused)) {
        if (GetActiveWindow() == hwnd_) RestoreFocus();
        focusBeforeWork_ = focused;
        focusDuringWork_ = focus_;
    }
    try {
#ifdef QUILL_TEST_WORKER_CANNOT_START
        // A test build of the window whose work thread never starts.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
#endif
        worker_ = std::thread([this, work] {
            done_ = DoWork(g_, work, answersPath_);
            PostMessageW(hwnd_, WM_APP_DONE, 0, 0);
        });
    } catch (const std::system_error& e) {
        EndWork();
        ShowError(std::string("Не удалось начать работу: ") + e.what());
    }
}

void MainWindow::EndWork() {
    busy_ = false;
    for (Button* b : WorkButtons()) b->SetEnabled(true);
    bbSaveIni_.SetEnabled(stepPagesShown_);
    bbLoadIni_.SetEnabled(stepPagesShown_);
    if (focusBeforeWork_ && focus_ == focusDuringWork_) focus_ = focusBeforeWork_;  // unless the user moved on
    focusBeforeWork_ = focusDuringWork_ = nullptr;
    if (GetActiveWindow() == hwnd_) RestoreFocus();
}

void MainWindow::Finish() {
    if (worker_.joinable()) worker_.join();
    DrainQueue();
    EndWork();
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
    // On a thread of its own: starting the file manager kept the window's
    // thread 35 to 45 ms under Wine, with "ГОТОВО!" written but the buttons
    // still disabled. Nothing waits for it; it ends with the shell's answer.
    const auto open = [folder = Widen(path)] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ShellExecuteW(nullptr, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        if (SUCCEEDED(com)) CoUninitialize();
    };
    try {
        std::thread(open).detach();
    } catch (const std::system_error&) {
        open();  // no thread to spare: the window waits instead
    }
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
    if (!path || !ReadControls()) return;
    try {
        SaveSettingsFile(*path, g_.settings);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void MainWindow::SaveAnswers() {
    if (busy_) return;
    wchar_t path[MAX_PATH * 4] = L"Ответы.pdf";
    static const wchar_t kFilter[] = L"PDF (*.pdf)\0*.pdf\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(std::size(path));
    ofn.lpstrDefExt = L"pdf";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&ofn)) return;
    answersPath_ = Narrow(path);
    Start(Work::SaveAnswers);
}

void MainWindow::LoadIni() {
    if (busy_) return;
    const std::optional<std::string> path = AskIniPath(hwnd_, false);
    if (!path || !ReadControls()) return;
    try {
        const std::string encoding = LoadSettingsFile(*path, g_.settings);
        // As the command line does: a file read in another encoding says so.
        if (encoding != "UTF-8") mLog_.Append("\r\n" + Format("Файл настроек прочитан в кодировке %s: %s", {encoding, *path}));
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
                // Not IsDialogMessageW: it would put the edit boxes in a mode
                // whose Esc closes their page or the window.
                if (window.TranslateKey(msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                window.TrackFocus();
            }
            code = static_cast<int>(msg.wParam);
        }
    }
    OleUninitialize();
    return code;
}

}  // namespace quill::gui
