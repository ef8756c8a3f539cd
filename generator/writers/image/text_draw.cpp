// stb_truetype is compiled into this file alone (its functions are static), so
// no other part of the program can clash with its symbols.
#include "text_draw.h"

#include "base/float_precision.h"
#include "writers/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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

// Parses a font for one size in pixels per em. The font bytes live as long
// as the program, so the face only points into them.
Face OpenFace(std::string_view bytes, int pixels) {
    Face face;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!stbtt_InitFont(&face.info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        throw std::runtime_error("An embedded font cannot be read.");
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    face.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * face.scale));
    face.descent = static_cast<int>(std::ceil(static_cast<float>(-descent) * face.scale));
    return face;
}

// Characters that take no room and show nothing: zero-width spaces and
// joiners, direction marks, variation selectors, byte-order marks, tags.
bool Invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Controls that break or space a line: drawn as a space on one line.
bool Spacing(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r'; }

// The faces of one style at one size: Liberation Sans, and the second font,
// opened the first time a character needs it.
class Faces {
public:
    explicit Faces(const TextStyle& style)
        : pixels_(PointsToPixels(style.points)),
          primary_(OpenFace(style.bold ? fonts::ArialBold() : fonts::ArialRegular(), pixels_)) {}

    const Face& Primary() const { return primary_; }

    struct Glyph {
        const Face* face = nullptr;  // null: nothing drawn, no advance
        int index = 0;
    };

    Glyph Find(char32_t c) {
        if (Invisible(c)) return {};
        if (Spacing(c)) c = U' ';
        if (const int g = stbtt_FindGlyphIndex(&primary_.info, static_cast<int>(c))) return {&primary_, g};
        const Face& second = Fallback();
        if (const int g = stbtt_FindGlyphIndex(&second.info, static_cast<int>(c))) return {&second, g};
        if (const int g = stbtt_FindGlyphIndex(&primary_.info, 0xFFFD)) return {&primary_, g};
        return {&second, stbtt_FindGlyphIndex(&second.info, 0xFFFD)};
    }

private:
    const Face& Fallback() {
        if (!fallback_) fallback_ = OpenFace(fonts::FallbackSans(), pixels_);
        return *fallback_;
    }

    int pixels_;
    Face primary_;
    std::optional<Face> fallback_;
};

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

int Advance(const Faces::Glyph& glyph) {
    if (!glyph.face) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&glyph.face->info, glyph.index, &advance, &bearing);
    return static_cast<int>(std::lround(static_cast<float>(advance) * glyph.face->scale));
}

// Calls visit(code point, glyph, pen) for each character of `utf8` in turn,
// the pen starting at `x` and moving on by each advance, while keep_going(pen).
template <typename Visit, typename KeepGoing>
void ForEachGlyph(Faces& faces, int x, std::string_view utf8, Visit visit, KeepGoing keep_going) {
    int pen = x;
    for (std::size_t at = 0; at < utf8.size() && keep_going(pen);) {
        const char32_t c = NextCodePoint(utf8, at);
        const Faces::Glyph glyph = faces.Find(c);
        visit(c, glyph, pen);
        pen += Advance(glyph);
    }
}

// The ink box of `glyph` with the pen at (pen, baseline); empty for none.
GlyphBox InkBox(char32_t c, const Faces::Glyph& glyph, int pen, int baseline) {
    GlyphBox box{c, pen, baseline, pen, baseline};
    if (!glyph.face) return box;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&glyph.face->info, glyph.index, glyph.face->scale, glyph.face->scale, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) box = {c, pen + x0, baseline + y0, pen + x1, baseline + y1};
    return box;
}

}  // namespace

int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

std::vector<TextCharacter> MeasureCharacters(std::string_view utf8, const TextStyle& style) {
    const DeclaredPrecision precision(Precision::Float);  // stb_truetype scales and rasterises in float
    Faces faces(style);
    std::vector<TextCharacter> characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t offset = at;
        const char32_t c = NextCodePoint(utf8, at);
        characters.push_back({c, offset, Advance(faces.Find(c))});
    }
    return characters;
}

TextCell MeasureText(std::string_view utf8, const TextStyle& style) {
    const DeclaredPrecision precision(Precision::Float);  // stb_truetype scales and rasterises in float
    Faces faces(style);
    TextCell cell{0, faces.Primary().ascent + faces.Primary().descent, faces.Primary().ascent};
    ForEachGlyph(
        faces, 0, utf8, [&](char32_t, const Faces::Glyph& glyph, int) { cell.width += Advance(glyph); },
        [](int) { return true; });
    return cell;
}

std::vector<GlyphBox> GlyphBoxes(int x, int y, std::string_view utf8, const TextStyle& style) {
    const DeclaredPrecision precision(Precision::Float);  // stb_truetype scales and rasterises in float
    Faces faces(style);
    const int baseline = y + faces.Primary().ascent;
    std::vector<GlyphBox> boxes;
    ForEachGlyph(
        faces, x, utf8,
        [&](char32_t c, const Faces::Glyph& glyph, int pen) { boxes.push_back(InkBox(c, glyph, pen, baseline)); },
        [](int) { return true; });
    return boxes;
}

void DrawText(Canvas& canvas, int x, int y, std::string_view utf8, const TextStyle& style, std::optional<Rgb> box) {
    const DeclaredPrecision precision(Precision::Float);  // stb_truetype scales and rasterises in float
    Faces faces(style);
    if (box) {
        const TextCell cell = MeasureText(utf8, style);
        FillRect(canvas, x, y, cell.width, cell.height, *box);
    }
    const int baseline = y + faces.Primary().ascent;
    std::vector<unsigned char> coverage;
    ForEachGlyph(
        faces, x, utf8,
        [&](char32_t c, const Faces::Glyph& glyph, int pen) {
            const GlyphBox ink = InkBox(c, glyph, pen, baseline);
            const int w = ink.x1 - ink.x0, h = ink.y1 - ink.y0;
            if (w <= 0 || h <= 0) return;
            coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeGlyphBitmap(&glyph.face->info, coverage.data(), w, h, w, glyph.face->scale, glyph.face->scale,
                                  glyph.index);
            for (int row = 0; row < h; ++row) {
                const int cy = ink.y0 + row;
                if (cy < 0 || cy >= canvas.height) continue;
                for (int col = 0; col < w; ++col) {
                    const int cx = ink.x0 + col;
                    const int alpha = coverage[static_cast<std::size_t>(row * w + col)];
                    if (alpha && cx >= 0 && cx < canvas.width) canvas.Blend(cx, cy, style.colour, alpha);
                }
            }
        },
        [&](int pen) { return pen < canvas.width; });
}

}  // namespace quill
