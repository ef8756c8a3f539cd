#include "window_model.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/build_config.h"
#include "core/settings_file.h"

#include <exception>
#include <system_error>

namespace quill::window {

std::vector<Item> WorkItems() {
    std::vector<Item> items;
    for (const PageItem& row : PageItems())
        if (row.flags & kWork) items.push_back(row.item);
    items.push_back(Item::SaveIni);
    items.push_back(Item::LoadIni);
    return items;
}

WindowModel::WindowModel(WindowView& view, std::string line_break)
    : view_(view), line_break_(std::move(line_break)), ui_(view), g_(ui_) {}

WindowModel::~WindowModel() {
    if (worker_.joinable()) worker_.join();
}

void WindowModel::Show() { WriteControls(g_.settings, view_, line_break_); }

void WindowModel::Press(Item item) {
    if (item == Item::SaveIni) return SaveSettings();
    if (item == Item::LoadIni) return LoadSettings();
    const PageItem* row = FindItem(item);
    if (!row) return;
    switch (row->action) {
        case Action::None: break;
        case Action::Run: Start(Work::Run); break;
        case Action::Dirs: Start(Work::Dirs); break;
        case Action::ReadDir: Start(Work::ReadDir); break;
        case Action::Files: Start(Work::Files); break;
        case Action::Blank: Start(Work::Blank); break;
        case Action::Check: Start(Work::Check); break;
        case Action::SaveAnswers: AskAndSaveAnswers(); break;
        case Action::Browse: Browse(row->target); break;
        case Action::OpenFolder:
            // Work writes the folder it would open.
            if (!busy_ && FolderExists(g_.Quill)) view_.OpenFolder(g_.Quill);
            break;
    }
}

void WindowModel::EnterPressed(Item item) {
    const PageItem* edit = FindItem(item);
    if (!edit) return;
    for (const PageItem& row : PageItems())
        if (row.page == edit->page && (row.flags & kDefault)) return Press(row.item);
}

void WindowModel::TextChanged(Item) { UpdateCounters(view_); }

void WindowModel::PageShown(Page page) {
    if (page != Page::Simple) UpdateCounters(view_);
}

void WindowModel::About() {
    view_.ShowNotice(std::string(msg::kAboutCaption), msg::About(kVersion, kAuthorCredit));
}

bool WindowModel::ShowStepPages(bool show) {
    if (busy_) return step_pages_shown_;
    step_pages_shown_ = show;
    view_.ShowStepPages(show);
    return show;
}

bool WindowModel::IsEnabled(Item item) const {
    if (busy_) return false;
    if (item == Item::SaveIni || item == Item::LoadIni) return step_pages_shown_;
    return true;
}

bool WindowModel::ReadControls() {
    std::string error;
    if (window::ReadControls(view_, g_.settings, error)) return true;
    view_.ShowError(error);
    return false;
}

void WindowModel::Start(Work work) {
    if (busy_) return;  // one piece of work at a time: a second would corrupt the lists of the first
    if (work == Work::Run) view_.StopCloseTimer();
    if (!ReadControls()) return;
    busy_ = true;
    done_ = WorkDone{};
    view_.SetWorking(true);
    try {
#ifdef QUILL_TEST_WORKER_CANNOT_START
        // A test build of the window whose work thread never starts.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
#endif
        worker_ = std::thread([this, work] {
            done_ = DoWork(g_, work, answers_path_);
            view_.WorkEnded();
        });
    } catch (const std::system_error& e) {
        EndWork();
        view_.ShowError(msg::WorkNotStarted(e.what()));
    }
}

void WindowModel::EndWork() {
    busy_ = false;
    view_.SetWorking(false);
}

void WindowModel::Finish() {
    if (worker_.joinable()) worker_.join();
    DeliverLog();
    EndWork();
    view_.SetNumber(Item::CountBlank, g_.settings.count_blank.value());
    if (closing_) {
        view_.Destroy();
        return;
    }
    if (!done_.error.empty()) view_.ShowError(done_.error);
    if (done_.treeKnown && step_pages_shown_) view_.SelectPage(Page::Files);  // the files page is the next step
    if (done_.finished) view_.StartCloseTimer(kCloseDelayMs);
}

bool WindowModel::CloseRequested() {
    if (busy_) {
        // Stop after the file in hand; Finish() destroys the window.
        closing_ = true;
        ui_.stop = true;
        return false;
    }
    view_.StopCloseTimer();
    return true;
}

void WindowModel::DeliverLog() {
    ui_.Deliver(
        line_break_, [this](const std::string& text) { view_.AppendLog(text); },
        [this](const std::string& path) { view_.OpenFolder(path); });
}

std::optional<int> WindowModel::AnswerUnasked(int flags) {
    DeliverLog();  // the lines before a question are shown before it
    if (!ui_.stop.load()) return std::nullopt;
    // The window is closing: nothing more is started.
    return (flags & 0x0F) == kBoxYesNo ? kIdNo : kIdOk;
}

void WindowModel::Browse(Item edit) {
    if (const std::optional<std::string> chosen = view_.ChooseFolder(Trim(view_.Text(edit))))
        view_.SetText(edit, *chosen);  // Cancel changes nothing
}

void WindowModel::SaveSettings() {
    if (busy_) return;
    const std::optional<std::string> path = view_.ChooseFile(kSaveSettingsChoice);
    if (!path || !ReadControls()) return;
    try {
        SaveSettingsFile(*path, g_.settings);
    } catch (const std::exception& e) {
        view_.ShowError(e.what());
    }
}

void WindowModel::LoadSettings() {
    if (busy_) return;
    const std::optional<std::string> path = view_.ChooseFile(kLoadSettingsChoice);
    if (!path || !ReadControls()) return;
    try {
        const std::string encoding = LoadSettingsFile(*path, g_.settings);
        // As the command line does: a file read in another encoding says so.
        if (encoding != "UTF-8")
            view_.AppendLog(line_break_ + msg::SettingsEncoding(encoding, *path));
    } catch (const std::exception& e) {
        view_.ShowError(e.what());
        return;
    }
    if (only_target_) g_.settings.target = *only_target_;
    WriteControls(g_.settings, view_, line_break_);
}

void WindowModel::AskAndSaveAnswers() {
    if (busy_) return;
    const std::optional<std::string> path = view_.ChooseFile(kSaveAnswersChoice);
    if (!path) return;
    answers_path_ = *path;
    Start(Work::SaveAnswers);
}

}  // namespace quill::window
