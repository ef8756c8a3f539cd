#include "console_ui.h"

#include "console_text.h"

#include "base/messages.h"
#include "base/text.h"

#include <string>

namespace quill {

ConsoleUi::ConsoleUi(std::FILE* out, std::FILE* err, std::FILE* in, bool in_is_terminal, bool answer_yes,
                     bool answer_replace)
    : out_(out),
      err_(err),
      in_(in),
      in_is_terminal_(in_is_terminal),
      answer_yes_(answer_yes),
      answer_replace_(answer_replace) {}

ConsoleUi::~ConsoleUi() { Emit(); }

void ConsoleUi::Put(std::string_view text) {
    held_ += text;
    Emit();
}

void ConsoleUi::Emit() {
    last_emit_ = std::chrono::steady_clock::now();
    if (held_.empty()) return;
    WriteText(out_, held_);
    held_.clear();
}

void ConsoleUi::Begin() { AddLog(msg::kLogStart); }

void ConsoleUi::End() {
    if (line_open_) Put("\n");
    line_open_ = false;
}

void ConsoleUi::AddLog(std::string_view text) {
    // A text with line breaks adds several lines.
    const Lines lines = text.empty() ? Lines{""} : SplitLines(text);
    for (const std::string& line : lines) {
        if (line_open_) Put("\n");
        Put(line);
        line_open_ = true;
    }
}

void ConsoleUi::AddLogText(std::string_view text) {
    held_ += text;
    line_open_ = true;
    if (std::chrono::steady_clock::now() - last_emit_ >= std::chrono::milliseconds(100)) Emit();
}

int ConsoleUi::AskReplace(std::string_view text) {
    if (answer_replace_) return kIdYes;
    // --yes alone does not delete an exercise: only a person or --replace does.
    const bool yes = answer_yes_;
    answer_yes_ = false;
    const int answer = AskBox(text, msg::kCaptionAttention, kBoxYesNo | kBoxIconQuestion);
    answer_yes_ = yes;
    return answer;
}

int ConsoleUi::AskBox(std::string_view text, std::string_view caption, int flags) {
    (void)flags;
    if (answer_yes_) return kIdYes;
    if (!in_is_terminal_) return kIdNo;
    std::string prompt = "\n" + std::string(caption) + ": ";
    for (const std::string& line : SplitLines(text)) prompt += line + " ";
    prompt += std::string(msg::kYesNoHint) + " ";
    Emit();
    WriteText(err_, prompt);
    char answer[64] = {};
    if (!std::fgets(answer, sizeof answer, in_)) return kIdNo;
    const std::string reply = LowerCase(Trim(answer));
    return reply == "y" || reply == "yes" || reply == "д" || reply == "да" ? kIdYes : kIdNo;
}

void ConsoleUi::ShowMessage(std::string_view text) {
    std::string line = "\n" + std::string(text) + "\n";
    Emit();
    WriteText(err_, line);
}

}  // namespace quill
