#include "writers/document/pdf.h"

#include "base/float_precision.h"
#include "base/text.h"
#include "writers/document/subset.h"
#include "writers/document/unicode.h"
#include "writers/line_breaks.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace quill::document {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
// A4 in points; the canvas of kPageWidth × kPageHeight pixels is mapped onto it.
constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.890;

const Font& FontOf(const TextStyle& style) {
    if (style.font == "Times New Roman") return TimesNewRomanFont();
    return style.bold ? ArialBoldFont() : ArialFont();
}

// A length in points with at most three decimals, trailing zeros dropped.
// Whole-number arithmetic: the floating-point formatter alone would add a
// sixth of the Windows generator's size.
std::string Num(double value) {
    const long long thousandths = std::llround(value * 1000);
    const unsigned long long magnitude =
        thousandths < 0 ? 0ULL - static_cast<unsigned long long>(thousandths) : static_cast<unsigned long long>(thousandths);
    std::string text = (thousandths < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    if (const unsigned long long fraction = magnitude % 1000; fraction != 0) {
        std::string digits = std::to_string(1000 + fraction).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

std::string Deflate(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// Lines of one paragraph: a path after its delimiters and hyphens, other
// text at its blanks and after delimiters and hyphens inside words; a word
// with no such place wider than the whole width is cut between characters.
// Empty text gives one empty line.
std::vector<std::u32string> Wrap(const Font& font, double size, const std::u32string& text, double width, bool path) {
    std::vector<long> advances;
    advances.reserve(text.size());
    for (char32_t c : text) advances.push_back(font.Advance(font.Glyph(c)));
    BreakRules rules;
    rules.at_blanks = !path;
    rules.after_delimiters = true;
    rules.after_hyphens = true;
    std::vector<std::u32string> lines;
    for (const LineRange& line : BreakLines(text, advances, width * font.UnitsPerEm() / size, rules))
        lines.push_back(text.substr(line.begin, line.end - line.begin));
    return lines;
}

// A font as it goes into the PDF: the glyphs used and the text each stands for.
struct FontUse {
    std::map<int, char32_t> glyphs;  // glyph → code point (the first seen)
};

std::string HexGlyphs(const Font& font, std::u32string_view text, FontUse& use) {
    std::string hex;
    char buffer[8];
    for (char32_t c : text) {
        const int glyph = font.Glyph(c);
        use.glyphs.emplace(glyph, c);
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(glyph));
        hex += buffer;
    }
    return hex;
}

std::string ToUnicodeCMap(const FontUse& use) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<int, char32_t>> entries;
    for (const auto& [glyph, cp] : use.glyphs)
        if (glyph != 0) entries.emplace_back(glyph, cp);
    char buffer[32];
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
        cmap += std::to_string(n) + " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            const char32_t cp = entries[k].second;
            if (cp > 0xFFFF) {
                const char32_t v = cp - 0x10000;
                std::snprintf(buffer, sizeof buffer, "<%04X> <%04X%04X>\n", static_cast<unsigned>(entries[k].first),
                              static_cast<unsigned>(0xD800 + (v >> 10)), static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            } else {
                std::snprintf(buffer, sizeof buffer, "<%04X> <%04X>\n", static_cast<unsigned>(entries[k].first),
                              static_cast<unsigned>(cp));
            }
            cmap += buffer;
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMapResource defineresource pop\nend\nend\n";
    return cmap;
}

// The objects of the file, numbered from 1, written in order.
class PdfObjects {
public:
    int Reserve() {
        objects_.emplace_back();
        return static_cast<int>(objects_.size());
    }
    void Set(int number, std::string body) { objects_[static_cast<std::size_t>(number - 1)] = std::move(body); }
    int Add(std::string body) {
        const int number = Reserve();
        Set(number, std::move(body));
        return number;
    }
    int AddStream(std::string dictionary, std::string_view data) {
        return Add("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                   std::string(data) + "\nendstream");
    }
    std::string Finish(int root) const {
        std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            offsets.push_back(file.size());
            file += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
        }
        const std::size_t xref = file.size();
        file += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            const std::string digits = std::to_string(offset);
            file += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + " 00000 n \n";
        }
        file += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " + std::to_string(root) +
                " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return file;
    }

private:
    std::vector<std::string> objects_;
};

int AddFont(PdfObjects& pdf, const Font& font, const FontUse& use) {
    std::set<int> glyphs;
    for (const auto& entry : use.glyphs) glyphs.insert(entry.first);
    const std::string program = SubsetFont(font.Bytes(), glyphs);
    const int file = pdf.AddStream("/Filter /FlateDecode /Length1 " + std::to_string(program.size()), Deflate(program));

    const double to_thousandths = 1000.0 / font.UnitsPerEm();
    int box[4];
    font.BoundingBox(box);
    // A subset's name carries a tag of six capitals, here made from its glyphs.
    unsigned long hash = 5381;
    for (int g : glyphs) hash = hash * 33 + static_cast<unsigned long>(g);
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
    const std::string name = tag + "+" + font.PostScriptName();

    const int descriptor = pdf.Add(
        "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" + Num(box[0] * to_thousandths) +
        " " + Num(box[1] * to_thousandths) + " " + Num(box[2] * to_thousandths) + " " +
        Num(box[3] * to_thousandths) + "] /ItalicAngle 0 /Ascent " + Num(font.Ascent() * to_thousandths) +
        " /Descent " + Num(-font.Descent() * to_thousandths) + " /CapHeight " +
        Num(font.Ascent() * to_thousandths) + " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>");

    std::string widths = "[";
    for (int g : glyphs) widths += std::to_string(g) + " [" + Num(font.Advance(g) * to_thousandths) + "] ";
    widths += "]";
    const int cid_font = pdf.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                 " /FontDescriptor " + std::to_string(descriptor) + " 0 R /DW 0 /W " + widths +
                                 " /CIDToGIDMap /Identity >>");
    const std::string cmap = ToUnicodeCMap(use);
    const int to_unicode = pdf.AddStream("/Filter /FlateDecode", Deflate(cmap));
    return pdf.Add("<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                   std::to_string(cid_font) + " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>");
}

}  // namespace

double TextWidth(const Font& font, double size, std::u32string_view text) {
    const DeclaredPrecision precision(Precision::Double);
    long units = 0;
    for (char32_t c : text) units += font.Advance(font.Glyph(c));
    return static_cast<double>(units) * size / font.UnitsPerEm();
}

std::vector<Page> LayOut(const Document& document) {
    const DeclaredPrecision precision(Precision::Double);
    struct Block {
        const Font* font;
        double size, ascent, height;
        Rgb colour;
        std::vector<std::u32string> lines;
        bool keep_with_next;
    };
    std::vector<Block> blocks;
    const double width = kPageWidth - 2 * kMargin;
    for (const Paragraph& paragraph : document.paragraphs) {
        const TextStyle& style = document.styles.text_styles.at(static_cast<std::size_t>(paragraph.text_style));
        const Font& font = FontOf(style);
        const double size = style.size * kPixelsPerPoint;
        std::u32string text;
        for (char32_t c : DecodeUtf8(paragraph.text)) {
            if (c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f')
                text += U' ';  // a tab or line break inside one paragraph reads as a space
            else if (c >= 0x20 && c != 0x7F)
                text += c;  // other controls have no glyph
        }
        blocks.push_back({&font, size, font.Ascent() * size / font.UnitsPerEm(),
                          (font.Ascent() + font.Descent()) * size / font.UnitsPerEm(), style.colour,
                          Wrap(font, size, text, width, paragraph.path), paragraph.keep_with_next});
    }

    std::vector<Page> pages(1);
    const double bottom = kPageHeight - kMargin;
    double y = kMargin;
    bool page_empty = true;  // nothing placed on the page yet, empty lines included
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Block& block = blocks[b];
        // A paragraph kept with the next goes to a new page with it when
        // the next one's first line would not follow on this page.
        const double kept = b + 1 < blocks.size()
                                ? static_cast<double>(block.lines.size()) * block.height + blocks[b + 1].height
                                : 0;
        if (block.keep_with_next && kept > 0 && !page_empty && y + kept > bottom && kMargin + kept <= bottom) {
            pages.emplace_back();
            y = kMargin;
            page_empty = true;
        }
        for (std::u32string& line : block.lines) {
            if (y + block.height > bottom && !page_empty) {
                pages.emplace_back();
                y = kMargin;
            }
            // Empty lines take their height but draw nothing.
            if (!line.empty())
                pages.back().lines.push_back({block.font, block.size, block.colour, kMargin, y + block.ascent, std::move(line)});
            y += block.height;
            page_empty = false;
        }
    }
    return pages;
}

PlacedText Footer(int number, int count) {
    const DeclaredPrecision precision(Precision::Double);
    const Font& font = TimesNewRomanFont();
    const double size = 10 * kPixelsPerPoint;
    const std::string text = Format("Страница %d из %d", {std::to_string(number), std::to_string(count)});
    PlacedText footer{&font, size, Rgb{180, 180, 180}, 0, 0, DecodeUtf8(text)};
    const int w = static_cast<int>(std::lround(TextWidth(font, size, footer.text)));
    const int h = static_cast<int>(std::lround((font.Ascent() + font.Descent()) * size / font.UnitsPerEm()));
    footer.x = (kPageWidth - w) / 2;
    footer.baseline = (kPageHeight - h - 10) + font.Ascent() * size / font.UnitsPerEm();
    return footer;
}

void SaveToPDF(const Document& document, ByteSink& out) { SavePagesToPDF(LayOut(document), out); }

void SavePagesToPDF(std::vector<Page> pages, ByteSink& out) {
    const DeclaredPrecision precision(Precision::Double);
    const int count = static_cast<int>(pages.size());
    for (int n = 1; n <= count; ++n) pages[static_cast<std::size_t>(n - 1)].lines.push_back(Footer(n, count));

    PdfObjects pdf;
    const int catalog = pdf.Reserve();
    const int page_tree = pdf.Reserve();
    std::map<const Font*, FontUse> uses;
    std::map<const Font*, int> font_numbers;
    const Font* all_fonts[] = {&ArialFont(), &ArialBoldFont(), &TimesNewRomanFont()};
    for (int i = 0; i < 3; ++i) font_numbers[all_fonts[i]] = i + 1;

    std::vector<int> page_objects;
    std::vector<std::string> contents;
    std::string images;  // the XObject dictionary's entries
    int image_count = 0;
    for (const Page& page : pages) {
        // The canvas is in pixels from the top left corner: scale and flip once.
        std::string content = Num(kA4Width / kPageWidth) + " 0 0 " + Num(-kA4Height / kPageHeight) + " 0 " +
                              Num(kA4Height) + " cm\n";
        for (const PlacedImage& image : page.images) {
            if (image.columns <= 0 || image.rows <= 0 ||
                image.rgb.size() != static_cast<std::size_t>(image.columns) * static_cast<std::size_t>(image.rows) * 3)
                throw std::invalid_argument("a picture's bytes do not match its size");
            const int number = pdf.AddStream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.columns) +
                                                 " /Height " + std::to_string(image.rows) +
                                                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                             Deflate(image.rgb));
            const std::string name = "/Im" + std::to_string(++image_count);
            images += " " + name + " " + std::to_string(number) + " 0 R";
            // The image fills the unit square, its top row at the top: the
            // canvas is flipped, so flip it back.
            content += "q " + Num(image.width) + " 0 0 " + Num(-image.height) + " " + Num(image.x) + " " +
                       Num(image.y + image.height) + " cm " + name + " Do Q\n";
        }
        for (const PlacedRule& rule : page.rules) {
            content += Num(rule.width) + " w " + Num(rule.colour.r / 255.0) + " " + Num(rule.colour.g / 255.0) + " " +
                       Num(rule.colour.b / 255.0) + " RG " + Num(rule.x0) + " " + Num(rule.y0) + " m " +
                       Num(rule.x1) + " " + Num(rule.y1) + " l S\n";
        }
        for (const PlacedText& line : page.lines) {
            content += "BT /F" + std::to_string(font_numbers[line.font]) + " " + Num(line.size) + " Tf " +
                       Num(line.colour.r / 255.0) + " " + Num(line.colour.g / 255.0) + " " +
                       Num(line.colour.b / 255.0) + " rg 1 0 0 -1 " + Num(line.x) + " " + Num(line.baseline) +
                       " Tm <" + HexGlyphs(*line.font, line.text, uses[line.font]) + "> Tj ET\n";
        }
        contents.push_back(std::move(content));
        page_objects.push_back(pdf.Reserve());
    }

    std::string font_dictionary = "<<";
    for (const Font* font : all_fonts) {
        if (!uses.count(font)) continue;
        const int number = AddFont(pdf, *font, uses[font]);
        font_dictionary += " /F" + std::to_string(font_numbers[font]) + " " + std::to_string(number) + " 0 R";
    }
    font_dictionary += " >>";
    const int resources =
        pdf.Add("<< /Font " + font_dictionary +
                (images.empty() ? " /ProcSet [/PDF /Text] >>" : " /XObject <<" + images + " >> /ProcSet [/PDF /Text /ImageC] >>"));

    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int stream = pdf.AddStream("/Filter /FlateDecode", Deflate(contents[i]));
        pdf.Set(page_objects[i], "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox [0 0 " +
                                     Num(kA4Width) + " " + Num(kA4Height) + "] /Resources " +
                                     std::to_string(resources) + " 0 R /Contents " + std::to_string(stream) + " 0 R >>");
        kids += std::to_string(page_objects[i]) + " 0 R ";
    }
    pdf.Set(page_tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R /Lang (ru-RU) >>");
    out.Write(pdf.Finish(catalog));
}

}  // namespace quill::document
