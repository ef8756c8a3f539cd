#include "writers/document/pdf.h"
#include "writers/document/subset.h"
#include "writers/document/unicode.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

TEST(LayOut, APathBreaksAfterItsDelimitersAndProseAfterHyphensBeforeInsideAWord) {
    const std::string path = "C:\\Users\\Учитель\\Documents\\Информатика 7Б класс\\Урок 12 Файловая система\\"
                             "папкаНомер4\\вложенная папка\\ещё одна папка\\следующий файл.docx";
    const std::string word = "очень-очень-очень-очень-очень-очень-очень-очень-очень-очень-длинное-слово-без-пробелов";
    const Document document = BuildDocument({"начало " + word + " конец", "a.pdf", path, 1}, DocumentKind::Pdf, 0);
    std::vector<std::u32string> path_lines, fragment_lines;
    for (const Page& page : LayOut(document))
        for (const PlacedText& line : page.lines) {
            if (line.font != &ArialBoldFont() || line.size > 16 * 96.0 / 72) continue;  // the fragment and the path
            const bool of_path = DecodeUtf8(path).find(line.text) != std::u32string::npos;
            (of_path ? path_lines : fragment_lines).push_back(line.text);
        }
    ASSERT_GE(path_lines.size(), 2u);
    std::u32string joined;
    for (std::size_t i = 0; i < path_lines.size(); ++i) {
        if (i + 1 < path_lines.size()) {
            EXPECT_EQ(path_lines[i].back(), U'\\') << i;
        }
        joined += path_lines[i];
    }
    EXPECT_EQ(joined, DecodeUtf8(path));  // nothing dropped, not even its blanks
    ASSERT_GE(fragment_lines.size(), 2u);
    EXPECT_EQ(fragment_lines[0].back(), U'-');
}

// Tabs and line breaks inside a fragment read as spaces, not as nothing.
TEST(LayOut, TabsAndLineBreaksBecomeSpaces) {
    const std::vector<Page> pages = LayOut(Fragment("раз\tдва\nтри\r\nчетыре\x01пять"));
    bool found = false;
    for (const PlacedText& line : pages[0].lines) found |= line.text == U"раз два три  четырепять";
    EXPECT_TRUE(found);
}

// "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ" never ends a page without its path, whatever
// the length of the fragment before it.
TEST(LayOut, TheLabelStaysOnThePageOfItsPath) {
    const std::u32string label = DecodeUtf8("СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ");
    int moved = 0;
    for (int words = 300; words <= 480; ++words) {
        const std::vector<Page> pages = LayOut(Fragment(Words(words)));
        int label_page = -1, path_page = -2;
        for (std::size_t p = 0; p < pages.size(); ++p)
            for (const PlacedText& line : pages[p].lines) {
                if (line.text == label) label_page = static_cast<int>(p);
                if (line.text == DecodeUtf8("C:\\q\\next.docx")) path_page = static_cast<int>(p);
            }
        EXPECT_EQ(label_page, path_page) << words << " words";
        moved += label_page > 0 && pages[static_cast<std::size_t>(label_page)].lines.front().text == label;
    }
    EXPECT_GT(moved, 0);  // some lengths did bring the label to the top of a page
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

// A picture whose bytes are not its rows of RGB pixels is refused before a
// byte is written (the guide's pictures read back: tests/packaging/check_guide.py).
TEST(SavePagesToPDF, RefusesAPictureWhoseBytesAreNotItsSize) {
    for (const PlacedImage& image : {PlacedImage{0, 0, 10, 10, 2, 2, std::string(11, '\0')},
                                     PlacedImage{0, 0, 10, 10, 0, 2, std::string()}}) {
        Page page;
        page.images.push_back(image);
        MemorySink out;
        EXPECT_THROW(SavePagesToPDF({page}, out), std::invalid_argument);
        EXPECT_TRUE(out.bytes().empty());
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
