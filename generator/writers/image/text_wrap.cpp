#include "text_wrap.h"

#include <string>

namespace quill {

namespace {

bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r'; }

bool Delimiter(char32_t c) { return c == U'\\' || c == U'/'; }

}  // namespace

std::vector<std::string_view> WrapText(std::string_view utf8, const TextStyle& style, int width, LineBreaks breaks) {
    const std::vector<TextCharacter> chars = MeasureCharacters(utf8, style);
    const std::size_t n = chars.size();
    // Where character i starts in the text, and the pen before it.
    const auto offset = [&](std::size_t i) { return i < n ? chars[i].offset : utf8.size(); };
    std::vector<long> pen(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) pen[i + 1] = pen[i] + chars[i].advance;

    std::vector<std::string_view> lines;
    const auto cut = [&](std::size_t from, std::size_t to) { lines.push_back(utf8.substr(offset(from), offset(to) - offset(from))); };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const bool words = breaks == LineBreaks::Words;
    std::size_t start = 0;
    std::size_t line_end = kNone;  // the last place to break the current line: its end there
    bool ink = false;              // a character other than a blank since start
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = chars[i].code_point;
        if (words && Blank(c)) {
            // Blanks at the end of a line are dropped, so they never overflow it.
            if (ink && !Blank(chars[i - 1].code_point)) line_end = i;
            continue;
        }
        ink = true;
        while (pen[i + 1] - pen[start] > width) {
            if (line_end != kNone && line_end > start) {
                cut(start, line_end);
                start = line_end;
                while (words && start < i && Blank(chars[start].code_point)) ++start;
            } else if (i > start) {
                cut(start, i);
                start = i;
            } else {
                break;  // one character wider than the line stands alone
            }
            line_end = kNone;
        }
        if (!words && Delimiter(c)) line_end = i + 1;
    }
    std::size_t end = n;
    while (words && end > start && Blank(chars[end - 1].code_point)) --end;
    cut(start, end);
    return lines;
}

}  // namespace quill
