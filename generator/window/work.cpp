#include "work.h"

#include "core/answer_key.h"
#include "core/exercise_check.h"
#include "core/run.h"
#include "core/steps.h"
#include "core/variant_code.h"

namespace quill {

WorkDone DoWork(Generator& g, Work work, const std::string& answers_path) {
    WorkDone done;
    try {
        switch (work) {
            case Work::Run:
                g.SetVariantCode(g.settings.seed ? *g.settings.seed : DrawVariantCode());
                done.finished = RunOneClick(g, g.settings.dir1) == RunOutcome::Finished;
                break;
            case Work::Dirs: done.treeKnown = DoDirs(g); break;
            case Work::ReadDir: done.treeKnown = ReadDir(g); break;
            case Work::Files: DoFiles(g); break;
            case Work::Blank: DoBlank(g); break;
            case Work::Check: CheckAndRepair(g.ui, g.settings.dir1, g.settings.phrases, RepairMode::AskFirst); break;
            case Work::SaveAnswers: SaveAnswerSheetOfFolder(g.ui, g.settings.dir1, g.settings.phrases, answers_path); break;
        }
    } catch (const std::exception& e) {
        done.error = e.what();
    }
    return done;
}

void QueuedUi::Push(Kind kind, std::string_view text) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        first = items_.empty();
        items_.push_back({kind, std::string(text)});
    }
    // One wake-up for all the items that come before the window takes them,
    // not one per dot.
    if (first) Wake();
}

void QueuedUi::AddLog(std::string_view text) { Push(Kind::Line, text); }
void QueuedUi::AddLogText(std::string_view text) { Push(Kind::Text, text); }
void QueuedUi::OpenFolder(std::string_view path) { Push(Kind::Open, path); }
int QueuedUi::AskBox(std::string_view text, std::string_view caption, int flags) { return Ask(text, caption, flags); }
void QueuedUi::ShowMessage(std::string_view text) { Ask(text, notice_caption_, 0); }

void QueuedUi::Deliver(std::string_view line_break, const std::function<void(const std::string&)>& append,
                       const std::function<void(const std::string&)>& open) {
    std::deque<Item> items;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items.swap(items_);
    }
    // The lines and dots waiting go into the log in one append: the log
    // redraws once per batch, not once per dot.
    std::string batch;
    for (const Item& item : items) {
        switch (item.kind) {
            case Kind::Line:
                // A text with line breaks adds several lines.
                for (const std::string& line : item.text.empty() ? Lines{""} : SplitLines(item.text))
                    batch += std::string(line_break) + line;
                break;
            case Kind::Text: batch += item.text; break;
            case Kind::Open:
                if (!batch.empty()) append(batch);
                batch.clear();
                open(item.text);
                break;
        }
    }
    if (!batch.empty()) append(batch);
}

}  // namespace quill
