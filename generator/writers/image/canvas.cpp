#include "canvas.h"

#include <algorithm>

namespace quill {

Canvas::Canvas(int w, int h, Rgb fill) : width(w), height(h) {
    rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (fill == Rgb{}) return;  // already black
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = fill.r;
        rgb[i + 1] = fill.g;
        rgb[i + 2] = fill.b;
    }
}

Rgb Canvas::At(int x, int y) const {
    const std::uint8_t* p = Row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

void Canvas::Set(int x, int y, Rgb colour) {
    std::uint8_t* p = Row(y) + x * 3;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

namespace {
std::uint8_t Mix(std::uint8_t under, std::uint8_t over, int alpha) {
    // (under * (255 - alpha) + over * alpha) / 255, rounded, without a division.
    const int v = under * (255 - alpha) + over * alpha + 128;
    return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}
}  // namespace

void Canvas::Blend(int x, int y, Rgb colour, int alpha) {
    std::uint8_t* p = Row(y) + x * 3;
    p[0] = Mix(p[0], colour.r, alpha);
    p[1] = Mix(p[1], colour.g, alpha);
    p[2] = Mix(p[2], colour.b, alpha);
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) canvas.Set(xx, yy, colour);
}

}  // namespace quill
