// Cutting a text into lines no wider than a given width, for the writers
// that lay text out themselves (pictures, PDF pages).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quill {

// Where a line may end, besides between any two characters (the last resort).
struct BreakRules {
    bool at_blanks = false;        // before a run of blanks (space, tab, line breaks), which no line shows
    bool after_delimiters = false; // after "\" or "/", which stays at the end of the line
    bool after_hyphens = false;    // after a hyphen inside a word ("-" or U+2010), which stays too
};

// A line as a range of character positions: [begin, end).
struct LineRange {
    std::size_t begin = 0, end = 0;
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// The lines of `text`, whose characters are `advances[i]` wide, none wider
// than `width` (the same unit): each ends at the last place `rules` allows
// that fits, else before the first character that does not fit; a
// character wider than `width` stands alone. Blanks where a line breaks
// belong to no line; blanks at the start of the text are kept. An empty
// text gives one empty line. Takes time in proportion to the text's length.
std::vector<LineRange> BreakLines(std::u32string_view text, const std::vector<long>& advances, double width,
                                  const BreakRules& rules);

}  // namespace quill
