#include "writers/document/pdf.h"
#include "writers/document/subset.h"
#include "writers/document/unicode.h"

#include <gtest/gtest.h>

namespace quill::document {
namespace {

Document Fragment(const std::string& fragment) {
    return BuildDocument({fragment, "a.pdf", "C:\\q\\next.docx", 1}, DocumentKind::Pdf, 0);
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(i % 3 ? "слово" : "предложение") + std::to_string(i);
    return text;
}

// Every line keeps 10 mm from each edge, and the lines, joined again, give
// back each paragraph's text.
TEST(LayOut, LinesStayInsideTheMarginsAndKeepTheText) {
    const double bottom = kPageHeight - kMargin, right = kPageWidth - kMargin;
    const std::string long_word(300, 'W');
    for (const std::string& fragment : {std::string("короткий"), Words(800), "до " + long_word + " после"}) {
        const Document document = Fragment(fragment);
        const std::vector<Page> pages = LayOut(document);
        std::u32string all;
        for (const Page& page : pages) {
            for (const PlacedText& line : page.lines) {
                const Font& f = *line.font;
                EXPECT_GE(line.x, kMargin);
                EXPECT_LE(line.x + TextWidth(f, line.size, line.text), right + 1e-6);
                EXPECT_GE(line.baseline - f.Ascent() * line.size / f.UnitsPerEm(), kMargin - 1e-6);
                EXPECT_LE(line.baseline + f.Descent() * line.size / f.UnitsPerEm(), bottom + 1e-6);
                all += line.text;
            }
        }
        std::u32string expected;
        for (const Paragraph& p : document.paragraphs) expected += DecodeUtf8(p.text);
        // Line breaks swallow the space they stand on; a cut word loses nothing.
        std::erase(expected, U' ');
        std::erase(all, U' ');
        EXPECT_EQ(all, expected) << fragment.substr(0, 40);
    }
}

TEST(LayOut, ALongFragmentRunsOnToFurtherPages) {
    EXPECT_EQ(LayOut(Fragment("короткий")).size(), 1u);
    // About 7 words to a line and 30 lines to a page: 470 words fill three.
    EXPECT_EQ(LayOut(Fragment(Words(470))).size(), 3u);
    // A page of empty paragraphs only is still a page.
    EXPECT_EQ(LayOut(Document{RVStyle1(), {}}).size(), 1u);
}

TEST(Footer, CentredAtTheFootOfThePage) {
    for (const auto& [number, count] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{12, 140}}) {
        const PlacedText footer = Footer(number, count);
        const std::string expected = "Страница " + std::to_string(number) + " из " + std::to_string(count);
        EXPECT_EQ(footer.text, DecodeUtf8(expected));
        EXPECT_EQ(footer.font, &TimesNewRomanFont());
        EXPECT_DOUBLE_EQ(footer.size, 10 * 96.0 / 72.0);
        EXPECT_EQ(footer.colour, (Rgb{180, 180, 180}));
        const double w = TextWidth(*footer.font, footer.size, footer.text);
        EXPECT_LE(std::abs(footer.x - (kPageWidth - footer.x - w)), 1.0 + 1e-9) << expected;
        const Font& f = *footer.font;
        const double bottom = footer.baseline + f.Descent() * footer.size / f.UnitsPerEm();
        EXPECT_NEAR(bottom, kPageHeight - 10, 0.5) << expected;
    }
}

// The subset keeps the wanted glyphs' outlines and numbers and drops the
// rest; stb_truetype reads it back as a font with the same metrics.
TEST(SubsetFont, KeepsWantedGlyphsAndTheirMetrics) {
    const Font& full = ArialFont();
    const std::set<int> wanted = {full.Glyph(U'Ж'), full.Glyph(U'a'), full.Glyph(U'é')};
    const std::string subset = SubsetFont(full.Bytes(), wanted);
    EXPECT_LT(subset.size(), full.Bytes().size() / 4);
    const Font small(subset, "subset");
    EXPECT_EQ(small.UnitsPerEm(), full.UnitsPerEm());
    for (char32_t c : {U'Ж', U'a', U'é', U'Q'}) {
        EXPECT_EQ(small.Glyph(c), full.Glyph(c));
        EXPECT_EQ(small.Advance(small.Glyph(c)), full.Advance(full.Glyph(c)));
    }
    EXPECT_THROW(SubsetFont(full.Bytes().substr(0, 100), wanted), std::runtime_error);
}

}  // namespace
}  // namespace quill::document
