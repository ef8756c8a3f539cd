// stb_truetype is compiled into this file alone (its functions are static), so
// no other part of the program can clash with its symbols.
#include "text_draw.h"

#include "writers/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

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

namespace quill {

namespace {

struct Face {
    stbtt_fontinfo info{};
    float scale = 0;
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it
};

// Parses the embedded font for one size. The font bytes live as long as the
// program, so the face only points into them.
Face OpenFace(const TextStyle& style) {
    const std::string_view bytes = style.bold ? fonts::ArialBold() : fonts::ArialRegular();
    Face face;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!stbtt_InitFont(&face.info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        throw std::runtime_error("The embedded Arial font cannot be read.");
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(PointsToPixels(style.points)));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    face.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * face.scale));
    face.descent = static_cast<int>(std::ceil(static_cast<float>(-descent) * face.scale));
    return face;
}

// Next code point of `text` from `at`, advancing it; U+FFFD for a bad byte.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto c = static_cast<unsigned char>(text[at++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (c >= 0xF8) extra = -1;
    if (extra < 0) return 0xFFFD;
    std::uint32_t cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
    }
    return cp;
}

int Advance(const Face& face, int glyph) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &bearing);
    return static_cast<int>(std::lround(static_cast<float>(advance) * face.scale));
}

}  // namespace

int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

TextCell MeasureText(std::string_view utf8, const TextStyle& style) {
    const Face face = OpenFace(style);
    TextCell cell{0, face.ascent + face.descent};
    for (std::size_t at = 0; at < utf8.size();)
        cell.width += Advance(face, stbtt_FindGlyphIndex(&face.info, static_cast<int>(NextCodePoint(utf8, at))));
    return cell;
}

void DrawText(Canvas& canvas, int x, int y, std::string_view utf8, const TextStyle& style, std::optional<Rgb> box) {
    const Face face = OpenFace(style);
    if (box) {
        const TextCell cell = MeasureText(utf8, style);
        FillRect(canvas, x, y, cell.width, cell.height, *box);
    }
    const int baseline = y + face.ascent;
    std::vector<unsigned char> coverage;
    int pen = x;
    for (std::size_t at = 0; at < utf8.size() && pen < canvas.width;) {
        const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(NextCodePoint(utf8, at)));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&face.info, glyph, face.scale, face.scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeGlyphBitmap(&face.info, coverage.data(), w, h, w, face.scale, face.scale, glyph);
            for (int row = 0; row < h; ++row) {
                const int cy = baseline + y0 + row;
                if (cy < 0 || cy >= canvas.height) continue;
                for (int col = 0; col < w; ++col) {
                    const int cx = pen + x0 + col;
                    const int alpha = coverage[static_cast<std::size_t>(row * w + col)];
                    if (alpha && cx >= 0 && cx < canvas.width) canvas.Blend(cx, cy, style.colour, alpha);
                }
            }
        }
        pen += Advance(face, glyph);
    }
}

}  // namespace quill
