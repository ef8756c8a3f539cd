// The JPEG encoder against libjpeg-turbo's cjpeg with its integer DCT, the
// reference it is written to match: every picture must come out byte for
// byte the same. Partial blocks and MCUs at the edges, both chroma layouts
// (4:2:0 up to quality 90, 4:4:4 above), long zero runs, 0xFF bytes in the
// coded data and output longer than the encoder's buffer all show up in the
// bytes. Where cjpeg is not at hand (the Windows builds), the cases are
// skipped; the exercises' checksums hold those builds to the same bytes.
#include "writers/image/backgrounds.h"
#include "writers/image/encoders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace quill {
namespace {

// Qualities at the ends, in the middle, the default, and either side of the
// change of chroma layout.
constexpr int kQualities[] = {1, 50, 89, 90, 91, 100};

std::string Encoded(const Canvas& canvas, int quality) {
    MemorySink sink;
    EncodeJpeg(canvas, sink, quality);
    return sink.Take();
}

bool HaveReference() {
#if defined(_WIN32)
    return false;
#else
    return std::system("command -v cjpeg >/dev/null 2>&1") == 0;
#endif
}

// cjpeg's bytes for the canvas, given as a PPM file. The encoder takes
// quality 0 as 90 and clamps the rest; 4:2:0 up to 90.
std::string Reference(const Canvas& canvas, int quality) {
    const bool subsample = quality <= 90;
    quality = std::clamp(quality == 0 ? 90 : quality, 1, 100);
    test::TempDir dir;
    const std::vector<std::uint8_t> rgb = canvas.RgbPixels();
    std::string ppm = "P6\n" + std::to_string(canvas.width) + " " + std::to_string(canvas.height) + "\n255\n";
    ppm.append(rgb.begin(), rgb.end());
    test::WriteFileBytes(dir / "in.ppm", ppm);
    const std::string command = "cjpeg -quality " + std::to_string(quality) + " -baseline -dct int -sample " +
                                (subsample ? "2x2" : "1x1") + " -outfile '" + (dir / "out.jpg") + "' '" +
                                (dir / "in.ppm") + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cjpeg failed: " + command);
    std::ifstream in(dir / "out.jpg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares the encoder's bytes with the reference's; on a difference, says
// where it starts rather than printing both files.
testing::AssertionResult SameAsReference(const Canvas& canvas, int quality) {
    const std::string ours = Encoded(canvas, quality), reference = Reference(canvas, quality);
    if (ours == reference) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < ours.size() && at < reference.size() && ours[at] == reference[at]) ++at;
    return testing::AssertionFailure() << canvas.width << " x " << canvas.height << " at quality " << quality
                                       << ": " << ours.size() << " bytes against " << reference.size()
                                       << ", first difference at byte " << at;
}

// Random bytes: large coefficients of every size, many 0xFF bytes to stuff.
Canvas Noise(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::mt19937 random(static_cast<unsigned>(width * 1000 + height));
    for (auto& byte : rgb) byte = static_cast<std::uint8_t>(random() >> 24);
    return Canvas::FromRgbPixels(width, height, rgb.data());
}

// Black and white columns: all energy in the highest horizontal frequency,
// so blocks hold runs of more than 16 zeros before their last coefficient.
Canvas Stripes(int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2) canvas.Set(x, y, {255, 255, 255});
    return canvas;
}

class JpegBackground : public testing::TestWithParam<int> {};

TEST_P(JpegBackground, GivesTheReferenceBytes) {
    if (!HaveReference()) GTEST_SKIP() << "no cjpeg here";
    const Canvas background = DrawBackground(GetParam());
    for (const int quality : kQualities) EXPECT_TRUE(SameAsReference(background, quality));
}

INSTANTIATE_TEST_SUITE_P(All, JpegBackground, testing::Range(0, kBackgroundCount));

TEST(Jpeg, EverySizeGivesTheReferenceBytes) {
    if (!HaveReference()) GTEST_SKIP() << "no cjpeg here";
    // One pixel, blocks cut on both sides, exactly one MCU of 4:2:0, a
    // column and a row past it, and a picture's size.
    const int sizes[][2] = {{1, 1}, {7, 3}, {17, 9}, {16, 16}, {33, 17}, {1000, 500}};
    for (const auto& size : sizes) {
        const Canvas canvases[] = {Noise(size[0], size[1]), Canvas(size[0], size[1], {200, 30, 90}),
                                   Stripes(size[0], size[1])};
        for (const Canvas& canvas : canvases)
            for (const int quality : kQualities) EXPECT_TRUE(SameAsReference(canvas, quality));
    }
}

TEST(Jpeg, QualitiesOutsideOneToHundredAreClamped) {
    if (!HaveReference()) GTEST_SKIP() << "no cjpeg here";
    // 0 means 90 (with 4:2:0); below 1 is 1 with 4:2:0, above 100 is 100 without.
    const Canvas canvas = Noise(33, 17);
    for (const int quality : {-5, 0, 101, 1000}) EXPECT_TRUE(SameAsReference(canvas, quality));
}

TEST(Jpeg, AnEmptyCanvasIsRefused) {
    MemorySink sink;
    EXPECT_THROW(EncodeJpeg(Canvas(0, 0), sink), std::runtime_error);
    EXPECT_THROW(EncodeJpeg(Canvas(5, 0), sink), std::runtime_error);
    EXPECT_TRUE(sink.bytes().empty());
}

}  // namespace
}  // namespace quill
