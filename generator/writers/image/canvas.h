// A picture in memory, laid out as the Windows bitmap file that shows it:
// the 54-byte header, then the rows bottom to top, B G R per pixel, each
// row padded with zero bytes to a multiple of four. A bitmap file is then the
// canvas's bytes as they stand (a 1000 x 500 picture: 1,500,054 bytes, one
// pooled block), and a decoy bitmap needs no memory of its own; the other
// encoders read the rows through Row().
#pragma once

#include "writers/image/picture_memory.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quill {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// BITMAPFILEHEADER and BITMAPINFOHEADER (40 bytes, BI_RGB, 24 bits per
// pixel, 96 pixels per inch).
inline constexpr std::size_t kBitmapHeaderBytes = 54;

struct Canvas {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes per row, padding included
    using Bytes = std::vector<std::uint8_t, PictureAllocator<std::uint8_t>>;
    Bytes bytes;  // the whole bitmap file

    // A canvas of `width` x `height` pixels filled with `fill`.
    Canvas(int w, int h, Rgb fill = {});
    Canvas() = default;

    // The bitmap file: header and pixels.
    std::string_view File() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

    // Defined here so that drawing loops inline them: backgrounds and text
    // call them for every pixel.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = Row(y) + x * 3;
        return {p[2], p[1], p[0]};
    }
    void Set(int x, int y, Rgb colour) {
        std::uint8_t* p = Row(y) + x * 3;
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    }
    // Mixes `colour` over the pixel with `alpha` 0 (nothing) … 255 (all of it).
    void Blend(int x, int y, Rgb colour, int alpha) {
        std::uint8_t* p = Row(y) + x * 3;
        p[0] = Mix(p[0], colour.b, alpha);
        p[1] = Mix(p[1], colour.g, alpha);
        p[2] = Mix(p[2], colour.r, alpha);
    }
    // Row `y` counted from the top: `width` pixels, B G R each.
    std::uint8_t* Row(int y) { return bytes.data() + RowOffset(y); }
    const std::uint8_t* Row(int y) const { return bytes.data() + RowOffset(y); }

    // The pixels as R G B, rows top to bottom, no padding (as image
    // decoders give them).
    std::vector<std::uint8_t> RgbPixels() const;
    // A canvas of the R G B pixels `rgb`, rows top to bottom, no padding.
    static Canvas FromRgbPixels(int w, int h, const std::uint8_t* rgb);

private:
    std::size_t RowOffset(int y) const {
        return kBitmapHeaderBytes + static_cast<std::size_t>(height - 1 - y) * stride;
    }
    static std::uint8_t Mix(std::uint8_t under, std::uint8_t over, int alpha) {
        // (under * (255 - alpha) + over * alpha) / 255, rounded, without a division.
        const int v = under * (255 - alpha) + over * alpha + 128;
        return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    }
};

// Fills the rectangle [x, x + w) x [y, y + h), cut to the canvas.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour);

// Row `y` of `canvas` as R G B into `out` (width * 3 bytes).
void RgbRow(const Canvas& canvas, int y, std::uint8_t* out);

}  // namespace quill
