// Built twice, with QUILL_PROBE set to sse or x87 (see x87_probe.h).
#include "x87_probe.h"

#include "base/float_precision.h"

#include <cmath>
#include <optional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace quill::probe::QUILL_PROBE {

namespace {

// The returned info keeps pointing into the font's bytes, so they must outlive it.
stbtt_fontinfo Open(std::string_view font) {
    stbtt_fontinfo info{};
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0));
    return info;
}

}  // namespace

int GlyphCount(std::string_view font) { return Open(font).numGlyphs; }

std::vector<unsigned char> Glyph(std::string_view font, int glyph, int pixels, bool guarded) {
    // The optional makes the guard conditional yet keeps it alive until the function returns. It
    // is set before the font is opened and the scale computed, so that arithmetic is covered too.
    std::optional<DeclaredPrecision> precision;
    if (guarded) precision.emplace(Precision::Float);
    const stbtt_fontinfo info = Open(font);
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph without an outline, such as a blank, gives an empty vector with no width byte.
    if (x1 <= x0 || y1 <= y0) return {};
    std::vector<unsigned char> coverage(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
    stbtt_MakeGlyphBitmap(&info, coverage.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale, glyph);
    // The width goes in as a last byte because the pixels alone don't tell the shape: 2 by 6 and 3
    // by 4 bitmaps both have 12 bytes.
    coverage.push_back(static_cast<unsigned char>(x1 - x0));
    return coverage;
}

std::vector<double> Baselines(bool guarded) {
    std::optional<DeclaredPrecision> precision;
    if (guarded) precision.emplace(Precision::Double);
    std::vector<double> baselines;
    // y carries over from line to line, so small rounding differences can add up.
    double y = 38;
    for (int points = 6; points <= 72; ++points) {
        const double size = points * (96.0 / 72.0);
        for (int ascent : {1854, 1825, 1891, 1901}) {
            // For the first line, size is 8 and y becomes 38 + 2288 * 8 / 2048 = 46.9375.
            y += (ascent + 434) * size / 2048;
            baselines.push_back((y + ascent * size / 2048) * (595.276 / 794));
            // The remainder is below 7, so y restarts between 38 and 45 and still depends on the
            // sum so far.
            if (y > 1085) y = 38 + std::fmod(y, 7.0);
        }
    }
    return baselines;
}

}  // namespace quill::probe::QUILL_PROBE
