// What the generator window decides, apart from any toolkit: the buttons'
// work on a worker thread and its end, closing in the middle of a run, the
// close timer after a finished run, the step pages, the settings file, the
// answer key's file. A toolkit's window makes the controls of pages.h,
// implements WindowView and forwards its events to WindowModel.
//
//   WindowView    what the model asks of a toolkit's window
//   WindowModel   the window's decisions, fed by the toolkit's events
#pragma once

#include "base/messages.h"
#include "core/generator.h"
#include "window/fields.h"
#include "window/pages.h"
#include "window/work.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quill::window {

class WindowView : public Controls {
public:
    // On the window's thread.
    virtual void AppendLog(const std::string& text) = 0;
    // A modal error box with the caption msg::kWindowTitle.
    virtual void ShowError(const std::string& text) = 0;
    // A modal notice with the caption `caption` and one OK button.
    virtual void ShowNotice(const std::string& caption, const std::string& text) = 0;
    virtual void SelectPage(Page page) = 0;
    // Shows or hides the tabs of the step pages and the settings buttons
    // (enabled when shown), marks the menu item; the first page is selected.
    virtual void ShowStepPages(bool shown) = 0;
    // Work starts or ends: each of WorkItems() is enabled as
    // WindowModel::IsEnabled says, and the keyboard stays where it was.
    virtual void SetWorking(bool working) = 0;
    // Closes the window, as the user would, `ms` milliseconds from now.
    virtual void StartCloseTimer(unsigned ms) = 0;
    virtual void StopCloseTimer() = 0;
    // Destroys the window now; the program ends.
    virtual void Destroy() = 0;
    // The folder dialog, starting at `start`; nothing on Cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& start) = 0;
    virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
    // The desktop's file manager shows `path`; its result is not looked at.
    virtual void OpenFolder(const std::string& path) = 0;

    // On the worker thread.
    // Log lines wait: WindowModel::DeliverLog is to be called on the window's thread.
    virtual void WakeForLog() = 0;
    // Shows a question (flags as RunUi::AskBox takes them; 0 for a notice
    // with one OK button) on the window's thread and returns the button
    // pressed; there WindowModel::AnswerUnasked comes first.
    virtual int Ask(const std::string& text, const std::string& caption, int flags) = 0;
    // The work has ended: WindowModel::Finish is to be called on the window's thread.
    virtual void WorkEnded() = 0;
};

// The buttons that work disables: every PageItem with kWork, Save and Load.
std::vector<Item> WorkItems();

class WindowModel {
public:
    // `line_break` separates the lines of the toolkit's text boxes.
    WindowModel(WindowView& view, std::string line_break);
    ~WindowModel();  // waits for the work in hand
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    // The settings the window starts with: set them before Show.
    Settings& settings() { return g_.settings; }
    // A build that makes exercises for one system only: a settings file
    // naming another loads with this one.
    void MakeOnly(Target target) { only_target_ = target; }

    // The toolkit's events, on the window's thread.
    void Show();                     // the controls made: they take the settings
    void Press(Item item);           // a button
    void EnterPressed(Item item);    // Enter in a one-line edit
    void TextChanged(Item item);     // a list was edited
    void PageShown(Page page);
    // The menu item of the step pages asks for them shown or hidden; nothing
    // changes while work runs. Returns whether they are shown now.
    bool ShowStepPages(bool show);
    // "О программе...": the version and the author's credit.
    void About();
    // The user (or the close timer) asks the window to close: true when it
    // may close now. During work it stops after the file in hand, and
    // Finish destroys the window.
    bool CloseRequested();
    void SaveSettings();             // "Save"
    void LoadSettings();             // "Load"
    // Puts what the worker logged into the log, and opens the folders it asked for.
    void DeliverLog();
    // Before a question of the worker is shown: delivers the log, and when
    // the window is closing gives the answer that starts nothing more.
    std::optional<int> AnswerUnasked(int flags);
    void Finish();                   // after WorkEnded

    bool Busy() const { return busy_; }
    bool Closing() const { return closing_; }  // asked to close during work
    bool StepPagesShown() const { return step_pages_shown_; }
    bool IsEnabled(Item item) const;

private:
    class Ui final : public QueuedUi {
    public:
        explicit Ui(WindowView& view) : QueuedUi(std::string(msg::kWindowTitle)), view_(view) {}

    private:
        void Wake() override { view_.WakeForLog(); }
        int Ask(std::string_view text, std::string_view caption, int flags) override {
            return view_.Ask(std::string(text), std::string(caption), flags);
        }
        WindowView& view_;
    };

    void Start(Work work);
    void EndWork();
    bool ReadControls();
    void Browse(Item edit);
    void AskAndSaveAnswers();

    WindowView& view_;
    std::string line_break_;
    Ui ui_;
    Generator g_;
    std::optional<Target> only_target_;
    std::thread worker_;
    bool busy_ = false;
    bool closing_ = false;
    bool step_pages_shown_ = false;
    WorkDone done_;
    std::string answers_path_;  // where "Сохранить ответы..." writes
};

}  // namespace quill::window
