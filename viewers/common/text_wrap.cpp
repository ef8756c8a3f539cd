#include "common/text_wrap.h"

#include "writers/line_breaks.h"

namespace quill::viewers {

std::vector<TextLine> WrapLines(std::u32string_view text, const std::vector<long>& advances, long width, Wrap how) {
    BreakRules rules;
    rules.at_blanks = how == Wrap::Words;
    rules.after_delimiters = how == Wrap::Path;
    std::vector<TextLine> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\r' && text[end] != U'\n') ++end;
        const std::vector<long> widths(advances.begin() + static_cast<std::ptrdiff_t>(start),
                                       advances.begin() + static_cast<std::ptrdiff_t>(end));
        for (const LineRange& line :
             BreakLines(text.substr(start, end - start), widths, static_cast<double>(width), rules))
            lines.push_back({start + line.begin, start + line.end});
        if (end == text.size()) return lines;
        start = end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
}

}  // namespace quill::viewers
