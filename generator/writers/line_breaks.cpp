#include "writers/line_breaks.h"

namespace quill {

namespace {

bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r'; }

}  // namespace

std::vector<LineRange> BreakLines(std::u32string_view text, const std::vector<long>& advances, double width,
                                  const BreakRules& rules) {
    const std::size_t n = text.size();
    std::vector<long> pen(n + 1, 0);  // pen[i]: the width of the characters before i
    for (std::size_t i = 0; i < n; ++i) pen[i + 1] = pen[i] + advances[i];
    const auto blank = [&](std::size_t i) { return rules.at_blanks && Blank(text[i]); };

    std::vector<LineRange> lines;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t start = 0;
    std::size_t line_end = kNone;  // the last place the line may end
    for (std::size_t i = 0; i < n; ++i) {
        if (blank(i)) {
            // Blanks where a line ends are not shown, so they never overflow it.
            if (i > start && !blank(i - 1)) line_end = i;
            continue;
        }
        while (static_cast<double>(pen[i + 1] - pen[start]) > width) {
            if (line_end != kNone && line_end > start) {
                lines.push_back({start, line_end});
                start = line_end;
                while (start < i && blank(start)) ++start;
            } else if (i > start) {
                lines.push_back({start, i});
                start = i;
            } else {
                break;  // one character wider than the line stands alone
            }
            line_end = kNone;
        }
        const char32_t c = text[i];
        if ((rules.after_delimiters && (c == U'\\' || c == U'/')) ||
            (rules.after_hyphens && (c == U'-' || c == U'\u2010') && i > start && !Blank(text[i - 1])))
            line_end = i + 1;
    }
    std::size_t end = n;
    while (end > start && blank(end - 1)) --end;
    lines.push_back({start, end});
    return lines;
}

}  // namespace quill
