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

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) canvas.Set(xx, yy, colour);
}

}  // namespace quill
