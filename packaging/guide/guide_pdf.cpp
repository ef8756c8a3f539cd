#include "guide_pdf.h"

#include "writers/document/font.h"
#include "writers/document/unicode.h"
#include "writers/line_breaks.h"

#include <algorithm>
#include <cmath>

namespace quill::guide {

namespace {

using document::Font;
using document::Page;
using document::PlacedImage;
using document::PlacedRule;
using document::PlacedText;
using document::Rgb;

constexpr double kPoint = 96.0 / 72.0;  // page pixels per point
constexpr double kLeft = 76, kRight = document::kPageWidth - 76;  // 20 mm margins
constexpr double kTop = 57;                                       // 15 mm
constexpr double kBottom = document::kPageHeight - 76;            // room for the footer
constexpr double kIndent = 26;                                    // of list items and code lines
constexpr Rgb kText{0, 0, 0};
constexpr Rgb kHeadingBlue{0, 51, 102};
constexpr Rgb kCaptionGrey{90, 90, 90};
constexpr Rgb kRuleGrey{160, 160, 160};

// A slice of a page placed whole, its contents measured from its own top.
struct Row {
    double before = 0;  // space above it, dropped at the top of a page
    double height = 0;
    bool keep_with_next = false;
    Page content;
};

// A line of text in `size` takes its font's height and a quarter more,
// half of it above the text and half below.
double FontHeight(double size) {
    const Font& font = document::ArialFont();
    return (font.Ascent() + font.Descent()) * size / font.UnitsPerEm();
}
double LineHeight(double size) { return FontHeight(size) * 1.25; }
double Ascent(double size) {
    const Font& font = document::ArialFont();
    return font.Ascent() * size / font.UnitsPerEm() + FontHeight(size) * 0.125;
}

// The lines of `spans` set in `size` and wrapped to `width`, each a row of
// its own whose texts begin at `x`: at blanks where a line may end, after
// "\", "/" and hyphens inside long words. `bold` sets every span bold.
std::vector<Row> TextRows(const std::vector<Span>& spans, double size, Rgb colour, double x, double width,
                          bool bold = false) {
    const Font& regular = document::ArialFont();
    const Font& heavy = document::ArialBoldFont();
    std::u32string text;
    std::vector<bool> in_bold;
    for (const Span& span : spans) {
        for (char32_t c : document::DecodeUtf8(span.text)) {
            text += c;
            in_bold.push_back(bold || span.bold);
        }
    }
    std::vector<long> advances;  // thousandths of a pixel
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Font& font = in_bold[i] ? heavy : regular;
        advances.push_back(std::lround(font.Advance(font.Glyph(text[i])) * size / font.UnitsPerEm() * 1000));
    }
    BreakRules rules;
    rules.at_blanks = rules.after_delimiters = rules.after_hyphens = true;
    std::vector<Row> rows;
    for (const LineRange& line : BreakLines(text, advances, width * 1000, rules)) {
        Row row;
        row.height = LineHeight(size);
        double left = x;
        for (std::size_t begin = line.begin; begin < line.end;) {
            std::size_t end = begin;
            while (end < line.end && in_bold[end] == in_bold[begin]) ++end;
            const Font& font = in_bold[begin] ? heavy : regular;
            std::u32string run = text.substr(begin, end - begin);
            const double run_width = document::TextWidth(font, size, run);
            row.content.lines.push_back({&font, size, colour, left, Ascent(size), std::move(run)});
            left += run_width;
            begin = end;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Row PictureRow(const Block& block, const PictureReader& read_picture) {
    Picture picture = read_picture(block.path);
    if (picture.columns <= 0 || picture.rows <= 0)
        throw std::runtime_error("the picture " + block.path + " has no pixels");
    const double caption_size = 9.5 * kPoint;
    std::vector<Row> caption = TextRows(block.spans, caption_size, kCaptionGrey, kLeft, kRight - kLeft);
    double caption_height = 0;
    for (const Row& line : caption) caption_height += line.height;
    // Never larger than drawn on a screen, and never taller than a page
    // holds with the caption: 6 pixels above it and 4 below.
    const double room = kBottom - kTop - caption_height - 10;
    const double scale = std::min({1.0, (kRight - kLeft) / picture.columns, room / picture.rows});
    const double width = picture.columns * scale, height = picture.rows * scale;
    const double x = kLeft + (kRight - kLeft - width) / 2;

    Row row;
    row.before = 12;
    row.content.images.push_back({x, 0, width, height, picture.columns, picture.rows, std::move(picture.rgb)});
    const double frame[4][4] = {{x, 0, x + width, 0}, {x + width, 0, x + width, height},
                                {x + width, height, x, height}, {x, height, x, 0}};
    for (const auto& edge : frame) row.content.rules.push_back({edge[0], edge[1], edge[2], edge[3], 0.75, kRuleGrey});
    double y = height + 6;
    for (Row& line : caption) {
        // Each caption line centred under the picture.
        double line_width = 0;
        for (const PlacedText& text : line.content.lines) line_width += document::TextWidth(*text.font, text.size, text.text);
        for (PlacedText& text : line.content.lines) {
            text.x += (kRight - kLeft - line_width) / 2;
            text.baseline += y;
            row.content.lines.push_back(std::move(text));
        }
        y += line.height;
    }
    row.height = y + 4;
    return row;
}

std::vector<Row> Rows(const std::vector<Block>& blocks, const PictureReader& read_picture) {
    std::vector<Row> rows;
    const auto add = [&rows](std::vector<Row> lines, double before, bool keep_first_with_next = false) {
        if (lines.empty()) return;
        lines.front().before = before;
        lines.front().keep_with_next = keep_first_with_next;
        for (Row& line : lines) rows.push_back(std::move(line));
    };
    const double text_size = 11 * kPoint;
    BlockKind previous = BlockKind::Heading;
    for (const Block& block : blocks) {
        switch (block.kind) {
            case BlockKind::Heading: {
                static constexpr double kSizes[] = {20, 15, 12.5}, kBefore[] = {0, 20, 12};
                const std::size_t level = static_cast<std::size_t>(std::clamp(block.number, 1, 3) - 1);
                std::vector<Row> lines =
                    TextRows(block.spans, kSizes[level] * kPoint, kHeadingBlue, kLeft, kRight - kLeft, true);
                for (Row& line : lines) line.keep_with_next = true;
                add(std::move(lines), kBefore[level], true);
                rows.back().height += level == 0 ? 8 : 3;
                break;
            }
            case BlockKind::Paragraph:
                add(TextRows(block.spans, text_size, kText, kLeft, kRight - kLeft), 7);
                break;
            case BlockKind::NumberedItem:
            case BlockKind::BulletItem: {
                const bool numbered = block.kind == BlockKind::NumberedItem;
                std::vector<Row> lines = TextRows(block.spans, text_size, kText, kLeft + kIndent, kRight - kLeft - kIndent);
                if (lines.empty()) break;
                const std::u32string mark = numbered ? document::DecodeUtf8(std::to_string(block.number) + ".") : U"\u2022";
                lines.front().content.lines.push_back(
                    {&document::ArialFont(), text_size, kText, kLeft + (numbered ? 0 : 8), Ascent(text_size), mark});
                add(std::move(lines), previous == block.kind ? 3 : 7);
                break;
            }
            case BlockKind::Picture:
                rows.push_back(PictureRow(block, read_picture));
                break;
            case BlockKind::Code: {
                std::vector<Row> lines;
                for (const std::string& text : block.lines) {
                    for (Row& line : TextRows({{text, false}}, 10.5 * kPoint, kText, kLeft + kIndent, kRight - kLeft - kIndent)) {
                        // A grey bar beside the lines marks them as typed.
                        line.content.rules.push_back({kLeft + 8, 0, kLeft + 8, line.height, 3, kRuleGrey});
                        lines.push_back(std::move(line));
                    }
                }
                add(std::move(lines), 7);
                break;
            }
        }
        previous = block.kind;
    }
    return rows;
}

void MoveDown(Page& content, double y, Page& page) {
    for (PlacedText& text : content.lines) {
        text.baseline += y;
        page.lines.push_back(std::move(text));
    }
    for (PlacedRule& rule : content.rules) {
        rule.y0 += y;
        rule.y1 += y;
        page.rules.push_back(rule);
    }
    for (PlacedImage& image : content.images) {
        image.y += y;
        page.images.push_back(std::move(image));
    }
}

}  // namespace

std::vector<Page> LayOutGuide(const std::vector<Block>& blocks, const PictureReader& read_picture) {
    std::vector<Row> rows = Rows(blocks, read_picture);
    std::vector<Page> pages(1);
    double y = kTop;
    bool empty = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row with the rows it keeps with: they go to a new page together
        // when they would not fit here, unless they would fit on no page.
        double together = rows[i].height;
        for (std::size_t k = i; rows[k].keep_with_next && k + 1 < rows.size(); ++k)
            together += rows[k + 1].before + rows[k + 1].height;
        const double before = empty ? 0 : rows[i].before;
        if (!empty && y + before + together > kBottom && kTop + together <= kBottom) {
            pages.emplace_back();
            y = kTop;
            empty = true;
        }
        y += empty ? 0 : rows[i].before;
        MoveDown(rows[i].content, y, pages.back());
        y += rows[i].height;
        empty = false;
    }
    return pages;
}

void SaveGuide(const std::vector<Block>& blocks, const PictureReader& read_picture, ByteSink& out) {
    document::SavePagesToPDF(LayOutGuide(blocks, read_picture), out);
}

}  // namespace quill::guide
