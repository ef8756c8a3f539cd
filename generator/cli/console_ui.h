// The command line's side of the run: the log on standard output, questions
// and notices on the terminal.
#pragma once

#include "base/ui.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace quill {

class ConsoleUi final : public RunUi {
public:
    // `answer_yes`: answer every question Yes but the one about replacing an
    // exercise, which `answer_replace` answers Yes. Otherwise questions are
    // asked on `err` and read from `in` when `in_is_terminal`, else answered No.
    ConsoleUi(std::FILE* out, std::FILE* err, std::FILE* in, bool in_is_terminal, bool answer_yes,
              bool answer_replace = false);
    ~ConsoleUi() override;  // writes what is still held back
    ConsoleUi(const ConsoleUi&) = delete;
    ConsoleUi& operator=(const ConsoleUi&) = delete;

    // Starts the log with the line the window's log shows before a run.
    void Begin();
    // Ends the log's last line.
    void End();

    void AddLog(std::string_view text) override;
    void AddLogText(std::string_view text) override;
    int AskBox(std::string_view text, std::string_view caption, int flags) override;
    int AskReplace(std::string_view text) override;
    void ShowMessage(std::string_view text) override;

private:
    void Put(std::string_view text);  // writes and flushes, after anything held back
    void Emit();                      // writes and flushes what is held back

    // Progress text (AddLogText) is held back and written a few times a
    // second: a flush per dot costs a system call each, far more under Wine.
    std::string held_;
    std::chrono::steady_clock::time_point last_emit_ = std::chrono::steady_clock::now();

    std::FILE* out_;
    std::FILE* err_;
    std::FILE* in_;
    bool in_is_terminal_;
    bool answer_yes_;
    bool answer_replace_;
    bool line_open_ = false;
};

}  // namespace quill
