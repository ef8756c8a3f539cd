// Long texts on pictures: wrapping, shrinking, and the characters the main
// font lacks.
#include "base/files.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "writers/image/text_draw.h"
#include "writers/image/text_wrap.h"
#include "writers/picture.h"
#include "long_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

const TextStyle kBold{20, true, {}};

std::string Join(const std::vector<std::string_view>& lines, std::string_view between) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += std::string(i ? between : "") + std::string(lines[i]);
    return text;
}

std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
    return text;
}

TEST(TextWrap, BreaksAtTheLastAllowedPlaceThatFits) {
    const auto width = [](const char* text) { return MeasureText(text, kBold).width; };
    struct Case {
        const char* what;
        std::string text;
        int width;
        LineBreaks breaks;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"path after its delimiters", "C:\\aaa\\bbb/ccc", width("C:\\aaa\\bbb/"), LineBreaks::PathDelimiters,
         {"C:\\aaa\\bbb/", "ccc"}},
        {"path: blanks are not places", "C:\\Урок 12\\имя файла.png", width("C:\\Урок 12\\имя "), LineBreaks::PathDelimiters,
         {"C:\\Урок 12\\", "имя файла.png"}},
        {"path: a name wider than the line", "C:\\ЖЖЖЖЖ\\x", width("ЖЖЖ"), LineBreaks::PathDelimiters,
         {"C:\\", "ЖЖЖ", "ЖЖ\\x"}},
        {"words, the blank dropped", "раз два три", width("раз два"), LineBreaks::Words, {"раз два", "три"}},
        {"words: a run of blanks and tabs", "раз \t  раз", width("раз"), LineBreaks::Words, {"раз", "раз"}},
        {"words: blanks at the start kept", "  раз два", width("  раз"), LineBreaks::Words, {"  раз", "два"}},
        {"words: a word wider than the line", "а ЖЖЖЖЖ", width("ЖЖ"), LineBreaks::Words, {"а", "ЖЖ", "ЖЖ", "Ж"}},
        {"a character wider than the line", "ЖЖ", width("Ж") - 1, LineBreaks::Words, {"Ж", "Ж"}},
        {"words: a path has no blanks", "C:\\aaa\\bbb", width("C:\\aaa"), LineBreaks::Words, {"C:\\aaa", "\\bbb"}},
        {"empty", "", 10, LineBreaks::Words, {""}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> lines = WrapText(c.text, kBold, c.width, c.breaks);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.what;
    }
}

// Long texts of every kind: each line fits, and nothing is lost but the
// blanks a line break stands on.
TEST(TextWrap, LinesFitAndKeepTheText) {
    for (std::size_t length : {100u, 1000u, 5000u}) {
        for (const std::string& text : {test::PathOfLength(length), test::FragmentOfLength(length),
                                        std::string(length, 'W'), "a" + std::string(length, ' ') + "b"}) {
            for (LineBreaks breaks : {LineBreaks::Words, LineBreaks::PathDelimiters}) {
                const std::vector<std::string_view> lines = WrapText(text, kBold, 900, breaks);
                for (std::string_view line : lines) EXPECT_LE(MeasureText(line, kBold).width, 900);
                if (breaks == LineBreaks::PathDelimiters) {
                    EXPECT_EQ(Join(lines, ""), text);
                    for (std::size_t i = 0; i + 1 < lines.size() && text.find('\\') != std::string::npos; ++i)
                        EXPECT_EQ(lines[i].back(), '\\') << lines[i];
                } else {
                    EXPECT_EQ(WithoutBlanks(Join(lines, "")), WithoutBlanks(text));
                }
            }
        }
    }
}

constexpr Rgb kBlue{10, 20, 200};
const Canvas& Blue() {
    static const Canvas canvas(1000, 500, kBlue);
    return canvas;
}

// The texts of `role` in `layout`, line by line.
std::vector<std::string_view> TextsOf(const PictureLayout& layout, PictureText role) {
    std::vector<std::string_view> texts;
    for (const PictureLine& line : layout.lines)
        if (line.role == role) texts.push_back(line.text);
    return texts;
}

// True when `box` holds a glyph pixel: black mixed into the pale box keeps
// red and green equal, which the blue background does not.
bool Inked(const Canvas& canvas, const GlyphBox& box) {
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb p = canvas.At(x, y);
            if (p.r == p.g && p.r < 128) return true;
        }
    return false;
}

// Paths and fragments as long as a class meets them and longer: every
// character of both is drawn inside the picture, above the credit, where
// the layout put it, and the boxes stand one under the other.
TEST(PictureLayoutTest, EveryCharacterOfLongTextsIsDrawnAboveTheCredit) {
    for (std::size_t path_length : {60u, 90u, 150u, 300u}) {
        for (std::size_t fragment_length : {1u, 40u, 120u}) {
            const FragmentRequest request{test::FragmentOfLength(fragment_length), "", test::PathOfLength(path_length), 1};
            SCOPED_TRACE(std::to_string(path_length) + "-character path, " + std::to_string(fragment_length) +
                         "-character fragment");
            const PictureLayout layout = LayOutPicture(request, "quill.example");
            EXPECT_FALSE(layout.cut);
            EXPECT_EQ(Join(TextsOf(layout, PictureText::NextPath), ""), request.NextFileName);
            EXPECT_EQ(WithoutBlanks(Join(TextsOf(layout, PictureText::Fragment), "")), WithoutBlanks(request.Fragment));

            const Canvas canvas = PaintPicture(layout, Blue());
            int below = 0;  // the lowest box so far
            for (const PictureLine& line : layout.lines) {
                if (!line.boxed) continue;
                const TextCell cell = MeasureText(line.text, line.style);
                EXPECT_GE(line.y, below) << line.text;
                EXPECT_LE(line.x + cell.width, 1000) << line.text;
                EXPECT_LE(line.y + cell.height, kTextsBottom) << line.text;
                below = line.y + cell.height;
                for (const GlyphBox& g : GlyphBoxes(line.x, line.y, line.text, line.style)) {
                    if (g.x0 == g.x1) continue;  // a blank
                    EXPECT_TRUE(g.x0 >= 0 && g.x1 <= 1000 && g.y0 >= 0 && g.y1 <= kTextsBottom)
                        << "U+" << std::hex << static_cast<unsigned>(g.code_point) << " of " << line.text;
                    EXPECT_TRUE(Inked(canvas, g)) << "U+" << std::hex << static_cast<unsigned>(g.code_point);
                }
            }
        }
    }
}

// A fragment and a path of two lines each: the label and the path move
// down by one line each, with today's gaps; the header stays.
TEST(PictureLayoutTest, BoxesBelowMoveDownByTheLinesAdded) {
    const FragmentRequest request{test::FragmentOfLength(70), "", test::PathOfLength(80), 2};
    const PictureLayout layout = LayOutPicture(request, "q");
    ASSERT_EQ(TextsOf(layout, PictureText::Fragment).size(), 2u);
    ASSERT_EQ(TextsOf(layout, PictureText::NextPath).size(), 2u);
    std::vector<int> tops;
    for (const PictureLine& line : layout.lines) tops.push_back(line.y);
    EXPECT_EQ(tops, (std::vector<int>{10, 100, 132, 164, 232, 264, 296, 481, 480}));
    EXPECT_EQ(layout.points, kTextPoints);
}

// Texts too long for 20 points are set smaller, never below the floor.
// Past it the fragment loses its last lines, so that the path stays whole
// (unless the path alone is too long), and the run hears of it.
TEST(PictureLayoutTest, TextsShrinkToTheFloorAndOnlyThenAreCut) {
    struct Case {
        std::size_t fragment, path;
        int points;
        bool cut, whole_path;
    };
    const Case cases[] = {
        {120, 300, 20, false, true},  // wrapping is enough
        {300, 260, 17, false, true},
        {1000, 300, kSmallestPoints, false, true},
        {1500, 260, kSmallestPoints, true, true},
        {1, 3000, kSmallestPoints, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fragment) + "-character fragment, " + std::to_string(c.path) + "-character path");
        const FragmentRequest request{test::FragmentOfLength(c.fragment), "", test::PathOfLength(c.path), 1};
        const PictureLayout layout = LayOutPicture(request, "q");
        EXPECT_EQ(layout.points, c.points);
        EXPECT_EQ(layout.cut, c.cut);
        EXPECT_EQ(Join(TextsOf(layout, PictureText::NextPath), "") == request.NextFileName, c.whole_path);
        EXPECT_EQ(TextsOf(layout, PictureText::Label).size(), 1u);
        for (const PictureLine& line : layout.lines) {
            if (line.role == PictureText::Header) {
                EXPECT_EQ(line.style.points, 30);
            } else if (line.role != PictureText::Credit) {
                EXPECT_EQ(line.style.points, layout.points);
                EXPECT_LE(line.y + MeasureText(line.text, line.style).height, kTextsBottom);
            }
        }
    }

    test::TempDir dir;
    Random random(5);
    test::RecordingUi ui;
    WriterEnv env;
    env.random = &random;
    env.ui = &ui;
    for (std::size_t fragment : {120u, 3000u}) {
        const std::string path = dir / ("long" + std::to_string(fragment) + ".png");
        SavePicture({test::FragmentOfLength(fragment), path, test::PathOfLength(260), 1}, env);
        EXPECT_TRUE(Exists(path));
    }
    EXPECT_EQ(ui.lines, std::vector<std::string>{"ОШИБКА: текст не поместился на картинке: " + (dir / "long3000.png")});
}

// Characters Liberation Sans lacks come from DejaVu Sans; one neither has
// shows as U+FFFD, never as nothing; controls that space a line are blanks
// and invisible format characters take no room.
TEST(PictureText, CharactersTheFontLacksAreDrawnAllTheSame) {
    const auto draw = [](std::string_view text) {
        Canvas canvas(200, 60, {255, 255, 255});
        DrawText(canvas, 10, 10, text, kBold);
        return canvas.bytes;
    };
    const Canvas::Bytes blank = draw(""), replacement = draw("\xEF\xBF\xBD");
    EXPECT_NE(replacement, blank);
    std::vector<Canvas::Bytes> symbols;
    for (const char* symbol : {"✓", "★", "😀", "❤", "→", "∑"}) {
        const Canvas::Bytes drawn = draw(symbol);
        EXPECT_NE(drawn, blank) << symbol;
        EXPECT_NE(drawn, replacement) << symbol;
        // Each its own glyph, not one empty box for all.
        for (const Canvas::Bytes& other : symbols) EXPECT_NE(drawn, other) << symbol;
        symbols.push_back(drawn);
    }
    EXPECT_EQ(draw("🍎"), replacement);
    EXPECT_EQ(draw("\xFF"), replacement);
    EXPECT_EQ(draw("раз\tдва"), draw("раз два"));
    EXPECT_EQ(MeasureText("раз\tдва", kBold).width, MeasureText("раз два", kBold).width);
    EXPECT_EQ(draw("❤\xEF\xB8\x8F"), draw("❤"));  // with a variation selector
    EXPECT_EQ(draw("а\xE2\x80\x8D" "б"), draw("аб"));  // a zero-width joiner
    const std::vector<GlyphBox> boxes = GlyphBoxes(0, 0, "✓\t", kBold);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].code_point, U'✓');
    EXPECT_LT(boxes[0].x0, boxes[0].x1);
    EXPECT_EQ(boxes[1].x0, boxes[1].x1);  // the tab: no ink
}

}  // namespace
}  // namespace quill
