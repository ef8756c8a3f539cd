// TrueType fonts for laying out and embedding text: glyph lookup, advance
// widths and vertical metrics (through stb_truetype), in font units.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quill::document {

class Font {
public:
    // Reads the tables of the TrueType file `bytes`, which must outlive the
    // Font. Throws std::runtime_error when they are not a usable font.
    explicit Font(std::string_view bytes, std::string postscript_name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of `code_point`, 0 (.notdef) when the font has none.
    int Glyph(char32_t code_point) const;
    // The advance width of `glyph`, in font units.
    int Advance(int glyph) const;
    int UnitsPerEm() const { return units_per_em_; }
    int Ascent() const { return ascent_; }    // above the baseline, positive
    int Descent() const { return descent_; }  // below the baseline, positive
    // The bounding box of all glyphs: x0, y0, x1, y1.
    void BoundingBox(int box[4]) const;
    std::string_view Bytes() const { return bytes_; }
    const std::string& PostScriptName() const { return name_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string_view bytes_;
    std::string name_;
    int units_per_em_ = 1000;
    int ascent_ = 0;
    int descent_ = 0;
};

// The three fonts the documents use, read once.
const Font& ArialFont();
const Font& ArialBoldFont();
const Font& TimesNewRomanFont();

}  // namespace quill::document
