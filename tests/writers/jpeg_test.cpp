// The JPEG encoder against stb_image_write, the writer it replaced and kept
// here as the reference: every picture must come out byte for byte the same,
// so that no exercise changes. Partial blocks at the edges, both chroma
// layouts (4:2:0 up to quality 90, 4:4:4 above), long zero runs, 0xFF bytes
// in the coded data and output longer than the encoder's buffer all show up
// in the bytes.
#include "writers/image/backgrounds.h"
#include "writers/image/encoders.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cfloat>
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

std::string Reference(const Canvas& canvas, int quality) {
    std::string bytes;
    const auto add = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    const std::vector<std::uint8_t> rgb = canvas.RgbPixels();
    if (!stbi_write_jpg_to_func(add, &bytes, canvas.width, canvas.height, 3, rgb.data(), quality))
        throw std::runtime_error("stb_image_write refused the canvas");
    return bytes;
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

// Without SSE the float arithmetic runs on the x87 unit, whose extended
// precision leaves the last bits to the compiler's choice of spills.
bool FloatsRoundAsOnX64() { return FLT_EVAL_METHOD == 0; }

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
    if (!FloatsRoundAsOnX64()) GTEST_SKIP() << "x87 floats may round otherwise than the reference's";
    const Canvas background = DrawBackground(GetParam());
    for (const int quality : kQualities) EXPECT_TRUE(SameAsReference(background, quality));
}

INSTANTIATE_TEST_SUITE_P(All, JpegBackground, testing::Range(0, kBackgroundCount));

TEST(Jpeg, EverySizeGivesTheReferenceBytes) {
    if (!FloatsRoundAsOnX64()) GTEST_SKIP() << "x87 floats may round otherwise than the reference's";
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

TEST(Jpeg, QualitiesOutsideOneToHundredAreTakenAsTheReferenceTakesThem) {
    if (!FloatsRoundAsOnX64()) GTEST_SKIP() << "x87 floats may round otherwise than the reference's";
    // 0 means 90 (with 4:2:0); below 1 is 1 with 4:2:0, above 100 is 100.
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
