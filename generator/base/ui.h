// How the generator's core reaches its user. The window and the command line
// each implement this; the core knows nothing else of them.
#pragma once

#include "base/messages.h"

#include <string>
#include <string_view>

namespace quill {

// Button identifiers and flags of a question box (the Windows values).
enum : int {
    kIdOk = 1,
    kIdYes = 6,
    kIdNo = 7,
    kBoxYesNo = 0x04,
    kBoxIconQuestion = 0x20,
    kBoxIconInformation = 0x40,
};

class RunUi {
public:
    virtual ~RunUi() = default;
    // Appends `text` as a new line of the run log (a text with line breaks
    // adds several lines).
    virtual void AddLog(std::string_view text) = 0;
    // Appends `text` to the end of the log's last line, with no line break.
    virtual void AddLogText(std::string_view text) = 0;
    // Asks a question; `flags` are the Windows message-box flags. Returns the
    // identifier of the button pressed (kIdYes for Yes).
    virtual int AskBox(std::string_view text, std::string_view caption, int flags) = 0;
    // Asks whether an exercise already in the folder is to be replaced (a
    // Yes/No question with `text`). Returns kIdYes for Yes. The command line
    // answers it apart from its other questions.
    virtual int AskReplace(std::string_view text) { return AskBox(text, msg::kCaptionAttention, kBoxYesNo | kBoxIconQuestion); }
    // Shows a notice with one OK button.
    virtual void ShowMessage(std::string_view text) = 0;
    // Opens a folder window for `path` (the window does; others may not).
    virtual void OpenFolder(std::string_view path) { (void)path; }
    // True once the user wants the work stopped (the window is closing). The
    // core asks between two files or folders and then ends the run early, so
    // no file is left half-written. Safe to call from the thread of the run.
    virtual bool StopRequested() { return false; }
};

}  // namespace quill
