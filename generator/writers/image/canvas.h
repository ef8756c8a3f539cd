// A picture in memory: 8-bit RGB pixels, rows top to bottom, no padding.
#pragma once

#include "writers/image/picture_memory.h"

#include <cstdint>
#include <vector>

namespace quill {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Canvas {
    int width = 0;
    int height = 0;
    using Pixels = std::vector<std::uint8_t, PictureAllocator<std::uint8_t>>;
    Pixels rgb;  // width * height * 3 bytes, R G B per pixel

    // A canvas of `width` x `height` pixels filled with `fill`.
    Canvas(int w, int h, Rgb fill = {});
    Canvas() = default;

    // Defined here so that drawing loops inline them: backgrounds and text
    // call them for every pixel.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = Row(y) + x * 3;
        return {p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb colour) {
        std::uint8_t* p = Row(y) + x * 3;
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
    // Mixes `colour` over the pixel with `alpha` 0 (nothing) … 255 (all of it).
    void Blend(int x, int y, Rgb colour, int alpha) {
        std::uint8_t* p = Row(y) + x * 3;
        p[0] = Mix(p[0], colour.r, alpha);
        p[1] = Mix(p[1], colour.g, alpha);
        p[2] = Mix(p[2], colour.b, alpha);
    }
    std::uint8_t* Row(int y) { return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }
    const std::uint8_t* Row(int y) const {
        return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    }

private:
    static std::uint8_t Mix(std::uint8_t under, std::uint8_t over, int alpha) {
        // (under * (255 - alpha) + over * alpha) / 255, rounded, without a division.
        const int v = under * (255 - alpha) + over * alpha + 128;
        return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    }
};

// Fills the rectangle [x, x + w) x [y, y + h), cut to the canvas.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour);

}  // namespace quill
