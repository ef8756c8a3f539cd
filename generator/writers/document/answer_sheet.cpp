#include "answer_sheet.h"

#include "base/float_precision.h"
#include "base/text.h"
#include "writers/document/font.h"
#include "writers/document/pdf.h"
#include "writers/document/unicode.h"

namespace quill::document {

namespace {

constexpr double kPoint = 96.0 / 72.0;  // pixels per point
constexpr double kFooterRoom = 30;     // pixels kept free above the bottom margin for the footer
constexpr double kCellPad = 4;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRuleGrey{128, 128, 128};

double Ascent(const Font& font, double size) { return font.Ascent() * size / font.UnitsPerEm(); }
double LineHeight(const Font& font, double size) {
    return (font.Ascent() + font.Descent()) * size / font.UnitsPerEm() * 1.15;
}

bool IsBreakAfter(char32_t c) { return c == U' ' || c == U'\\' || c == U'/' || c == U'-'; }

// Cuts `text` into lines no wider than `width`: after a blank or a path
// delimiter where one is on the line, else between characters.
std::vector<std::u32string> WrapCell(const Font& font, double size, std::u32string text, double width) {
    std::vector<std::u32string> lines;
    while (!text.empty()) {
        size_t fit = 0;
        double w = 0;
        while (fit < text.size()) {
            w += TextWidth(font, size, std::u32string_view(&text[fit], 1));
            if (w > width) break;
            ++fit;
        }
        if (fit == text.size()) {
            lines.push_back(text);
            break;
        }
        if (fit == 0) fit = 1;
        size_t cut = fit;
        for (size_t i = fit; i > 0; --i)
            if (IsBreakAfter(text[i - 1])) {
                cut = i;
                break;
            }
        std::u32string line = text.substr(0, cut);
        while (!line.empty() && line.back() == U' ') line.pop_back();
        lines.push_back(line);
        text.erase(0, cut);
        while (!text.empty() && text.front() == U' ') text.erase(0, 1);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

void SaveAnswerSheet(const AnswerSheet& sheet, ByteSink& out) {
    const DeclaredPrecision precision(Precision::Double);
    const Font& regular = ArialFont();
    const Font& bold = ArialBoldFont();
    const double title_size = 16 * kPoint, text_size = 11 * kPoint, cell_size = 10 * kPoint;
    const double left = kMargin, right = kPageWidth - kMargin;
    const double bottom = kPageHeight - kMargin - kFooterRoom;
    // Columns: number, first file, phrase.
    const double columns[4] = {left, left + 36, left + 36 + 330, right};

    std::vector<Page> pages(1);
    double y = kMargin;
    const auto text_line = [&](const Font& font, double size, const std::string& text) {
        pages.back().lines.push_back({&font, size, kBlack, left, y + Ascent(font, size), DecodeUtf8(text)});
        y += LineHeight(font, size);
    };
    text_line(bold, title_size, "Ответы к тренажёру");
    y += 4;
    text_line(regular, text_size, "Код варианта: " + std::to_string(sheet.code));
    if (!sheet.completion_line.empty()) text_line(regular, text_size, sheet.completion_line);
    text_line(regular, text_size, "Каталог: " + sheet.folder);
    text_line(regular, text_size, "Дата: " + sheet.date);
    y += 10;

    const double cell_line = LineHeight(regular, cell_size);
    const auto rule = [&](double x0, double y0, double x1, double y1) {
        pages.back().rules.push_back({x0, y0, x1, y1, 0.75, kRuleGrey});
    };
    // One row of the table: cells wrapped, rules around them.
    const auto row = [&](const Font& font, const std::string cells[3]) {
        std::vector<std::u32string> wrapped[3];
        size_t height_lines = 1;
        for (int c = 0; c < 3; ++c) {
            wrapped[c] = WrapCell(font, cell_size, DecodeUtf8(cells[c]), columns[c + 1] - columns[c] - 2 * kCellPad);
            height_lines = std::max(height_lines, wrapped[c].size());
        }
        const double height = static_cast<double>(height_lines) * cell_line + 2 * kCellPad;
        const double top = y;
        for (int c = 0; c < 3; ++c) {
            double line_y = top + kCellPad;
            for (std::u32string& line : wrapped[c]) {
                pages.back().lines.push_back(
                    {&font, cell_size, kBlack, columns[c] + kCellPad, line_y + Ascent(font, cell_size), std::move(line)});
                line_y += cell_line;
            }
        }
        rule(left, top, right, top);
        rule(left, top + height, right, top + height);
        for (double x : columns) rule(x, top, x, top + height);
        y += height;
        return height;
    };
    const std::string heading[3] = {"№", "Первый файл", "Фраза"};
    row(bold, heading);
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const std::string cells[3] = {std::to_string(i + 1), sheet.rows[i].first_file, sheet.rows[i].phrase};
        // Measured on a scratch page first: a row that would cross the
        // bottom goes to a new page, under the heading again.
        const Page saved = pages.back();
        const double top = y;
        row(regular, cells);
        if (y > bottom && top > kMargin + 1) {
            pages.back() = saved;
            pages.emplace_back();
            y = kMargin;
            row(bold, heading);
            row(regular, cells);
        }
    }
    SavePagesToPDF(std::move(pages), out);
}

}  // namespace quill::document
