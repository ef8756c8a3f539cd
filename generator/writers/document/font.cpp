#include "writers/document/font.h"

#include "writers/fonts.h"

#include <stdexcept>

// stb_truetype comes in through a SYSTEM include directory, so its own
// warnings are not ours; STBTT_STATIC keeps its functions private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace quill::document {

struct Font::Impl {
    stbtt_fontinfo info{};
};

Font::Font(std::string_view bytes, std::string postscript_name)
    : impl_(std::make_unique<Impl>()), bytes_(bytes), name_(std::move(postscript_name)) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || !stbtt_InitFont(&impl_->info, data, 0)) throw std::runtime_error("not a TrueType font");
    const int head = impl_->info.head;
    units_per_em_ = (data[head + 18] << 8) | data[head + 19];
    if (units_per_em_ <= 0) throw std::runtime_error("TrueType font without units per em");
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = ascent;
    descent_ = -descent;
}

Font::~Font() = default;

int Font::Glyph(char32_t code_point) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code_point));
}

int Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance;
}

void Font::BoundingBox(int box[4]) const { stbtt_GetFontBoundingBox(&impl_->info, &box[0], &box[1], &box[2], &box[3]); }

const Font& ArialFont() {
    static const Font font(fonts::ArialRegular(), "LiberationSans");
    return font;
}
const Font& ArialBoldFont() {
    static const Font font(fonts::ArialBold(), "LiberationSans-Bold");
    return font;
}
const Font& TimesNewRomanFont() {
    static const Font font(fonts::TimesNewRomanRegular(), "LiberationSerif");
    return font;
}

}  // namespace quill::document
