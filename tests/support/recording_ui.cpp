#include "support/recording_ui.h"

#include "base/text.h"

namespace quill::test {

void RecordingUi::AddLog(std::string_view text) {
    if (text.empty()) {
        lines.emplace_back();
        return;
    }
    for (const std::string& line : SplitLines(text)) lines.push_back(line);
}

void RecordingUi::AddLogText(std::string_view text) {
    if (lines.empty()) lines.emplace_back();
    lines.back() += text;
}

int RecordingUi::AskBox(std::string_view text, std::string_view caption, int) {
    questions.push_back(std::string(caption) + "|" + std::string(text));
    return answer;
}

void RecordingUi::ShowMessage(std::string_view text) { messages.emplace_back(text); }

void RecordingUi::OpenFolder(std::string_view path) { opened.emplace_back(path); }

std::string RecordingUi::Log() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace quill::test
