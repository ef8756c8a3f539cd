// A picture in memory: 8-bit RGB pixels, rows top to bottom, no padding.
#pragma once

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
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, R G B per pixel

    // A canvas of `width` x `height` pixels filled with `fill`.
    Canvas(int w, int h, Rgb fill = {});
    Canvas() = default;

    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb colour);
    // Mixes `colour` over the pixel with `alpha` 0 (nothing) … 255 (all of it).
    void Blend(int x, int y, Rgb colour, int alpha);
    std::uint8_t* Row(int y) { return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }
    const std::uint8_t* Row(int y) const {
        return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    }
};

// Fills the rectangle [x, x + w) x [y, y + h), cut to the canvas.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour);

}  // namespace quill
