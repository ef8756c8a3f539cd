#include "guide_pdf.h"
#include "markdown.h"

#include "writers/document/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace quill::guide {
namespace {

Block Text(BlockKind kind, int number, std::vector<Span> spans) { return {kind, number, std::move(spans), {}, {}}; }

TEST(Markdown, ReadsTheBlocksOfTheSubset) {
    const std::string source =
        "\xEF\xBB\xBF# Заголовок\r\n"
        "\r\n"
        "Первая строка\r\n"
        "и  вторая, с **важным** и `Код варианта`, C:\\7class и \\*.\r\n"
        "## Раздел\n"
        "1. Шаг один,\n"
        "   его продолжение.\n"
        "2. Шаг два.\n"
        "\n"
        "- пункт\n"
        "### Подраздел\n"
        "![Окно **Quill**](pictures/window.png)\n"
        "```\n"
        "quillgen-cli check  ~/7class\n"
        "\n"
        "```\n";
    Block code{BlockKind::Code, 0, {}, {}, {"quillgen-cli check  ~/7class", ""}};
    Block picture = Text(BlockKind::Picture, 0, {{"Окно ", false}, {"Quill", true}});
    picture.path = "pictures/window.png";
    const std::vector<Block> expected = {
        Text(BlockKind::Heading, 1, {{"Заголовок", false}}),
        Text(BlockKind::Paragraph, 0,
             {{"Первая строка и вторая, с ", false}, {"важным", true}, {" и ", false}, {"Код варианта", true},
              {", C:\\7class и *.", false}}),
        Text(BlockKind::Heading, 2, {{"Раздел", false}}),
        Text(BlockKind::NumberedItem, 1, {{"Шаг один, его продолжение.", false}}),
        Text(BlockKind::NumberedItem, 2, {{"Шаг два.", false}}),
        Text(BlockKind::BulletItem, 0, {{"пункт", false}}),
        Text(BlockKind::Heading, 3, {{"Подраздел", false}}),
        picture,
        code,
    };
    EXPECT_EQ(ReadMarkdown(source), expected);
}

TEST(Markdown, RefusesWhatItCannotShowWithTheLine) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"#### Глубоко", "line 1: headings go three levels deep at most"},
        {"#Слитно", "line 1: a heading needs a blank after its \"#\""},
        {"текст\nи *курсив*", "line 1: a single \"*\" (italics) is not supported"},
        {"см. [ссылку](http://x)", "line 1: links are not supported"},
        {"a\n\n| a | b |", "line 3: quotes and tables are not supported"},
        {"> цитата", "line 1: quotes and tables are not supported"},
        {"- пункт\n  - вложенный", "line 2: lists inside lists are not supported"},
        {"**жирный", "line 1: a \"**\" is not closed"},
        {"`код", "line 1: a \"`\" is not closed"},
        {"```\nкод", "line 2: a code block is not closed"},
        {"```sh\nкод\n```", "line 1: a code block takes no language name"},
        {"![подпись]", "line 1: a picture is written ![caption](file) on a line of its own"},
        {"Заголовок\n---", "line 2: rules, underlined headings and \"*\" or \"+\" list items are not supported"},
        {"    отступ", "line 1: an indented line begins no block (use ``` for lines shown as they stand)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            ReadMarkdown(c.source);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A guide of many sections: no heading is left at the foot of a page, every
// picture fits between the margins at no more than its own size, and the
// caption stays on the picture's page.
TEST(GuideLayout, HeadingsStayWithTheirTextAndPicturesFitThePage) {
    std::string source;
    for (int section = 1; section <= 12; ++section) {
        source += "## Раздел " + std::to_string(section) + "\n\n";
        for (int line = 0; line < 4 * section; ++line) source += "Слова абзаца, которые переносятся по пробелам. ";
        source += "\n\n![Подпись " + std::to_string(section) + "](" + (section % 2 ? "wide" : "tall") + ".png)\n\n";
    }
    const PictureReader read = [](const std::string& name) {
        const int columns = name == "wide.png" ? 1500 : 300, rows = name == "wide.png" ? 400 : 2000;
        return Picture{columns, rows, std::string(static_cast<std::size_t>(columns * rows * 3), '\x7F')};
    };
    const std::vector<document::Page> pages = LayOutGuide(ReadMarkdown(source), read);
    ASSERT_GT(pages.size(), 3u);
    int pictures = 0;
    for (const document::Page& page : pages) {
        ASSERT_FALSE(page.lines.empty());
        const document::PlacedText& last = page.lines.back();
        EXPECT_NE(last.font, &document::ArialBoldFont()) << "a heading ends a page";
        for (const document::PlacedImage& image : page.images) {
            ++pictures;
            EXPECT_GE(image.x, 75);
            EXPECT_LE(image.x + image.width, document::kPageWidth - 75);
            EXPECT_GE(image.y, 56);
            EXPECT_LE(image.y + image.height, document::kPageHeight - 76);
            EXPECT_LE(image.width, image.columns);
            EXPECT_NEAR(image.width / image.height, double(image.columns) / image.rows, 0.01);
            const bool captioned = std::any_of(page.lines.begin(), page.lines.end(), [&](const document::PlacedText& t) {
                return t.baseline > image.y + image.height && t.text.find(U"Подпись") == 0;
            });
            EXPECT_TRUE(captioned);
        }
    }
    EXPECT_EQ(pictures, 12);
}

}  // namespace
}  // namespace quill::guide
