// The work behind the window's buttons, as every window (Win32, GTK) runs it
// on a worker thread, and the way that work reaches the window meanwhile.
//
//   Work, DoWork   a button's work, its errors caught
//   QueuedUi       a RunUi whose log waits in a queue for the window's thread
#pragma once

#include "core/generator.h"
#include "base/ui.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace quill {

enum class Work { Run, Dirs, ReadDir, Files, Blank, Check, SaveAnswers };

struct WorkDone {
    bool finished = false;   // a one-click run that logged "ГОТОВО!"
    bool treeKnown = false;  // a tree step that found folders
    std::string error;       // the text of an error that ended the work
};

// Does `work` on g: the one-click run into g.settings.dir1 (RunOneClick, with
// the variant code of the settings or a new one), DoDirs, ReadDir, DoFiles,
// DoBlank, the check of the exercise in dir1 (repaired after a Yes), or its
// answer sheet saved as `answers_path`. An error that ends it is caught into
// WorkDone::error.
WorkDone DoWork(Generator& g, Work work, const std::string& answers_path = {});

// The RunUi of a window whose work runs on another thread. Log lines, dots
// and folders to open wait in a queue until the window's thread takes them;
// a question or notice is shown on the window's thread while the worker
// waits for its answer.
class QueuedUi : public RunUi {
public:
    void AddLog(std::string_view text) override;
    void AddLogText(std::string_view text) override;
    void OpenFolder(std::string_view path) override;
    int AskBox(std::string_view text, std::string_view caption, int flags) override;
    // A notice: Ask with the caption given at construction and no flags (one OK button).
    void ShowMessage(std::string_view text) override;
    bool StopRequested() override { return stop.load(); }

    // On the window's thread: hands over everything waiting, in order.
    // `append` gets the log text of the lines and dots (every line begun with
    // `line_break`), `open` every folder to open, each at its place.
    void Deliver(std::string_view line_break, const std::function<void(const std::string&)>& append,
                 const std::function<void(const std::string&)>& open);

    // Set by the window when it wants the work stopped (it is closing).
    std::atomic<bool> stop{false};

protected:
    explicit QueuedUi(std::string notice_caption) : notice_caption_(std::move(notice_caption)) {}
    // Called on the worker thread when the queue gets its first item: the
    // window's thread must come and call Deliver.
    virtual void Wake() = 0;
    // Called on the worker thread: shows a question (flags as AskBox takes
    // them; 0 for a notice with one OK button) on the window's thread and
    // returns the button pressed.
    virtual int Ask(std::string_view text, std::string_view caption, int flags) = 0;

private:
    enum class Kind { Line, Text, Open };
    struct Item {
        Kind kind;
        std::string text;
    };
    void Push(Kind kind, std::string_view text);

    std::string notice_caption_;
    std::mutex mutex_;
    std::deque<Item> items_;
};

}  // namespace quill
