// The PDF export: the document laid out on A4 pages and written as PDF.
//
// Layout works in pixels of a page canvas of 794 × 1123 (A4 portrait at 96
// pixels per inch), with 10 mm margins; the PDF page maps that canvas onto
// the A4 page, so a pixel here is a pixel of a 96 dpi rendering.
#pragma once

#include "writers/document/font.h"
#include "writers/document/model.h"
#include "writers/sink.h"

#include <string>
#include <vector>

namespace quill::document {

inline constexpr int kPageWidth = 794;    // pixels
inline constexpr int kPageHeight = 1123;  // pixels
inline constexpr int kMargin = 38;        // 10 mm at 96 pixels per inch, rounded

// One line of text placed on a page.
struct PlacedText {
    const Font* font = nullptr;
    double size = 0;       // em height in pixels
    Rgb colour;
    double x = 0;          // left edge of the first glyph's advance
    double baseline = 0;   // from the top of the page
    std::u32string text;
};

// A straight line drawn on a page (a table's rule), in page pixels.
struct PlacedRule {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 1;  // pixels
    Rgb colour;
};

// A picture drawn on a page, scaled into its box (page pixels): rows of
// 8-bit RGB, the top row first.
struct PlacedImage {
    double x = 0, y = 0, width = 0, height = 0;  // the box: left, top and size
    int columns = 0, rows = 0;                   // the picture's pixels
    std::string rgb;                             // rows × columns × 3 bytes
};

struct Page {
    std::vector<PlacedText> lines;
    std::vector<PlacedRule> rules;
    std::vector<PlacedImage> images;  // drawn first, under the rules and the text
};

// The width of `text` in pixels in `font` at `size` pixels per em.
double TextWidth(const Font& font, double size, std::u32string_view text);

// Lays `document` out: each paragraph wrapped at spaces (a word wider than
// the line is cut between characters) to the width between the margins,
// lines stacked from the top margin and carried to a new page when the next
// line would cross the bottom margin. Every document has at least one page.
std::vector<Page> LayOut(const Document& document);

// The footer of page `number` of `count`: "Страница n из N" in Times New
// Roman 10 pt, RGB 180, 180, 180, its left edge at (W − w) / 2 and its top
// at H − h − 10, with w and h its width and height in whole pixels.
PlacedText Footer(int number, int count);

// Writes `document` as a PDF: one A4 page per laid-out page, each with its
// footer; TrueType fonts embedded as Identity-H CID fonts with a ToUnicode
// map; page content and fonts deflated. The same document gives the same
// bytes.
void SaveToPDF(const Document& document, ByteSink& out);

// Writes pages already laid out as a PDF, each with its footer, as SaveToPDF
// does; each picture becomes an image of its own, deflated. The fonts of the
// lines must be ArialFont, ArialBoldFont or TimesNewRomanFont. Throws
// std::invalid_argument for a picture whose bytes do not match its size.
void SavePagesToPDF(std::vector<Page> pages, ByteSink& out);

}  // namespace quill::document
