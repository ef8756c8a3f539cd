#include "text_wrap.h"

#include "writers/line_breaks.h"

#include <string>

namespace quill {

std::vector<std::string_view> WrapText(std::string_view utf8, const TextStyle& style, int width, LineBreaks breaks) {
    const std::vector<TextCharacter> chars = MeasureCharacters(utf8, style);
    std::u32string text;
    std::vector<long> advances;
    for (const TextCharacter& c : chars) {
        text += c.code_point;
        advances.push_back(c.advance);
    }
    BreakRules rules;
    rules.at_blanks = breaks == LineBreaks::Words;
    rules.after_delimiters = breaks == LineBreaks::PathDelimiters;
    const auto offset = [&](std::size_t i) { return i < chars.size() ? chars[i].offset : utf8.size(); };
    std::vector<std::string_view> lines;
    for (const LineRange& line : BreakLines(text, advances, width, rules))
        lines.push_back(utf8.substr(offset(line.begin), offset(line.end) - offset(line.begin)));
    return lines;
}

}  // namespace quill
