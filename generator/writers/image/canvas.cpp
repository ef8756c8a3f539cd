/*
 * Builds the bitmap held in a Canvas and converts its pixels to and from tightly packed R G B. The
 * constructor sizes one buffer and writes the header through a moving pointer, so the picture can
 * be sent as a file without another step. Later drawing changes only pixel bytes, through Set, and
 * the header stays valid because the size is fixed at construction. RgbRow does the reading
 * direction, and RgbPixels calls it once per row.
 */
#include "canvas.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

void Put16(std::uint8_t*& p, unsigned v) {
    *p++ = static_cast<std::uint8_t>(v & 0xFF);
    *p++ = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// Low half first, which keeps the whole value little-endian; `p` is a reference, so each call
// continues where the last one stopped and the order of calls is the order of the fields.
void Put32(std::uint8_t*& p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

}  // namespace

// The stride rounds up to a multiple of four: w = 5 gives 15 bytes of pixels, (15 + 3) & ~3 = 16,
// so one byte of padding.
Canvas::Canvas(int w, int h, Rgb fill)
    : width(w), height(h), stride((static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3}) {
    const std::size_t image_size = stride * static_cast<std::size_t>(h);
    bytes.resize(kBitmapHeaderBytes + image_size);
    std::uint8_t* p = bytes.data();
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, static_cast<std::uint32_t>(kBitmapHeaderBytes + image_size));  // file size
    Put32(p, 0);                                                         // reserved
    Put32(p, static_cast<std::uint32_t>(kBitmapHeaderBytes));           // offset of the pixels
    Put32(p, 40);                                                        // BITMAPINFOHEADER
    Put32(p, static_cast<std::uint32_t>(w));
    Put32(p, static_cast<std::uint32_t>(h));  // positive: bottom-up
    Put16(p, 1);                              // planes
    Put16(p, 24);                             // bits per pixel
    Put32(p, 0);                              // BI_RGB
    Put32(p, static_cast<std::uint32_t>(image_size));
    Put32(p, 3780);  // 96 pixels per inch, in pixels per metre
    Put32(p, 3780);
    Put32(p, 0);  // colours used
    Put32(p, 0);  // important colours
    // Relies on the resize above having left zeros; Set never writes the padding either.
    if (fill == Rgb{}) return;  // already black, padding zero
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill);
}

std::vector<std::uint8_t> Canvas::RgbPixels() const {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) RgbRow(*this, y, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    return rgb;
}

Canvas Canvas::FromRgbPixels(int w, int h, const std::uint8_t* rgb) {
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, rgb += 3) canvas.Set(x, y, {rgb[0], rgb[1], rgb[2]});
    return canvas;
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour) {
    // Clipping may leave an empty range, and then nothing is drawn: x = -2, w = 5 gives columns 0
    // to 2.
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) canvas.Set(xx, yy, colour);
}

// `out` must not overlap the canvas row, since bytes are written before their old values are last
// read.
void RgbRow(const Canvas& canvas, int y, std::uint8_t* out) {
    const std::uint8_t* p = canvas.Row(y);
    const std::size_t n = static_cast<std::size_t>(canvas.width) * 3;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Five pixels at a time: each pixel's middle byte stays, its first and
    // last trade places (a 16-byte load and store, the 16th byte rewritten
    // by the next).
    const __m128i middle = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m128i first = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
    const __m128i last = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    // The bound of 16 keeps load and store inside the row. As i + 15 < n afterwards, a pixel
    // always remains to replace the zeroed 16th byte: width 6 (n = 18) takes one step, then the
    // loop below writes bytes 15 to 17.
    for (; i + 16 <= n; i += 15) {
        // Shifting right by two bytes brings each third byte to the first place, shifting left the
        // reverse; the masks drop the rest.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(_mm_srli_si128(v, 2), first),
                                             _mm_and_si128(_mm_slli_si128(v, 2), last));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(v, middle), swapped));
    }
#endif
    for (; i < n; i += 3) {
        out[i] = p[i + 2];
        out[i + 1] = p[i + 1];
        out[i + 2] = p[i];
    }
}

}  // namespace quill
