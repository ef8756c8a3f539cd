#include "main_window.h"

#include "control_ids.h"
#include "dialogs.h"
#include "keyboard.h"
#include "page_controls.h"
#include "wingui.h"

#include "window/window_model.h"

#include <commctrl.h>
#include <ole2.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quill::gui {

namespace {

using window::Item;
using window::Kind;
using window::Page;
using window::PageItem;

constexpr int kTabHeight = 32;  // design pixels (96 dpi), scaled to the window's dpi
constexpr UINT_PTR kCloseTimer = 1;
// The log takes what the work sends at most this often: each append lays
// the rich edit out again, dear enough under Wine to slow a run by half when
// it came once per dot.
constexpr UINT_PTR kLogTimer = 2;
constexpr DWORD kLogEveryMs = 200;

// Messages from the worker thread to the window.
constexpr UINT WM_APP_LOG = WM_APP + 1;    // log items are waiting in the queue
constexpr UINT WM_APP_ASK = WM_APP + 2;    // lParam: Question*, answered on the window's thread
constexpr UINT WM_APP_DONE = WM_APP + 3;   // the work has ended

struct Question {
    std::string text, caption;
    int flags = 0;
    int answer = IDNO;
};

// The Win32 window of the generator: makes the controls of the pages,
// lays them out for the screen's dpi, and gives the keyboard the manners of
// a dialog box; everything else it hands to the window's model.
class MainWindow final : public window::WindowView {
public:
    bool Create(HINSTANCE instance);
    HWND hwnd() const { return hwnd_; }

    // The keyboard as in a dialog box (keyboard.h), around each message.
    bool TranslateKey(const MSG& msg) { return keyboard_.TranslateKey(msg); }
    void TrackFocus() { keyboard_.TrackFocus(); }

    // window::WindowView
    std::string Text(Item item) const override { return Of(item).Text(); }
    void SetText(Item item, const std::string& text) override { Of(item).SetText(text); }
    int Number(Item item, int fallback) const override { return As<SpinEdit>(item).Value(fallback); }
    void SetNumber(Item item, int value) override { As<SpinEdit>(item).SetValue(value); }
    bool Checked(Item item) const override { return As<CheckBox>(item).IsChecked(); }
    void SetChecked(Item item, bool checked) override { As<CheckBox>(item).SetChecked(checked); }
    void AppendLog(const std::string& text) override { mLog_.Append(text); }
    void ShowError(const std::string& text) override;
    void ShowNotice(const std::string& caption, const std::string& text) override;
    void SelectPage(Page page) override { pageControl_.Select(static_cast<int>(page)); }
    void ShowStepPages(bool shown) override;
    void SetWorking(bool working) override;
    void StartCloseTimer(unsigned ms) override { SetTimer(hwnd_, kCloseTimer, ms, nullptr); }
    void StopCloseTimer() override { KillTimer(hwnd_, kCloseTimer); }
    void Destroy() override { DestroyWindow(hwnd_); }
    std::optional<std::string> ChooseFolder(const std::string& start) override {
        return gui::ChooseFolder(hwnd_, start, window::kBrowseTitle);
    }
    std::optional<std::string> ChooseFile(const window::FileChoice& choice) override {
        return gui::ChooseFile(hwnd_, choice);
    }
    void OpenFolder(const std::string& path) override { OpenInFileManager(path); }
    void WakeForLog() override { PostMessageW(hwnd_, WM_APP_LOG, 0, 0); }
    int Ask(const std::string& text, const std::string& caption, int flags) override;
    void WorkEnded() override { PostMessageW(hwnd_, WM_APP_DONE, 0, 0); }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // A control for every row of the page table, on its page.
    void CreatePageItems();
    void ShowSelectedPage();

    // Places every control for the window's dpi (fonts follow in OnDpiChanged).
    void Layout();
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    // Tab stops in the order Tab visits them, on every page.
    std::vector<HWND> TabOrder() const;
    // The button Enter presses when no push button has the focus.
    HWND DefaultButton() const { return Of(Item::Simple).hwnd; }

    // Puts the waiting log lines, dots and open-folder requests of the worker
    // into the log, on the window's thread.
    void DrainQueue();
    DWORD lastDrain_ = 0;  // GetTickCount() of the last DrainQueue

    Control& Of(Item item) const { return *controls_.at(item); }
    template <typename T>
    T& As(Item item) const {
        return static_cast<T&>(Of(item));
    }

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    DialogKeyboard keyboard_{[this] { return TabOrder(); }, [this] { return DefaultButton(); }};

    Font tahoma8_{L"Tahoma", 8};
    Font tahoma10_{L"Tahoma", 10};  // the path box

    TabControl pageControl_;
    Panel pages_[window::kPageCount];
    Edit mLog_;
    Button bbSaveIni_, bbLoadIni_;
    std::vector<std::unique_ptr<Control>> pageItems_;  // in the order of the page table
    std::map<Item, Control*> controls_;                // every control the model names
    // Last: it ends the work in hand before the controls go.
    window::WindowModel model_{*this, "\r\n"};
};

bool MainWindow::Create(HINSTANCE instance) {
    // A file saved by the Linux window says Target=linux; this build makes
    // Windows exercises only, and its names and phrases are what a teacher loads.
    model_.MakeOnly(Target::Windows);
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
            CentreOnDesktop(hwnd_, Scale{dpi_}(window::kClientWidth), Scale{dpi_}(window::kClientHeight));
            CreateControls();
            return 0;
        case WM_DPICHANGED:  // moved to a screen of another scaling
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_ACTIVATE:
            // Active again (after a message box, a dialog, Alt+Tab or a
            // restore): the focus goes back where it was, not to the window.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                keyboard_.RestoreFocus();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            keyboard_.RestoreFocus();
            return 0;
        case WM_APP_LOG: {
            const DWORD since = GetTickCount() - lastDrain_;
            if (since >= kLogEveryMs) DrainQueue();
            else SetTimer(hwnd_, kLogTimer, kLogEveryMs - since, nullptr);  // this wake-up's items wait for it
            return 0;
        }
        case WM_APP_ASK: {
            auto* question = reinterpret_cast<Question*>(lParam);
            KillTimer(hwnd_, kLogTimer);  // the model delivers the log first
            lastDrain_ = GetTickCount();
            const std::optional<int> unasked = model_.AnswerUnasked(question->flags);
            question->answer = unasked ? *unasked
                                       : MessageBoxW(hwnd_, Widen(question->text).c_str(),
                                                     Widen(question->caption).c_str(), static_cast<UINT>(question->flags));
            return 0;
        }
        case WM_APP_DONE:
            model_.Finish();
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
                model_.ShowStepPages(!model_.StepPagesShown());
                return 0;
            }
            if ((wParam & 0xFFF0) == ids::kAboutCommand) {
                model_.About();
                return 0;
            }
            break;
        case WM_CLOSE:
            if (model_.CloseRequested()) DestroyWindow(hwnd_);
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
    pageControl_.AddTab(window::PageTitle(Page::Simple), ids::kPageSimple);
    pageControl_.onSelectionChanged = [this] { ShowSelectedPage(); };
    for (int p = 0; p < window::kPageCount; ++p) pages_[p].Create({hwnd_, ids::kPageSimple + p, {}});
    // The pages lie over the tab control: they must be drawn above it.
    for (Panel& p : pages_) SetWindowPos(p.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CreatePageItems();

    bbSaveIni_.Create({hwnd_, ids::Of(Item::SaveIni), "Save", {}, font});
    bbLoadIni_.Create({hwnd_, ids::Of(Item::LoadIni), "Load", {}, font});
    for (auto [button, item] : {std::pair{&bbSaveIni_, Item::SaveIni}, std::pair{&bbLoadIni_, Item::LoadIni}}) {
        button->onClick = [this, item = item] { model_.Press(item); };
        SetWindowPos(button->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        button->SetVisible(false);
        button->SetEnabled(false);
        controls_[item] = button;
    }

    mLog_.Create({hwnd_, ids::Of(Item::Log), std::string(msg::kLogStart), {}, font, true, true, true, true});
    controls_[Item::Log] = &mLog_;

    // The one switch to the hidden pages, and the version: items of the
    // window's system menu.
    HMENU system = GetSystemMenu(hwnd_, FALSE);
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system, MF_STRING, ids::kStepPagesCommand, Widen(window::kStepPagesMenuItem).c_str());
    AppendMenuW(system, MF_STRING, ids::kAboutCommand, Widen(msg::kAboutMenuItem).c_str());

    Layout();
    model_.Show();
    ShowSelectedPage();
    keyboard_.Start(hwnd_, Of(Item::Dir1).hwnd);  // the path is what a teacher types first
}

void MainWindow::CreatePageItems() {
    for (const PageItem& row : window::PageItems()) {
        const HFONT font = (row.flags & window::kBigFont) ? tahoma10_.handle() : tahoma8_.handle();
        const Item item = row.item;
        const auto onEvent = [this, item, kind = row.kind] {
            if (kind == Kind::List) model_.TextChanged(item);
            else model_.Press(item);
        };
        pageItems_.push_back(
            MakePageControl(row, pages_[static_cast<int>(row.page)].hwnd, font, model_.settings(), onEvent));
        controls_[item] = pageItems_.back().get();
    }
}

void MainWindow::Layout() {
    const Scale s{dpi_};
    const int width = s(window::kClientWidth), height = s(window::kClientHeight), logHeight = s(window::kLogHeight);
    pageControl_.SetTabHeight(s(kTabHeight));
    pageControl_.Place(Bounds(0, 0, width, height - logHeight));
    const RECT page = pageControl_.PageBounds();
    for (Panel& p : pages_) p.Place(page);
    bbSaveIni_.Place(Bounds(width - s(112), s(4), s(52), s(22)));
    bbLoadIni_.Place(Bounds(width - s(56), s(4), s(52), s(22)));
    mLog_.Place(Bounds(0, height - logHeight, width, logHeight));
    const auto rows = window::PageItems();
    for (size_t i = 0; i < rows.size(); ++i)
        pageItems_[i]->Place(PlaceOf(rows[i].box, s, page.right - page.left, page.bottom - page.top));
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    tahoma8_.Make(dpi_);
    tahoma10_.Make(dpi_);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFontOfChildren(hwnd_, tahoma8_.handle());
    for (const PageItem& row : window::PageItems())
        if (row.flags & window::kBigFont) Of(row.item).SetFont(tahoma10_.handle());
    Layout();
}

std::vector<HWND> MainWindow::TabOrder() const {
    std::vector<HWND> order;
    // The tabs are worth a stop only when there is more than one page.
    if (pageControl_.Count() > 1) order.push_back(pageControl_.hwnd);
    order.push_back(bbSaveIni_.hwnd);
    order.push_back(bbLoadIni_.hwnd);
    for (const PageItem& row : window::PageItems())
        if (row.kind != Kind::Label && row.kind != Kind::Note && row.kind != Kind::Credit)
            order.push_back(Of(row.item).hwnd);
    order.push_back(mLog_.hwnd);
    return order;
}

void MainWindow::ShowStepPages(bool shown) {
    pageControl_.RemoveTabsFrom(1);
    if (shown) {
        pageControl_.AddTab(window::PageTitle(Page::Dir), ids::kPageDir);
        pageControl_.AddTab(window::PageTitle(Page::Files), ids::kPageFiles);
    }
    for (Button* b : {&bbSaveIni_, &bbLoadIni_}) {
        b->SetVisible(shown);
        b->SetEnabled(shown);
    }
    CheckMenuItem(GetSystemMenu(hwnd_, FALSE), ids::kStepPagesCommand, shown ? MF_CHECKED : MF_UNCHECKED);
    pageControl_.Select(0);
}

void MainWindow::ShowSelectedPage() {
    const int selected = pageControl_.Selected();
    const LPARAM tag = selected >= 0 ? pageControl_.TagOf(selected) : LPARAM{ids::kPageSimple};
    for (int p = 0; p < window::kPageCount; ++p) pages_[p].SetVisible(tag == ids::kPageSimple + p);
    model_.PageShown(static_cast<Page>(tag - ids::kPageSimple));
    keyboard_.PageGone();  // the focus never stays in a page that went away
}

void MainWindow::DrainQueue() {
    KillTimer(hwnd_, kLogTimer);
    lastDrain_ = GetTickCount();
    model_.DeliverLog();
}

void MainWindow::SetWorking(bool working) {
    keyboard_.AroundWork(working, [this] {
        for (Item item : window::WorkItems()) Of(item).SetEnabled(model_.IsEnabled(item));
    });
}

int MainWindow::Ask(const std::string& text, const std::string& caption, int flags) {
    Question question{text, caption, flags, IDNO};
    SendMessageW(hwnd_, WM_APP_ASK, 0, reinterpret_cast<LPARAM>(&question));
    return question.answer;
}

void MainWindow::ShowError(const std::string& text) {
    MessageBoxW(hwnd_, Widen(text).c_str(), Widen(msg::kWindowTitle).c_str(), MB_OK | MB_ICONERROR);
}

void MainWindow::ShowNotice(const std::string& caption, const std::string& text) {
    MessageBoxW(hwnd_, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONINFORMATION);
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
