// Cutting a text too wide for its place into lines, for the pictures.
#pragma once

#include "writers/image/text_draw.h"

#include <string_view>
#include <vector>

namespace quill {

enum class LineBreaks {
    Words,           // after a run of blanks (spaces, tabs), which the line drops
    PathDelimiters,  // after "\" or "/", which stays at the end of the line
};

// The lines of `utf8` in `style`, none wider than `width` pixels, as views
// into `utf8`: broken at the last place `breaks` allows that fits, and
// between two characters where a line has no such place. A character wider
// than `width` stands on a line of its own. Blanks at the start of the text
// are kept. An empty text gives one empty line. Takes time in proportion to
// the text's length.
std::vector<std::string_view> WrapText(std::string_view utf8, const TextStyle& style, int width, LineBreaks breaks);

}  // namespace quill
