// A RunUi that keeps the log as the window's log box would hold it, and
// answers questions from a script.
#pragma once

#include "base/ui.h"

#include <string>
#include <vector>

namespace quill::test {

class RecordingUi : public RunUi {
public:
    void AddLog(std::string_view text) override;
    void AddLogText(std::string_view text) override;
    int AskBox(std::string_view text, std::string_view caption, int flags) override;
    void ShowMessage(std::string_view text) override;
    void OpenFolder(std::string_view path) override;

    // The log, lines joined with "\n".
    std::string Log() const;

    std::vector<std::string> lines;
    int answer = kIdYes;                 // what AskBox returns
    std::vector<std::string> questions;  // caption + "|" + text of every AskBox
    std::vector<std::string> messages;   // every ShowMessage
    std::vector<std::string> opened;     // every OpenFolder
};

}  // namespace quill::test
