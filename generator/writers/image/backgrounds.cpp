#include "backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quill {

namespace {

constexpr int W = kBackgroundWidth;
constexpr int H = kBackgroundHeight;

// ---- Integer tools. Fractions are out of 256 ("t" values) unless said.

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 15);
}

// Sine of `angle`, a whole turn being 4096, as −4096 … 4096 (Bhaskara's
// rational approximation, within 0.2 %).
int Sin(int angle) {
    angle &= 4095;
    const bool negative = angle >= 2048;
    const std::int64_t x = angle & 2047;
    const std::int64_t p = x * (2048 - x);
    const auto v = static_cast<int>(16 * p * 4096 / (5LL * 2048 * 2048 - 4 * p));
    return negative ? -v : v;
}

int Smooth(int t) { return t * t * (3 * 256 - 2 * t) / 65536; }  // smoothstep on 0 … 256

Rgb Lerp(Rgb a, Rgb b, int t) {
    t = std::clamp(t, 0, 256);
    auto mix = [t](int u, int v) { return static_cast<std::uint8_t>(u + (v - u) * t / 256); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

struct Stop {
    int at;  // position, in whatever unit the caller measures
    Rgb colour;
};

// The colour at `v` along stops sorted by position, clamped at both ends.
Rgb Gradient(std::initializer_list<Stop> stops, int v) {
    const Stop* s = stops.begin();
    if (v <= s->at) return s->colour;
    for (; s + 1 != stops.end(); ++s)
        if (v < s[1].at) return Lerp(s->colour, s[1].colour, (v - s->at) * 256 / (s[1].at - s->at));
    return s->colour;
}

// Value noise: 0 … 255, smooth between lattice points `cell` pixels apart.
int Noise2(int x, int y, int cell, std::uint32_t seed) {
    const int cx = x / cell, cy = y / cell;
    const int tx = Smooth(x % cell * 256 / cell), ty = Smooth(y % cell * 256 / cell);
    auto v = [&](int i, int j) { return static_cast<int>(Hash(static_cast<std::uint32_t>(cx + i), static_cast<std::uint32_t>(cy + j), seed) & 255); };
    const int top = v(0, 0) * 256 + (v(1, 0) - v(0, 0)) * tx;
    const int bottom = v(0, 1) * 256 + (v(1, 1) - v(0, 1)) * tx;
    return (top * 256 + (bottom - top) * ty) / 65536;
}

// Several octaves of Noise2, the first `cell` wide: 0 … 255.
int Fractal2(int x, int y, int cell, int octaves, std::uint32_t seed) {
    int sum = 0, weight = 0, amplitude = 256;
    for (int o = 0; o < octaves && cell >= 2; ++o, cell /= 2, amplitude /= 2) {
        sum += Noise2(x, y, cell, seed + static_cast<std::uint32_t>(o)) * amplitude;
        weight += amplitude;
    }
    return sum / weight;
}

int Fractal1(int x, int cell, int octaves, std::uint32_t seed) { return Fractal2(x, 7, cell, octaves, seed); }

// The whole square root, rounded down. The floating-point root (exact to
// the last bit by IEEE 754) is only a guess, corrected by whole numbers, so
// the result is the same on every processor.
int ISqrt(std::int64_t v) {
    if (v <= 0) return 0;
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return static_cast<int>(r);
}

// A colour from a hue of 0 … 1535 (six sextants of 256), saturation and value 0 … 255.
Rgb Hsv(int hue, int sat, int val) {
    hue = ((hue % 1536) + 1536) % 1536;
    const int f = hue % 256;
    const int p = val * (255 - sat) / 255;
    const int q = val * (255 * 256 - sat * f) / (255 * 256);
    const int t = val * (255 * 256 - sat * (256 - f)) / (255 * 256);
    auto c = [](int a, int b, int d) { return Rgb{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(d)}; };
    switch (hue / 256) {
        case 0: return c(val, t, p);
        case 1: return c(q, val, p);
        case 2: return c(p, val, t);
        case 3: return c(p, q, val);
        case 4: return c(t, p, val);
        default: return c(val, p, q);
    }
}

void FillRows(Canvas& c, int y0, int y1, auto colour_of_row) {
    for (int y = std::max(y0, 0); y < std::min(y1, H); ++y) {
        const Rgb colour = colour_of_row(y);
        for (int x = 0; x < W; ++x) c.Set(x, y, colour);
    }
}

// A disc with a soft edge `soft` pixels wide, blended over the canvas.
void Disc(Canvas& c, int cx, int cy, int radius, Rgb colour, int soft = 1, int opacity = 255) {
    const int reach = radius + soft;
    for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, H - 1); ++y)
        for (int x = std::max(cx - reach, 0); x <= std::min(cx + reach, W - 1); ++x) {
            const int d = ISqrt(static_cast<std::int64_t>(x - cx) * (x - cx) * 256 + static_cast<std::int64_t>(y - cy) * (y - cy) * 256);
            const int inside = std::clamp((radius * 16 - d) * 255 / (soft * 16) + 255, 0, 255);  // d is 16× pixels
            if (inside) c.Blend(x, y, colour, inside * opacity / 255);
        }
}

// A soft glow around (cx, cy): strongest at the centre, gone at `radius`.
void Glow(Canvas& c, int cx, int cy, int radius, Rgb colour, int strength) {
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, H - 1); ++y)
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, W - 1); ++x) {
            const std::int64_t d2 = static_cast<std::int64_t>(x - cx) * (x - cx) + static_cast<std::int64_t>(y - cy) * (y - cy);
            const std::int64_t r2 = static_cast<std::int64_t>(radius) * radius;
            if (d2 >= r2) continue;
            const int t = static_cast<int>((r2 - d2) * 256 / r2);  // 256 at the centre
            c.Blend(x, y, colour, t * t / 256 * strength / 256);
        }
}

// Fills below the ridge `top(x)` down to the bottom with `colour_at(x, y, top)`.
void Ridge(Canvas& c, auto top, auto colour_at) {
    for (int x = 0; x < W; ++x) {
        const int t = top(x);
        for (int y = std::max(t, 0); y < H; ++y) c.Set(x, y, colour_at(x, y, t));
        if (t > 0 && t <= H) c.Blend(x, t - 1, colour_at(x, t, t), 128);  // a softer edge
    }
}

// A filled triangle pointing up: apex (ax, ay), base from (ax − half, by) to (ax + half, by).
void Spire(Canvas& c, int ax, int ay, int half, int by, Rgb colour) {
    for (int y = std::max(ay, 0); y < std::min(by, H); ++y) {
        const int w = half * (y - ay) / std::max(by - ay, 1);
        for (int x = std::max(ax - w, 0); x <= std::min(ax + w, W - 1); ++x) c.Set(x, y, colour);
    }
}

// ---- The pictures.

void SunsetSea(Canvas& c) {
    const int horizon = 300;
    FillRows(c, 0, horizon, [](int y) {
        return Gradient({{0, {44, 30, 96}}, {150, {170, 70, 130}}, {250, {250, 140, 90}}, {300, {255, 200, 120}}}, y);
    });
    Glow(c, 640, 285, 260, {255, 190, 110}, 200);
    Disc(c, 640, 285, 62, {255, 240, 190}, 3);
    FillRows(c, horizon, H, [](int y) { return Gradient({{300, {120, 60, 110}}, {500, {25, 20, 60}}}, y); });
    for (int y = horizon; y < H; ++y) {
        const int spread = 60 + (y - horizon) * 2;  // the sun's path widens towards us
        for (int x = 0; x < W; ++x) {
            const int n = Noise2(x, (y - horizon) * 6, 24 + (y - horizon) / 3, 11);
            int light = n > 150 ? (n - 150) * 2 : 0;
            light = light * std::max(0, spread - std::abs(x - 640)) / spread;
            if (light) c.Blend(x, y, {255, 210, 140}, std::min(light, 255));
        }
    }
}

void GreenHills(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {90, 150, 230}}, {300, {205, 232, 255}}}, y); });
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < W; ++x) {
            const int n = Fractal2(x + 300, y * 2, 128, 5, 21) - 130 + y / 3 - std::max(0, y - 150) * 3;  // thin out towards the hills
            if (n > 0) c.Blend(x, y, {255, 255, 255}, std::min(n * 5, 235));
        }
    Disc(c, 860, 70, 36, {255, 250, 210}, 2);
    const Rgb layers[][2] = {{{150, 200, 140}, {120, 175, 115}}, {{100, 175, 80}, {70, 140, 60}}, {{70, 150, 50}, {35, 100, 35}}};
    for (int i = 0; i < 3; ++i) {
        const int base = 250 + i * 70;
        Ridge(c, [&](int x) { return base - (Sin(x * (3 + i) + i * 900) * 40 + Sin(x * (7 - i) + 300) * 15) / 4096; },
              [&](int x, int y, int top) {
                  const int grass = Noise2(x, y * 3, 8, static_cast<std::uint32_t>(30 + i)) / 8;
                  Rgb col = Lerp(layers[i][0], layers[i][1], (y - top) * 2);
                  return Lerp(col, {20, 60, 20}, grass / 2);
              });
    }
}

void DawnMountains(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {120, 140, 210}}, {200, {240, 180, 190}}, {330, {255, 215, 170}}}, y); });
    Glow(c, 300, 300, 220, {255, 240, 200}, 180);
    const Rgb colours[] = {{190, 170, 210}, {140, 120, 180}, {90, 85, 150}, {50, 55, 105}};
    for (int i = 0; i < 4; ++i) {
        const int base = 150 + i * 75;
        const auto seed = static_cast<std::uint32_t>(40 + i);
        Ridge(c,
              [&](int x) {
                  const int n = Fractal1(x + i * 1000, 220 - i * 30, 6, seed);
                  return base + 140 - std::abs(n - 128) * 2 - n / 2;
              },
              [&](int, int y, int top) {
                  Rgb col = colours[i];
                  if (i < 2 && y - top < 12 && top < base + 40) col = Lerp({250, 245, 250}, col, (y - top) * 20);  // snow
                  return Lerp(col, colours[i == 3 ? 3 : i + 1], (y - top) / 2);
              });
    }
}

void NightAurora(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {5, 8, 30}}, {400, {25, 45, 90}}}, y); });
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t h = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 51);
            if (h % 700 == 0) c.Blend(x, y, {255, 255, 240}, 120 + static_cast<int>(h >> 25));
        }
    for (int x = 0; x < W; ++x) {
        const int centre = 170 + (Sin(x * 4 + 500) * 50 + Sin(x * 11) * 18) / 4096;
        const int flicker = Noise2(x * 4, 0, 40, 52);
        for (int y = std::max(centre - 150, 0); y < centre + 40; ++y) {
            const int d = y < centre ? (centre - y) * 256 / 150 : (y - centre) * 256 / 40;
            const int strength = (256 - d) * flicker / 256;
            if (strength <= 0) continue;
            const Rgb col = Lerp({90, 255, 170}, {170, 90, 230}, d);
            c.Blend(x, y, col, strength * 200 / 256);
        }
    }
    FillRows(c, 440, H, [](int) { return Rgb{8, 16, 22}; });
    for (int t = 0; t < 60; ++t) {
        const auto h = Hash(static_cast<std::uint32_t>(t), 0, 53);
        const int x = t * 17 + static_cast<int>(h % 15), height = 40 + static_cast<int>(h >> 8) % 70;
        Spire(c, x, 445 - height, height / 4, 445, {8, 16, 22});
    }
}

void DesertDunes(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {110, 170, 235}}, {230, {255, 225, 170}}}, y); });
    Glow(c, 200, 110, 140, {255, 255, 220}, 200);
    Disc(c, 200, 110, 28, {255, 255, 235}, 2);
    const Rgb sand[][2] = {{{245, 200, 140}, {220, 170, 110}}, {{235, 175, 105}, {200, 140, 80}}, {{220, 150, 80}, {170, 105, 55}}};
    for (int i = 0; i < 3; ++i) {
        const int base = 250 + i * 75;
        Ridge(c, [&](int x) { return base - (Sin(x * (2 + i) + i * 1200) * 45 + Sin(x * 5 + i * 333) * 12) / 4096; },
              [&](int x, int y, int top) {
                  const int slope = Sin(x * (2 + i) + i * 1200 + 1024);  // shade the lee side
                  Rgb col = Lerp(sand[i][0], sand[i][1], (y - top) * 3);
                  if (slope < 0) col = Lerp(col, {150, 90, 60}, -slope / 64);
                  const int ripple = Sin((y * 60 + x * 6) % 4096) > 3500 ? 18 : 0;
                  return Lerp(col, {255, 240, 200}, ripple);
              });
    }
}

void TropicalBeach(Canvas& c) {
    FillRows(c, 0, 230, [](int y) { return Gradient({{0, {60, 140, 230}}, {230, {180, 225, 250}}}, y); });
    for (int y = 40; y < 160; ++y)
        for (int x = 0; x < W; ++x) {
            const int n = Fractal2(x, y * 3, 160, 4, 61) - 150;
            if (n > 0) c.Blend(x, y, {255, 255, 255}, std::min(n * 6, 220));
        }
    FillRows(c, 230, H, [](int y) { return Gradient({{230, {30, 120, 180}}, {330, {40, 190, 200}}, {400, {110, 220, 210}}}, y); });
    for (int y = 232; y < 400; ++y)
        for (int x = 0; x < W; ++x) {
            const int n = Noise2(x, (y - 230) * 8, 20 + (y - 230) / 4, 62);
            if (n > 190) c.Blend(x, y, {230, 255, 255}, (n - 190) * 2);
        }
    Ridge(c, [](int x) { return 390 + (Sin(x * 5) * 14 + Sin(x * 13 + 700) * 5) / 4096; },
          [](int x, int y, int top) {
              if (y - top < 6) return Lerp({255, 255, 255}, {250, 240, 210}, (y - top) * 40);  // foam
              const int grain = static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 63) & 15);
              return Lerp({245, 225, 175}, {225, 195, 140}, (y - top) * 2 + grain);
          });
}

void RainbowStripes(Canvas& c) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int wave = Sin(x * 3 + y * 2) * 40 / 4096;
            const int hue = (x + y * 2 + wave) * 1536 / 700;
            const int band = Sin((x + y * 2 + wave) * 4096 / 90);  // soft bright and dark bands
            c.Set(x, y, Hsv(hue, 120 + band * 30 / 4096, 235 + band * 20 / 4096));
        }
}

void ColourBlobs(Canvas& c) {
    struct Blob {
        int x, y, r;
        Rgb colour;
    };
    const Blob blobs[] = {{120, 110, 330, {255, 90, 120}}, {480, 60, 300, {255, 200, 60}},  {850, 140, 340, {80, 200, 255}},
                          {300, 420, 320, {120, 230, 140}}, {700, 430, 330, {170, 110, 255}}, {980, 470, 260, {255, 140, 60}}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::int64_t r = 0, g = 0, b = 0, total = 1;
            for (const Blob& s : blobs) {
                const std::int64_t d2 = static_cast<std::int64_t>(x - s.x) * (x - s.x) + static_cast<std::int64_t>(y - s.y) * (y - s.y);
                const std::int64_t w = std::max<std::int64_t>(0, static_cast<std::int64_t>(s.r) * s.r - d2);
                const std::int64_t w2 = w / 64 * (w / 64) / 1024;  // sharper falloff
                r += s.colour.r * w2;
                g += s.colour.g * w2;
                b += s.colour.b * w2;
                total += w2;
            }
            if (total == 1) {
                c.Set(x, y, {250, 240, 230});
                continue;
            }
            c.Set(x, y, {static_cast<std::uint8_t>(r / total), static_cast<std::uint8_t>(g / total), static_cast<std::uint8_t>(b / total)});
        }
}

void FlowerMeadow(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {100, 170, 240}}, {240, {215, 238, 255}}}, y); });
    Disc(c, 150, 70, 40, {255, 250, 200}, 2);
    Ridge(c, [](int x) { return 230 + (Sin(x * 2 + 1000) * 25) / 4096; },
          [](int x, int y, int top) {
              const int n = Noise2(x, y * 2, 24, 81);
              return Lerp(Lerp({140, 200, 90}, {60, 140, 40}, (y - top)), {40, 100, 30}, n / 5);
          });
    const Rgb petals[] = {{230, 40, 60}, {255, 220, 40}, {255, 255, 255}, {250, 130, 190}, {160, 90, 220}, {255, 140, 40}};
    // Flowers grow towards us; small specks of strong colour are what JPEG
    // keeps worst, so even the far ones are a few pixels wide and soft.
    for (int i = 0; i < 200; ++i) {
        const auto h = Hash(static_cast<std::uint32_t>(i), 1, 82);
        const int y = 255 + static_cast<int>(Hash(static_cast<std::uint32_t>(i), 2, 82) % 245);
        const int x = static_cast<int>(h % 1000);
        const int r = 3 + (y - 240) / 30;
        Disc(c, x, y, r, petals[(h >> 12) % 6], 3);
        if (r >= 6) Disc(c, x, y, r / 3, {255, 210, 60}, 2);
    }
}

void AutumnForest(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {150, 195, 235}}, {300, {250, 225, 200}}}, y); });
    FillRows(c, 380, H, [](int y) { return Gradient({{380, {170, 110, 50}}, {500, {110, 65, 35}}}, y); });
    const Rgb leaves[] = {{235, 120, 30}, {215, 60, 40}, {250, 190, 40}, {190, 90, 30}, {160, 170, 50}};
    for (int row = 0; row < 3; ++row) {
        const int ground = 330 + row * 55, size = 30 + row * 18;
        const int fade = 110 - row * 55;  // rows further back are paler
        for (int t = 0; t < 30 - row * 7; ++t) {
            const auto h = Hash(static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(row), 91);
            const int x = t * (1000 / (30 - row * 7)) + static_cast<int>(h % 25);
            const int trunk = size * 2;
            FillRect(c, x - size / 8, ground - trunk, size / 4, trunk, Lerp({90, 55, 35}, {230, 215, 210}, fade));
            for (int k = 0; k < 5; ++k) {
                const auto g = Hash(static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(k), 92 + static_cast<std::uint32_t>(row));
                const int dx = static_cast<int>(g % static_cast<std::uint32_t>(size)) - size / 2;
                const int dy = static_cast<int>((g >> 10) % static_cast<std::uint32_t>(size)) - size / 2;
                Disc(c, x + dx, ground - trunk - size / 3 + dy, size * 2 / 3, Lerp(leaves[(g >> 20) % 5], {240, 225, 215}, fade), 2);
            }
        }
    }
    for (int i = 0; i < 220; ++i) {  // fallen leaves
        const auto h = Hash(static_cast<std::uint32_t>(i), 3, 93);
        Disc(c, static_cast<int>(h % 1000), 440 + static_cast<int>((h >> 10) % 60), 4 + static_cast<int>((h >> 20) % 3), leaves[(h >> 24) % 5], 2);
    }
}

void Ripples(Canvas& c) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int d1 = ISqrt(static_cast<std::int64_t>(x - 280) * (x - 280) + static_cast<std::int64_t>(y - 200) * (y - 200));
            const int d2 = ISqrt(static_cast<std::int64_t>(x - 760) * (x - 760) + static_cast<std::int64_t>(y - 330) * (y - 330));
            const int wave = Sin(d1 * 40) + Sin(d2 * 40);  // −8192 … 8192
            const int hue = 700 + (d1 - d2) * 2 + x / 2;
            c.Set(x, y, Hsv(hue, 110 + wave * 50 / 8192, 225 + wave * 25 / 8192));
        }
}

void Underwater(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {40, 190, 220}}, {250, {15, 110, 170}}, {500, {5, 45, 100}}}, y); });
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < W; ++x) {
            const int u = x + (y * 3) / 5;
            const int ray = Sin(u * 9) + Sin(u * 23 + 900) / 2;
            if (ray > 2500) c.Blend(x, y, {200, 250, 255}, (ray - 2500) * (420 - y) / 420 / 40);
        }
    Ridge(c, [](int x) { return 440 + Sin(x * 3) * 12 / 4096 + Fractal1(x, 40, 3, 101) / 12; },
          [](int x, int y, int) {
              const int grain = static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 102) & 7);
              return Lerp({200, 180, 120}, {150, 130, 90}, 40 + grain * 3);
          });
    for (int s = 0; s < 14; ++s) {  // seaweed
        const auto h = Hash(static_cast<std::uint32_t>(s), 0, 103);
        const int root = 30 + s * 70 + static_cast<int>(h % 40), height = 120 + static_cast<int>((h >> 8) % 160);
        for (int y = 460 - height; y < 462; ++y) {
            const int x = root + Sin(y * 30 + static_cast<int>(h)) * 12 / 4096;
            const int half = 3 + (y - (460 - height)) * 4 / height;
            for (int dx = -half - 1; dx <= half + 1; ++dx) {
                if (x + dx < 0 || x + dx >= W) continue;
                const int edge = std::abs(dx) > half ? 100 : std::abs(dx) == half ? 180 : 255;  // soft sides
                c.Blend(x + dx, y, Lerp({60, 160, 110}, {25, 95, 75}, (dx + half) * 128 / half), edge);
            }
        }
    }
    for (int b = 0; b < 45; ++b) {  // bubbles: a pale disc and a brighter spot
        const auto h = Hash(static_cast<std::uint32_t>(b), 1, 104);
        const int x = static_cast<int>(h % 1000), y = static_cast<int>((h >> 10) % 400), r = 3 + static_cast<int>((h >> 20) % 9);
        Disc(c, x, y, r, {220, 250, 255}, 2, 90);
        Disc(c, x - r / 3, y - r / 3, std::max(r / 4, 1), {255, 255, 255}, 1, 200);
    }
}

using Painter = void (*)(Canvas&);
struct Picture {
    const char* name;
    Painter paint;
};
constexpr Picture kPictures[kBackgroundCount] = {
    {"sunset sea", SunsetSea},       {"green hills", GreenHills},     {"dawn mountains", DawnMountains},
    {"night aurora", NightAurora},   {"desert dunes", DesertDunes},   {"tropical beach", TropicalBeach},
    {"rainbow stripes", RainbowStripes}, {"colour blobs", ColourBlobs}, {"flower meadow", FlowerMeadow},
    {"autumn forest", AutumnForest}, {"ripples", Ripples},            {"underwater", Underwater},
};

int Wrap(int number) { return ((number % kBackgroundCount) + kBackgroundCount) % kBackgroundCount; }

}  // namespace

Canvas DrawBackground(int number) {
    Canvas canvas(W, H);
    kPictures[Wrap(number)].paint(canvas);
    return canvas;
}

const char* BackgroundName(int number) { return kPictures[Wrap(number)].name; }

}  // namespace quill
