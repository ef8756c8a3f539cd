// The teacher's guide laid out on A4 pages and written as PDF by the
// generator's own PDF writer (writers/document/pdf.h): headings, paragraphs,
// numbered steps and list items with hanging indents, lines shown as they
// stand, and pictures scaled down to the width of the text with their
// captions under them.
#pragma once

#include "markdown.h"
#include "writers/document/pdf.h"
#include "writers/sink.h"

#include <functional>
#include <string>
#include <vector>

namespace quill::guide {

// A picture's pixels: rows of 8-bit RGB, the top row first.
struct Picture {
    int columns = 0, rows = 0;
    std::string rgb;
};

// Reads the picture a block names (its path as written in the guide).
// Throws std::runtime_error when it cannot.
using PictureReader = std::function<Picture(const std::string& path)>;

// The pages of `blocks`. A heading never stands alone at the foot of a
// page, a picture stays with its caption, and a picture taller than what
// is left of a page goes to the next one.
std::vector<document::Page> LayOutGuide(const std::vector<Block>& blocks, const PictureReader& read_picture);

// Lays `blocks` out and writes them as a PDF, each page with its footer.
void SaveGuide(const std::vector<Block>& blocks, const PictureReader& read_picture, ByteSink& out);

}  // namespace quill::guide
