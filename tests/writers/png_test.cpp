// The PNG encoder's own deflate stream and whole PNG files, read back by
// decoders that share no code with the encoder: zlib's inflate, an
// unfiltering written here, and (where libstb-dev is installed) stb_image.
#include <gtest/gtest.h>
#include <zlib.h>

#include "writers/image/backgrounds.h"
#include "writers/image/deflate.h"
#include "writers/image/encoders.h"
#include "writers/picture.h"

#ifdef QUILL_HAVE_STB_IMAGE
#include <stb_image.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quill {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Output(const RowDeflater& deflater) { return {deflater.output().begin(), deflater.output().end()}; }

// Compresses `data` handed over in pieces of `piece` bytes, taking the
// output away as it comes, as the PNG writer does.
Bytes Deflated(const Bytes& data, std::vector<std::size_t> distances, std::size_t piece) {
    RowDeflater deflater(std::move(distances));
    Bytes out;
    auto take = [&] {
        out.insert(out.end(), deflater.output().begin(), deflater.output().end());
        deflater.DropOutput(deflater.output().size());
    };
    for (std::size_t at = 0; at < data.size(); at += piece) {
        deflater.Write(data.data() + at, std::min(piece, data.size() - at));
        take();
    }
    deflater.Finish();
    take();
    return out;
}

// zlib's inflate of a whole stream: it must end exactly at the end of the
// input, checksum included. Returns the bytes, or fails the test.
Bytes Inflated(const Bytes& stream, std::size_t expected_size) {
    Bytes out(expected_size + 1);  // one spare byte shows output beyond the expected
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    EXPECT_EQ(status, Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(engine());
    return out;
}

// Bytes whose frequencies double from one value to the next, shuffled: a
// plain Huffman tree for them is deeper than deflate's 15 bits.
Bytes SteepFrequencies() {
    Bytes out;
    for (unsigned value = 0; value < 18; ++value)
        out.insert(out.end(), std::size_t{1} << value, static_cast<std::uint8_t>(value * 13));
    std::shuffle(out.begin(), out.end(), std::mt19937(5));
    return out;
}

// A background's rows with the Up filter, as the encoder might send them.
Bytes FilteredBackground() {
    const Canvas canvas = DrawBackground(3);
    const std::size_t n = static_cast<std::size_t>(canvas.width) * 3;
    const std::vector<std::uint8_t> rgb = canvas.RgbPixels();
    Bytes out;
    for (std::size_t y = 0; y < static_cast<std::size_t>(canvas.height); ++y) {
        out.push_back(2);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(rgb[y * n + i] - (y ? rgb[(y - 1) * n + i] : 0)));
    }
    return out;
}

// Text-like bytes: some repeats at distance 1 and 3, mostly literals.
Bytes Mixed(std::size_t size) {
    Bytes out(size);
    std::mt19937 engine(7);
    for (std::size_t i = 0; i < size; ++i) {
        const auto r = engine() % 10;
        out[i] = r < 2 && i >= 1 ? out[i - 1] : r < 4 && i >= 3 ? out[i - 3] : static_cast<std::uint8_t>(engine() % 40);
    }
    return out;
}

Bytes Repeated(const Bytes& part, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct DeflateCase {
    const char* name;
    Bytes data;
    std::vector<std::size_t> distances;
    std::size_t max_size;  // the stream may not be longer
};

std::vector<DeflateCase> DeflateCases() {
    const std::size_t block = kDeflateBlock;
    const Bytes noise = Noise(3 * block + 100, 1);
    return {
        {"empty", {}, {1, 3}, 8},
        {"one byte", {42}, {1, 3}, 9},
        {"three bytes", {1, 2, 3}, {1, 3}, 11},
        // Fixed codes are the cheapest here, and bytes from 144 on have 9-bit ones.
        {"bytes of 9-bit fixed codes", {144, 200, 255, 150, 7}, {1, 3}, 16},
        {"a run longer than the longest match", Bytes(1000, 7), {1, 3}, 20},
        {"a run across three blocks", Bytes(3 * block + 17, 0), {1}, 400},
        {"pixels of one colour", Repeated({10, 20, 200}, 2000), {1, 3}, 60},
        {"incompressible bytes, stored", noise, {1, 3}, noise.size() + 4 * 5 + 6},
        {"frequencies too steep for 15-bit codes", SteepFrequencies(), {1, 3}, 200000},
        {"filtered rows of a background", FilteredBackground(), {1, 3}, 1500500},
        {"one byte short of a block", Mixed(block - 1), {1, 3}, block},
        {"exactly a block", Mixed(block), {1, 3}, block},
        {"a byte over a block", Mixed(block + 1), {1, 3}, block},
        {"two blocks and a half", Mixed(5 * block / 2), {1, 3}, 5 * block / 2},
        // A repeat 32 KB back is the farthest deflate allows; farther
        // distances are dropped, or the stream would be invalid.
        {"a repeat at the farthest distance", Repeated(Noise(32768, 2), 2), {1, 32768}, 32768 + 1000},
        {"a distance beyond the window", Repeated(Noise(33000, 3), 2), {1, 33000}, 2 * 33000 + 100},
        {"no distances", Repeated({1, 2, 3, 4}, 10000), {}, 40000},
        // Eight distances are kept, a ninth is dropped.
        {"a repeat at the eighth distance", Repeated(Noise(300, 4), 50), {2, 4, 5, 6, 7, 8, 9, 300}, 2000},
        {"a repeat at a ninth distance", Repeated(Noise(300, 4), 50), {2, 4, 5, 6, 7, 8, 9, 10, 300}, 15100},
    };
}

TEST(PngDeflate, ZlibInflatesEveryStreamToItsInput) {
    for (const DeflateCase& c : DeflateCases()) {
        SCOPED_TRACE(c.name);
        const Bytes stream = Deflated(c.data, c.distances, c.data.size() + 1);
        EXPECT_EQ(Inflated(stream, c.data.size()), c.data);
        EXPECT_LE(stream.size(), c.max_size);
    }
}

// The PNG writer hands rows over one at a time: the stream depends on the
// bytes alone, not on how they arrive.
TEST(PngDeflate, PiecesOfAnySizeGiveTheSameStream) {
    const Bytes data = Mixed(2 * kDeflateBlock + 500);
    const Bytes whole = Deflated(data, {1, 3}, data.size());
    for (std::size_t piece : {std::size_t{1}, std::size_t{3001}, kDeflateBlock, kDeflateBlock + 1})
        EXPECT_EQ(Deflated(data, {1, 3}, piece), whole) << piece;
    EXPECT_EQ(Inflated(whole, data.size()), data);
}

TEST(PngDeflate, NextTakesInputWithoutACopy) {
    const Bytes data = Mixed(3 * kDeflateBlock);
    RowDeflater deflater({1, 3});
    for (std::size_t at = 0; at < data.size(); at += 1000) {
        const std::size_t size = std::min<std::size_t>(1000, data.size() - at);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), size, deflater.Next(size));
    }
    deflater.Finish();
    EXPECT_EQ(Output(deflater), Deflated(data, {1, 3}, data.size()));
    EXPECT_THROW(deflater.Next(1), std::logic_error);
}

// A deflater started again, after a finished stream or halfway through
// one, makes the stream a fresh one makes.
TEST(PngDeflate, AStreamStartedAgainEqualsAFreshOne) {
    const Bytes data = Mixed(kDeflateBlock + 5000);
    const Bytes fresh = Deflated(data, {1, 3}, data.size());
    RowDeflater deflater({1, 3});
    for (const bool finish : {true, false}) {
        deflater.Write(data.data(), data.size() / 2);
        if (finish) deflater.Finish();
        deflater.Reset();
        deflater.Write(data.data(), data.size());
        deflater.Finish();
        EXPECT_EQ(Output(deflater), fresh) << finish;
        deflater.Reset();
    }
}

// A PNG file's chunks, checked as a decoder would: signature, lengths,
// CRC-32s, the order IHDR, IDAT…, IEND.
struct PngFile {
    int width = 0, height = 0;
    Bytes header, idat;
    std::vector<std::size_t> idat_sizes;
};

std::uint32_t Big32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
    return v;
}

PngFile ReadChunks(const std::string& png) {
    PngFile file;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    std::vector<std::string> types;
    for (std::size_t at = 8; at < png.size();) {
        if (png.size() - at < 12) {
            ADD_FAILURE() << "a chunk cut short at " << at;
            break;
        }
        const std::size_t length = Big32(png, at);
        if (png.size() - at - 12 < length) {
            ADD_FAILURE() << "a chunk longer than the file at " << at;
            break;
        }
        const std::string type = png.substr(at + 4, 4);
        const auto* body = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        EXPECT_EQ(crc32(0, body, static_cast<uInt>(4 + length)), Big32(png, at + 8 + length)) << type;
        const auto* data = reinterpret_cast<const std::uint8_t*>(png.data() + at + 8);
        if (type == "IHDR") file.header.assign(data, data + length);
        if (type == "IDAT") {
            file.idat.insert(file.idat.end(), data, data + length);
            file.idat_sizes.push_back(length);
        }
        if (types.empty() || types.back() != type) types.push_back(type);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    if (file.header.size() == 13) {
        const std::string h(file.header.begin(), file.header.end());
        file.width = static_cast<int>(Big32(h, 0));
        file.height = static_cast<int>(Big32(h, 4));
    }
    return file;
}

int PaethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The pixels of a truecolour 8-bit PNG, unfiltered as the PNG standard
// says; records the filter types met.
Bytes DecodePng(const std::string& png, std::set<int>& filters) {
    const PngFile file = ReadChunks(png);
    const std::size_t n = static_cast<std::size_t>(file.width) * 3, rows = static_cast<std::size_t>(file.height);
    const Bytes filtered = Inflated(file.idat, (n + 1) * rows);
    if (filtered.size() != (n + 1) * rows) return {};
    Bytes pixels(n * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const int type = filtered[y * (n + 1)];
        filters.insert(type);
        const std::uint8_t* in = filtered.data() + y * (n + 1) + 1;
        std::uint8_t* row = pixels.data() + y * n;
        const std::uint8_t* up = y ? row - n : nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            const int predicted = type == 0   ? 0
                                  : type == 1 ? a
                                  : type == 2 ? b
                                  : type == 3 ? (a + b) / 2
                                              : PaethPredictor(a, b, c);
            row[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
    }
    return pixels;
}

Canvas NoiseCanvas(int width, int height, unsigned seed) {
    const Bytes noise = Noise(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, seed);
    return Canvas::FromRgbPixels(width, height, noise.data());
}

// Smooth ramps, flat stripes and a little noise: rows that suit each filter.
Canvas Ramps(int width, int height) {
    Canvas canvas(width, height);
    std::mt19937 engine(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int band = y % 4;
            canvas.Set(x, y,
                       band == 0   ? Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9}
                       : band == 1 ? Rgb{static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(2 * x),
                                         static_cast<std::uint8_t>(x * y)}
                       : band == 2
                           ? Rgb{50, 60, 70}
                           : Rgb{static_cast<std::uint8_t>(engine() % 8), static_cast<std::uint8_t>(x / 3), 200});
        }
    return canvas;
}

std::string Png(const Canvas& canvas) {
    MemorySink sink;
    EncodePng(canvas, sink);
    return sink.Take();
}

struct PngCase {
    std::string name;
    Canvas canvas;
};

const std::vector<PngCase>& PngCases() {
    static const std::vector<PngCase> cases = [] {
        std::vector<PngCase> all = {
            {"1x1", Canvas(1, 1, {1, 2, 3})},
            {"7x3 noise", NoiseCanvas(7, 3, 4)},
            {"1x40 ramps", Ramps(1, 40)},
            {"301x57 ramps", Ramps(301, 57)},
            {"1000x500 noise", NoiseCanvas(1000, 500, 8)},
            {"1000x500 of one colour", Canvas(1000, 500, {10, 20, 200})},
        };
        for (int n = 0; n < kBackgroundCount; ++n)
            all.push_back({"background " + std::to_string(n), DrawBackground(n)});
        all.push_back({"a picture with texts", PaintPicture({"Плохой учитель", "", "C:\\7class\\proba12.png", 0},
                                                            DrawBackground(6), "quill.example")});
        return all;
    }();
    return cases;
}

TEST(PngFiles, DecodeToTheCanvasPixels) {
    std::set<int> filters;
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        const std::string png = Png(c.canvas);
        const PngFile file = ReadChunks(png);
        EXPECT_EQ(file.width, c.canvas.width);
        EXPECT_EQ(file.height, c.canvas.height);
        ASSERT_EQ(file.header.size(), 13u);
        EXPECT_EQ(Bytes(file.header.begin() + 8, file.header.end()),
                  (Bytes{8, 2, 0, 0, 0}));  // 8-bit RGB, not interlaced
        for (std::size_t i = 0; i < file.idat_sizes.size(); ++i) {
            EXPECT_LE(file.idat_sizes[i], kPngChunkSize);
            if (i + 1 < file.idat_sizes.size()) {
                EXPECT_EQ(file.idat_sizes[i], kPngChunkSize) << "only the last chunk is short";
            }
        }
        const Bytes pixels = DecodePng(png, filters);
        const std::vector<std::uint8_t> rgb = c.canvas.RgbPixels();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), rgb.begin(), rgb.end()));
    }
    // The cases between them make the encoder choose every filter, so each is checked.
    EXPECT_EQ(filters, (std::set<int>{0, 1, 2, 3, 4}));
}

// Pixels that do not repeat cost no more than their own size: the blocks
// are then stored as they are.
TEST(PngFiles, NoiseIsStoredNotInflated) {
    const Canvas noise = NoiseCanvas(1000, 500, 9);
    EXPECT_LT(Png(noise).size(), std::size_t{1000 * 500 * 3} * 1001 / 1000 + 1000);
}

#ifdef QUILL_HAVE_STB_IMAGE
TEST(PngFiles, StbImageReadsTheCanvasPixels) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        const std::string png = Png(c.canvas);
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                static_cast<int>(png.size()), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, c.canvas.width);
        EXPECT_EQ(height, c.canvas.height);
        EXPECT_EQ(channels, 3);
        const std::vector<std::uint8_t> rgb = c.canvas.RgbPixels();
        EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), pixels));
        stbi_image_free(pixels);
    }
}
#endif

}  // namespace
}  // namespace quill
