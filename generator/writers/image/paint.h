// The whole-number painting tools the background pictures are drawn with.
// Whole numbers only, so that every machine and build paints the same pixels
// (BACKGROUNDS.md); fractions are out of 256 ("t" values) unless said. The
// tools a picture calls for each pixel are inline.
//
//   Hash, Noise2, NoiseLine, FractalRow     value noise
//   Sin, Smooth, Lerp, Gradient, Hsv        numbers and colours
//   Divider, ISqrt                          division and roots
//   FillRows, Disc, Glow, Spire             shapes
//   Tops, TopsOf, CoveredFrom, Ridge, PerPixel   ridges of hills and dunes
#pragma once

#include "writers/image/backgrounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace quill::paint {

inline constexpr int W = kBackgroundWidth;
inline constexpr int H = kBackgroundHeight;

inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 15);
}

// Sine of `angle`, a whole turn being 4096, as −4096 … 4096 (Bhaskara's
// rational approximation, within 0.2 %).
constexpr int SinFormula(int angle) {
    angle &= 4095;
    const bool negative = angle >= 2048;
    const std::int64_t x = angle & 2047;
    const std::int64_t p = x * (2048 - x);
    const auto v = static_cast<int>(16 * p * 4096 / (5LL * 2048 * 2048 - 4 * p));
    return negative ? -v : v;
}

// The formula's values for a whole turn, worked out by the compiler: the
// pictures take the sine of most pixels, and the division was most of it.
inline constexpr auto kSine = [] {
    std::array<int, 4096> table{};
    for (int a = 0; a < 4096; ++a) table[static_cast<std::size_t>(a)] = SinFormula(a);
    return table;
}();

inline int Sin(int angle) { return kSine[static_cast<std::size_t>(angle & 4095)]; }

inline int Smooth(int t) { return t * t * (3 * 256 - 2 * t) / 65536; }  // smoothstep on 0 … 256

inline Rgb Lerp(Rgb a, Rgb b, int t) {
    t = std::clamp(t, 0, 256);
    auto mix = [t](int u, int v) { return static_cast<std::uint8_t>(u + (v - u) * t / 256); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

struct Stop {
    int at;  // position, in whatever unit the caller measures
    Rgb colour;
};

// The colour at `v` along stops sorted by position, clamped at both ends.
inline Rgb Gradient(std::initializer_list<Stop> stops, int v) {
    const Stop* s = stops.begin();
    if (v <= s->at) return s->colour;
    for (; s + 1 != stops.end(); ++s)
        if (v < s[1].at) return Lerp(s->colour, s[1].colour, (v - s->at) * 256 / (s[1].at - s->at));
    return s->colour;
}

// Value noise: 0 … 255, smooth between lattice points `cell` pixels apart.
inline int Noise2(int x, int y, int cell, std::uint32_t seed) {
    const int cx = x / cell, cy = y / cell;
    const int tx = Smooth(x % cell * 256 / cell), ty = Smooth(y % cell * 256 / cell);
    auto v = [&](int i, int j) { return static_cast<int>(Hash(static_cast<std::uint32_t>(cx + i), static_cast<std::uint32_t>(cy + j), seed) & 255); };
    const int top = v(0, 0) * 256 + (v(1, 0) - v(0, 0)) * tx;
    const int bottom = v(0, 1) * 256 + (v(1, 1) - v(0, 1)) * tx;
    return (top * 256 + (bottom - top) * ty) / 65536;
}

// floor(n / d) for 0 ≤ n ≤ max_n by a multiplication and a shift: with
// m = ⌈2^s / d⌉ and max_n · d ≤ 2^s the error of n · m / 2^s stays below
// 1/d, too little to reach the next whole number. max_n < 2^31.
struct Divider {
    std::uint64_t m = 0;
    int s = 0;
    Divider(std::uint64_t d, std::uint64_t max_n) {
        while (max_n * d > (std::uint64_t{1} << s)) ++s;
        m = ((std::uint64_t{1} << s) + d - 1) / d;
    }
    int operator()(std::uint64_t n) const { return static_cast<int>((n * m) >> s); }
};

// The whole square root, rounded down. The floating-point root (exact to
// the last bit by IEEE 754) is only a guess, corrected by whole numbers, so
// the result is the same on every processor.
inline int ISqrt(std::int64_t v) {
    if (v <= 0) return 0;
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return static_cast<int>(r);
}

// A colour from a hue of 0 … 1535 (six sextants of 256), saturation and value 0 … 255.
// The sextant picks the channels from a table rather than a branch: the
// ripples' hues change sextant too often for the branch to be guessed.
inline Rgb Hsv(int hue, int sat, int val) {
    hue = ((hue % 1536) + 1536) % 1536;
    const auto f = static_cast<unsigned>(hue % 256), s = static_cast<unsigned>(sat), v = static_cast<unsigned>(val);
    const unsigned levels[4] = {
        v,
        v * (255 - s) / 255,                        // p
        v * (255 * 256 - s * f) / (255 * 256),      // q
        v * (255 * 256 - s * (256 - f)) / (255 * 256),  // t
    };
    // Which level each of r, g, b takes in each sextant.
    static constexpr std::uint8_t kPick[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const std::uint8_t* pick = kPick[hue / 256];
    return {static_cast<std::uint8_t>(levels[pick[0]]), static_cast<std::uint8_t>(levels[pick[1]]), static_cast<std::uint8_t>(levels[pick[2]])};
}

void FillRows(Canvas& c, int y0, int y1, auto colour_of_row) {
    for (int y = std::max(y0, 0); y < std::min(y1, H); ++y) {
        const Rgb colour = colour_of_row(y);
        for (int x = 0; x < W; ++x) c.Set(x, y, colour);
    }
}

using Tops = std::array<int, W>;

// Fills each column x from row top[x] down to row until[x] with the colours
// column(x, top[x], y0, y1, out) writes for rows y0 … y1 − 1 to out[0 …],
// and blends the top row's colour at half strength onto the pixel above,
// a softer edge.
void Ridge(Canvas& c, const Tops& top, const Tops& until, auto column) {
    Rgb colours[H + 1];
    for (int x = 0; x < W; ++x) {
        const int t = top[static_cast<std::size_t>(x)];
        const int y0 = std::max(t, 0), y1 = std::min(until[static_cast<std::size_t>(x)], H);
        const bool edge = t > 0 && t <= H;
        const int end = edge ? std::max(y1, y0 + 1) : y1;  // the edge wants row t even where the ridge is covered
        if (end > y0) column(x, t, y0, end, colours);
        for (int y = y0; y < y1; ++y) c.Set(x, y, colours[y - y0]);
        if (edge) c.Blend(x, t - 1, colours[0], 128);
    }
}

// A ridge's colours where each pixel's colour is colour_at(x, y, top).
auto PerPixel(auto colour_at) {
    return [colour_at](int x, int top, int y0, int y1, Rgb* out) {
        for (int y = y0; y < y1; ++y) out[y - y0] = colour_at(x, y, top);
    };
}

Tops TopsOf(auto top) {
    Tops t;
    for (int x = 0; x < W; ++x) t[static_cast<std::size_t>(x)] = top(x);
    return t;
}

// Noise2 along a line of `n` pixels from (x, y), each `step` pixels to the
// right (along_x) or down: out[i] = Noise2(x + i·step, y, …) or
// Noise2(x, y + i·step, …). Coordinates ≥ 0, `step` ≥ 1, `cell` 1 … kMaxCell.
// A lattice cell's corners are hashed once, not four per pixel; within a
// cell the value is linear in the moving fraction, so regrouping Noise2's
// sums gives the same whole numbers.
inline constexpr int kMaxCell = 256;
void NoiseLine(int x, int y, bool along_x, int step, int n, int cell, std::uint32_t seed, int* out);

// Several octaves of Noise2, the first `cell` wide, each half the last's
// cell and weight: 0 … 255, for the `n` pixels from (x, y) to the right.
void FractalRow(int x, int y, int n, int cell, int octaves, std::uint32_t seed, int* out);

// A disc with a soft edge `soft` pixels wide, blended over the canvas
// above row `y_end` (a later layer covers the rest).
void Disc(Canvas& c, int cx, int cy, int radius, Rgb colour, int soft = 1, int opacity = 255, int y_end = H);

// A soft glow around (cx, cy): strongest at the centre, gone at `radius`;
// drawn above row `y_end` only (a later layer covers the rest).
void Glow(Canvas& c, int cx, int cy, int radius, Rgb colour, int strength, int y_end = H);

// Where later ridges begin to cover each column: a ridge is drawn from its
// top down to the first row that one of `later` overwrites whole.
Tops CoveredFrom(std::span<const Tops> later);

// A filled triangle pointing up: apex (ax, ay), base from (ax − half, by) to (ax + half, by).
void Spire(Canvas& c, int ax, int ay, int half, int by, Rgb colour);

}  // namespace quill::paint
