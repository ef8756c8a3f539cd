// TrueType subsetting for embedding: the glyphs a PDF uses keep their
// outlines and numbers, every other glyph is emptied, and the tables that a
// PDF reader does not need are left out.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quill::document {

// A TrueType font program holding the outlines of `glyphs` (and of glyph 0
// and of the parts of composite glyphs) from `font`; glyph numbers and
// advance widths stay as they are. Keeps cmap, cvt, fpgm, gasp, glyf, head,
// hhea, hmtx, loca, maxp, name, OS/2, post (as format 3) and prep. Throws
// std::runtime_error when `font` is not a well-formed TrueType font.
std::string SubsetFont(std::string_view font, const std::set<int>& glyphs);

}  // namespace quill::document
