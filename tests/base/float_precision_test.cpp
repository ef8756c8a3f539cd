// The 32-bit Windows build draws text and lays PDF pages out on the x87 unit.
// Under DeclaredPrecision it must give the results every other build gives;
// without it, some glyphs and baselines come out otherwise.
#include "x87_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace quill::probe {
namespace {

// Binary mode keeps Windows from translating line ends inside the font's bytes.
std::string ReadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DeclaredPrecision, GlyphsCoverTheSamePixelsOnTheX87Unit) {
    const std::string fonts[] = {QUILL_FONT_DIR "/LiberationSans-Regular.ttf", QUILL_FONT_DIR "/LiberationSans-Bold.ttf",
                                 QUILL_FONT_DIR "/LiberationSerif-Regular.ttf", QUILL_FALLBACK_FONT_DIR "/DejaVuSans.ttf"};
    for (const std::string& path : fonts) {
        const std::string font = ReadFont(path);
        int differ_unguarded = 0, differ_guarded = 0;
        for (int pixels : {13, 16, 21, 29}) {
            for (int glyph = 0; glyph < sse::GlyphCount(font); ++glyph) {
                // The unguarded SSE bitmap is the reference for both x87 runs.
                const auto want = sse::Glyph(font, glyph, pixels, false);
                // The counter grows inside the condition, so at most three mismatches per font are
                // listed by glyph and size, while the check after the loops still reports the full
                // number.
                if (x87::Glyph(font, glyph, pixels, true) != want) {
                    if (++differ_guarded <= 3) ADD_FAILURE() << path << ": glyph " << glyph << " at " << pixels << " px";
                }
                // Differences without the guard are only counted and printed. They show what the
                // guard is for and cannot fail the test.
                differ_unguarded += x87::Glyph(font, glyph, pixels, false) != want;
            }
        }
        EXPECT_EQ(differ_guarded, 0) << path;
        std::cout << path << ": " << differ_unguarded << " glyph bitmaps differ on the x87 unit without the guard\n";
    }
}

TEST(DeclaredPrecision, PageBaselinesAreTheSameOnTheX87Unit) {
    const auto want = sse::Baselines(false);
    // The doubles are compared exactly, with no tolerance, so a difference in the last bit fails.
    EXPECT_EQ(x87::Baselines(true), want);
    std::size_t differ = 0;
    // Both lists come from the same loops, 67 sizes by 4 ascents or 268 values, so one index
    // serves both.
    const auto unguarded = x87::Baselines(false);
    for (std::size_t i = 0; i < want.size(); ++i) differ += unguarded[i] != want[i];
    std::cout << differ << " of " << want.size() << " baselines differ on the x87 unit without the guard\n";
}

}  // namespace
}  // namespace quill::probe
