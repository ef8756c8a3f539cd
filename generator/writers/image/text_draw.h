// Text on a canvas in Arial (drawn with Liberation Sans, which has Arial's
// metrics), the way the Windows canvas draws it: a text is placed by the
// top-left corner of its cell, the cell being the text's width by the font's
// line height; glyphs are anti-aliased; what runs past the canvas is cut off.
//
// A character Liberation Sans lacks is drawn from the second font (DejaVu
// Sans) on the same baseline; one neither font has is drawn as U+FFFD. Tabs
// and other line-breaking controls are drawn as spaces, and the invisible
// format characters (zero-width spaces and joiners, variation selectors,
// byte-order marks) as nothing.
#pragma once

#include "writers/image/canvas.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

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
    int ascent = 0;  // from the cell's top to the baseline
};

// The cell of `utf8` in `style`'s font and size.
TextCell MeasureText(std::string_view utf8, const TextStyle& style);

// One character of a text with the room it takes on a line.
struct TextCharacter {
    char32_t code_point = 0;  // U+FFFD for a byte that starts no valid UTF-8 sequence
    std::size_t offset = 0;   // where its bytes start in the text
    int advance = 0;          // in whole pixels; a text's advances add up to its cell's width
};

// The characters of `utf8` in `style`'s font and size, in order.
std::vector<TextCharacter> MeasureCharacters(std::string_view utf8, const TextStyle& style);

// Where one character of a text is drawn.
struct GlyphBox {
    char32_t code_point = 0;  // the character of the text
    int x0 = 0, y0 = 0;       // its ink on the canvas: [x0, x1) x [y0, y1),
    int x1 = 0, y1 = 0;       // empty (x0 == x1) for a character without ink
};

// The glyph boxes of `utf8` drawn with its cell's top-left corner at (x, y),
// one per code point, as DrawText places them.
std::vector<GlyphBox> GlyphBoxes(int x, int y, std::string_view utf8, const TextStyle& style);

// Draws `utf8` with the top-left corner of its cell at (x, y). With `box`,
// the cell is first filled with that colour (a solid brush). Invalid UTF-8
// bytes are drawn as U+FFFD.
void DrawText(Canvas& canvas, int x, int y, std::string_view utf8, const TextStyle& style,
              std::optional<Rgb> box = std::nullopt);

}  // namespace quill
