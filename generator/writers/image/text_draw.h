// Text on a canvas in Arial (drawn with Liberation Sans, which has Arial's
// metrics), the way the Windows canvas draws it: a text is placed by the
// top-left corner of its cell, the cell being the text's width by the font's
// line height; glyphs are anti-aliased; nothing is wrapped or scaled, and
// what runs past the canvas is cut off.
#pragma once

#include "writers/image/canvas.h"

#include <optional>
#include <string_view>

namespace quill {

struct TextStyle {
    int points = 10;      // font size in points
    bool bold = false;    // Liberation Sans Bold instead of Regular
    Rgb colour;           // colour of the glyphs
};

// Pixels of a font size in points at 96 pixels per inch, rounded as the
// Windows MulDiv does: 30 points are 40 pixels, 20 are 27, 8 are 11.
int PointsToPixels(int points);

struct TextCell {
    int width = 0;   // sum of the glyphs' advances, each rounded to whole pixels
    int height = 0;  // the font's line height: ascent and descent, each rounded up
};

// The cell of `utf8` in `style`'s font and size.
TextCell MeasureText(std::string_view utf8, const TextStyle& style);

// Draws `utf8` with the top-left corner of its cell at (x, y). With `box`,
// the cell is first filled with that colour (a solid brush). Invalid UTF-8
// bytes are drawn as U+FFFD.
void DrawText(Canvas& canvas, int x, int y, std::string_view utf8, const TextStyle& style,
              std::optional<Rgb> box = std::nullopt);

}  // namespace quill
