// The same arithmetic compiled twice: as the build computes (namespace sse)
// and on the x87 unit (namespace x87), the way the 32-bit Windows build does.
// `guarded` runs it under DeclaredPrecision.
#pragma once

#include <string_view>
#include <vector>

namespace quill::probe {

namespace sse {
int GlyphCount(std::string_view font);
// The glyph's coverage as the pictures rasterise it, at `pixels` per em.
std::vector<unsigned char> Glyph(std::string_view font, int glyph, int pixels, bool guarded);
// Baselines of lines of every size from 6 to 72 points in PDF points,
// stacked as the PDF pages stack them.
std::vector<double> Baselines(bool guarded);
}  // namespace sse

namespace x87 {
int GlyphCount(std::string_view font);
std::vector<unsigned char> Glyph(std::string_view font, int glyph, int pixels, bool guarded);
std::vector<double> Baselines(bool guarded);
}  // namespace x87

}  // namespace quill::probe
