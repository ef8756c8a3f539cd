// Where the viewers break what they show into lines: a path after its
// delimiters, other text between words, either between characters only
// where nothing else fits. The same rule as the pictures' (the generator's
// line breaker, compiled in); portable, so both desktops' viewers and the
// native tests share it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quill::viewers {

enum class Wrap {
    Words,  // at blanks, which no line shows where it breaks
    Path,   // after "\" or "/", which stays at the end of the line
};

// A line as a range of character positions of the text: [begin, end).
struct TextLine {
    std::size_t begin = 0, end = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The lines of `text`, whose characters are `advances[i]` wide, none wider
// than `width` (the same unit) where a place allowed by `how` or, failing
// that, between two characters lets it be. A line break in the text (CR
// LF, a lone CR or LF) always ends a line and belongs to none. An empty
// text gives one empty line.
std::vector<TextLine> WrapLines(std::u32string_view text, const std::vector<long>& advances, long width, Wrap how);

}  // namespace quill::viewers
