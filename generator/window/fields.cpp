#include "fields.h"

#include "base/messages.h"
#include "core/variant_code.h"

namespace quill::window {

namespace {

std::string JoinLines(const Lines& lines, std::string_view line_break) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += line_break;
        text += lines[i];
    }
    return text;
}

}  // namespace

bool ReadControls(const Controls& controls, Settings& settings, std::string& error) {
    Settings read = settings;
    for (const PageItem& row : PageItems()) {
        const Binding& b = row.binding;
        if (b.lines) read.*b.lines = SplitLines(controls.Text(row.item));
        if (b.text) read.*b.text = controls.Text(row.item);
        if (b.number) (read.*b.number).Set(controls.Number(row.item, (read.*b.number).value()));
        if (b.flag) read.*b.flag = controls.Checked(row.item);
        if (b.code) {
            const std::string code = controls.Text(row.item);
            if (Trim(code).empty()) {
                (read.*b.code).reset();
            } else if (const auto parsed = ParseVariantCode(code)) {
                read.*b.code = parsed;
            } else {
                error = msg::BadVariantCode(code);
                return false;
            }
        }
    }
    settings = std::move(read);
    return true;
}

void WriteControls(const Settings& settings, Controls& controls, std::string_view line_break) {
    for (const PageItem& row : PageItems()) {
        const Binding& b = row.binding;
        if (b.lines) controls.SetText(row.item, JoinLines(settings.*b.lines, line_break));
        if (b.text) controls.SetText(row.item, settings.*b.text);
        if (b.number) controls.SetNumber(row.item, (settings.*b.number).value());
        if (b.flag) controls.SetChecked(row.item, settings.*b.flag);
        if (b.code) controls.SetText(row.item, (settings.*b.code) ? std::to_string(*(settings.*b.code)) : std::string());
    }
}

void UpdateCounters(Controls& controls) {
    for (const PageItem& row : PageItems())
        if (row.counter)
            controls.SetText(row.item,
                             Format(row.counter, {std::to_string(SplitLines(controls.Text(row.target)).size())}));
}

}  // namespace quill::window
