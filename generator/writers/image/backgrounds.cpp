#include "backgrounds.h"

#include "writers/image/paint.h"

#include <vector>

namespace quill {

namespace {

using namespace paint;

// ---- The pictures.

void SunsetSea(Canvas& c) {
    const int horizon = 300;
    FillRows(c, 0, horizon, [](int y) {
        return Gradient({{0, {44, 30, 96}}, {150, {170, 70, 130}}, {250, {250, 140, 90}}, {300, {255, 200, 120}}}, y);
    });
    Glow(c, 640, 285, 260, {255, 190, 110}, 200, horizon);
    Disc(c, 640, 285, 62, {255, 240, 190}, 3, 255, horizon);
    FillRows(c, horizon, H, [](int y) { return Gradient({{300, {120, 60, 110}}, {500, {25, 20, 60}}}, y); });
    int noise[W];
    for (int y = horizon; y < H; ++y) {
        const int spread = 60 + (y - horizon) * 2;  // the sun's path widens towards us
        const int x0 = std::max(640 - spread + 1, 0), x1 = std::min(640 + spread, W);
        NoiseLine(x0, (y - horizon) * 6, true, 1, x1 - x0, 24 + (y - horizon) / 3, 11, noise);
        for (int x = x0; x < x1; ++x) {
            const int n = noise[x - x0];
            int light = n > 150 ? (n - 150) * 2 : 0;
            light = light * std::max(0, spread - std::abs(x - 640)) / spread;
            if (light) c.Blend(x, y, {255, 210, 140}, std::min(light, 255));
        }
    }
}

void GreenHills(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {90, 150, 230}}, {300, {205, 232, 255}}}, y); });
    int cloud[W];
    for (int y = 0; y < 220; ++y) {
        const int lift = -130 + y / 3 - std::max(0, y - 150) * 3;  // thin out towards the hills
        if (255 + lift <= 0) continue;
        FractalRow(300, y * 2, W, 128, 5, 21, cloud);
        for (int x = 0; x < W; ++x) {
            const int n = cloud[x] + lift;
            if (n > 0) c.Blend(x, y, {255, 255, 255}, std::min(n * 5, 235));
        }
    }
    Disc(c, 860, 70, 36, {255, 250, 210}, 2);
    const Rgb layers[][2] = {{{150, 200, 140}, {120, 175, 115}}, {{100, 175, 80}, {70, 140, 60}}, {{70, 150, 50}, {35, 100, 35}}};
    Tops tops[3];
    for (int i = 0; i < 3; ++i) {
        const int base = 250 + i * 70;
        tops[i] = TopsOf([&](int x) { return base - (Sin(x * (3 + i) + i * 900) * 40 + Sin(x * (7 - i) + 300) * 15) / 4096; });
    }
    for (int i = 0; i < 3; ++i) {
        // The colour hangs on the depth below the top (constant from 128 on) and the grass, 0 … 15.
        Rgb shade[129][16];
        for (int d = 0; d <= 128; ++d)
            for (int g = 0; g < 16; ++g) shade[d][g] = Lerp(Lerp(layers[i][0], layers[i][1], d * 2), {20, 60, 20}, g);
        const auto seed = static_cast<std::uint32_t>(30 + i);
        Ridge(c, tops[i], CoveredFrom(std::span<const Tops>(tops).subspan(static_cast<std::size_t>(i) + 1)),
              [&](int x, int top, int y0, int y1, Rgb* out) {
                  int noise[H + 1];
                  NoiseLine(x, y0 * 3, false, 3, y1 - y0, 8, seed, noise);
                  for (int y = y0; y < y1; ++y) out[y - y0] = shade[std::min(y - top, 128)][noise[y - y0] / 8 / 2];
              });
    }
}

void DawnMountains(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {120, 140, 210}}, {200, {240, 180, 190}}, {330, {255, 215, 170}}}, y); });
    Glow(c, 300, 300, 220, {255, 240, 200}, 180);
    const Rgb colours[] = {{190, 170, 210}, {140, 120, 180}, {90, 85, 150}, {50, 55, 105}};
    Tops tops[4];
    for (int i = 0; i < 4; ++i) {
        const int base = 150 + i * 75;
        int n[W];
        FractalRow(i * 1000, 7, W, 220 - i * 30, 6, static_cast<std::uint32_t>(40 + i), n);
        tops[i] = TopsOf([&](int x) { return base + 140 - std::abs(n[x] - 128) * 2 - n[x] / 2; });
    }
    for (int i = 0; i < 4; ++i) {
        const int base = 150 + i * 75;
        // By depth below the top: the rock's colour, constant from 512 on, and under fresh snow.
        const Rgb next = colours[i == 3 ? 3 : i + 1];
        Rgb rock[513], snow[12];
        for (int d = 0; d <= 512; ++d) rock[d] = Lerp(colours[i], next, d / 2);
        for (int d = 0; d < 12; ++d) snow[d] = Lerp(Lerp({250, 245, 250}, colours[i], d * 20), next, d / 2);
        Ridge(c, tops[i], CoveredFrom(std::span<const Tops>(tops).subspan(static_cast<std::size_t>(i) + 1)),
              [&](int, int top, int y0, int y1, Rgb* out) {
                  const bool snowy = i < 2 && top < base + 40;
                  for (int y = y0; y < y1; ++y) out[y - y0] = snowy && y - top < 12 ? snow[y - top] : rock[std::min(y - top, 512)];
              });
    }
}

void NightAurora(Canvas& c) {
    FillRows(c, 0, 440, [](int y) { return Gradient({{0, {5, 8, 30}}, {400, {25, 45, 90}}}, y); });  // the ground covers the rest
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t h = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 51);
            if (h % 700 == 0) c.Blend(x, y, {255, 255, 240}, 120 + static_cast<int>(h >> 25));
        }
    Rgb band[257];  // the aurora's colour by distance from its centre line, 0 … 256
    for (int d = 0; d <= 256; ++d) band[d] = Lerp({90, 255, 170}, {170, 90, 230}, d);
    for (int x = 0; x < W; ++x) {
        const int centre = 170 + (Sin(x * 4 + 500) * 50 + Sin(x * 11) * 18) / 4096;
        const int flicker = Noise2(x * 4, 0, 40, 52);
        for (int y = std::max(centre - 150, 0); y < centre + 40; ++y) {
            const int d = y < centre ? (centre - y) * 256 / 150 : (y - centre) * 256 / 40;
            const int strength = (256 - d) * flicker / 256;
            if (strength <= 0) continue;
            c.Blend(x, y, band[d], strength * 200 / 256);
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
    Tops tops[3];
    for (int i = 0; i < 3; ++i)
        tops[i] = TopsOf([&](int x) { return 250 + i * 75 - (Sin(x * (2 + i) + i * 1200) * 45 + Sin(x * 5 + i * 333) * 12) / 4096; });
    for (int i = 0; i < 3; ++i) {
        // By the lee side's shade (0 … 64), the depth below the top (constant
        // from 86 on) and a ripple's light or not.
        std::vector<Rgb> sand_at(65 * 87 * 2);
        for (int shade = 0; shade <= 64; ++shade)
            for (int d = 0; d <= 86; ++d) {
                const Rgb col = Lerp(Lerp(sand[i][0], sand[i][1], d * 3), {150, 90, 60}, shade);
                sand_at[static_cast<std::size_t>((shade * 87 + d) * 2)] = col;
                sand_at[static_cast<std::size_t>((shade * 87 + d) * 2 + 1)] = Lerp(col, {255, 240, 200}, 18);
            }
        Ridge(c, tops[i], CoveredFrom(std::span<const Tops>(tops).subspan(static_cast<std::size_t>(i) + 1)),
              [&](int x, int top, int y0, int y1, Rgb* out) {
                  const int slope = Sin(x * (2 + i) + i * 1200 + 1024);  // shade the lee side
                  const Rgb* shaded = &sand_at[static_cast<std::size_t>((slope < 0 ? -slope / 64 : 0) * 87 * 2)];
                  for (int y = y0; y < y1; ++y) {
                      const bool ripple = Sin((y * 60 + x * 6) % 4096) > 3500;
                      out[y - y0] = shaded[std::min(y - top, 86) * 2 + (ripple ? 1 : 0)];
                  }
              });
    }
}

void TropicalBeach(Canvas& c) {
    FillRows(c, 0, 230, [](int y) { return Gradient({{0, {60, 140, 230}}, {230, {180, 225, 250}}}, y); });
    int noise[W];
    for (int y = 40; y < 160; ++y) {
        FractalRow(0, y * 3, W, 160, 4, 61, noise);
        for (int x = 0; x < W; ++x) {
            const int n = noise[x] - 150;
            if (n > 0) c.Blend(x, y, {255, 255, 255}, std::min(n * 6, 220));
        }
    }
    FillRows(c, 230, H, [](int y) { return Gradient({{230, {30, 120, 180}}, {330, {40, 190, 200}}, {400, {110, 220, 210}}}, y); });
    for (int y = 232; y < 400; ++y) {
        NoiseLine(0, (y - 230) * 8, true, 1, W, 20 + (y - 230) / 4, 62, noise);
        for (int x = 0; x < W; ++x) {
            const int n = noise[x];
            if (n > 190) c.Blend(x, y, {230, 255, 255}, (n - 190) * 2);
        }
    }
    Rgb foam[6], sand[257];  // by depth below the top; by twice the depth plus the grain
    for (int d = 0; d < 6; ++d) foam[d] = Lerp({255, 255, 255}, {250, 240, 210}, d * 40);
    for (int t = 0; t <= 256; ++t) sand[t] = Lerp({245, 225, 175}, {225, 195, 140}, t);
    Ridge(c, TopsOf([](int x) { return 390 + (Sin(x * 5) * 14 + Sin(x * 13 + 700) * 5) / 4096; }), CoveredFrom({}),
          PerPixel([&](int x, int y, int top) {
              if (y - top < 6) return foam[y - top];
              const int grain = static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 63) & 15);
              return sand[std::min((y - top) * 2 + grain, 256)];
          }));
}

void RainbowStripes(Canvas& c) {
    // A pixel's colour hangs on u = x + 2y + wave alone, −40 … 2037, and the
    // wave on (3x + 2y) mod 4096: both from tables.
    constexpr int kLow = -40, kHigh = W + 2 * H + 40;
    static_assert(kLow <= -40 && kHigh >= (W - 1) + 2 * (H - 1) + 40);
    std::vector<Rgb> colour(kHigh - kLow + 1);
    for (int u = kLow; u <= kHigh; ++u) {
        const int hue = u * 1536 / 700;
        const int band = Sin(u * 4096 / 90);  // soft bright and dark bands
        colour[static_cast<std::size_t>(u - kLow)] = Hsv(hue, 120 + band * 30 / 4096, 235 + band * 20 / 4096);
    }
    std::vector<int> wave(4096);
    for (int a = 0; a < 4096; ++a) wave[static_cast<std::size_t>(a)] = Sin(a) * 40 / 4096;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int u = x + y * 2 + wave[static_cast<std::size_t>((x * 3 + y * 2) & 4095)];
            c.Set(x, y, colour[static_cast<std::size_t>(u - kLow)]);
        }
}

void ColourBlobs(Canvas& c) {
    struct Blob {
        int x, y, r;
        Rgb colour;
    };
    const Blob blobs[] = {{120, 110, 330, {255, 90, 120}}, {480, 60, 300, {255, 200, 60}},  {850, 140, 340, {80, 200, 255}},
                          {300, 420, 320, {120, 230, 140}}, {700, 430, 330, {170, 110, 255}}, {980, 470, 260, {255, 140, 60}}};
    // Weights stay below 3200 per blob, so the sums fit in 32 bits. The three
    // divisions by a pixel's total weight are multiplications by 2^s / total
    // rounded up, from a table: exact while 255 · total² ≤ 2^s.
    int most = 1;
    for (const Blob& s : blobs) most += s.r * s.r / 64 * (s.r * s.r / 64) / 1024;
    int shift = 0;
    while (255ull * static_cast<std::uint64_t>(most) * static_cast<std::uint64_t>(most) > (std::uint64_t{1} << shift)) ++shift;
    std::vector<std::uint64_t> reciprocal(static_cast<std::size_t>(most) + 1);
    for (std::size_t total = 2; total < reciprocal.size(); ++total) reciprocal[total] = ((std::uint64_t{1} << shift) + total - 1) / total;
    int r[W], g[W], b[W], total[W];
    for (int y = 0; y < H; ++y) {
        std::fill(r, r + W, 0);
        std::fill(g, g + W, 0);
        std::fill(b, b + W, 0);
        std::fill(total, total + W, 1);
        for (const Blob& s : blobs) {
            // w = rest − dx² where positive, but w2 is 0 until w reaches 32 · 64.
            const int rest = s.r * s.r - (y - s.y) * (y - s.y);
            if (rest < 2048) continue;
            const int half = ISqrt(rest - 2048);
            for (int x = std::max(s.x - half, 0); x <= std::min(s.x + half, W - 1); ++x) {
                const int w = rest - (x - s.x) * (x - s.x);
                const int w2 = w / 64 * (w / 64) / 1024;  // sharper falloff
                r[x] += s.colour.r * w2;
                g[x] += s.colour.g * w2;
                b[x] += s.colour.b * w2;
                total[x] += w2;
            }
        }
        for (int x = 0; x < W; ++x) {
            if (total[x] == 1) {
                c.Set(x, y, {250, 240, 230});
                continue;
            }
            const std::uint64_t m = reciprocal[static_cast<std::size_t>(total[x])];
            auto share = [&](int sum) { return static_cast<std::uint8_t>((static_cast<std::uint64_t>(sum) * m) >> shift); };
            c.Set(x, y, {share(r[x]), share(g[x]), share(b[x])});
        }
    }
}

void FlowerMeadow(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {100, 170, 240}}, {240, {215, 238, 255}}}, y); });
    Disc(c, 150, 70, 40, {255, 250, 200}, 2);
    // The grass colour hangs on the depth below the top (constant from 256 on) and the noise / 5, 0 … 51.
    std::vector<Rgb> grass(257 * 52);
    for (int d = 0; d <= 256; ++d)
        for (int k = 0; k < 52; ++k) grass[static_cast<std::size_t>(d * 52 + k)] = Lerp(Lerp({140, 200, 90}, {60, 140, 40}, d), {40, 100, 30}, k);
    Ridge(c, TopsOf([](int x) { return 230 + (Sin(x * 2 + 1000) * 25) / 4096; }), CoveredFrom({}), [&](int x, int top, int y0, int y1, Rgb* out) {
        int noise[H + 1];
        NoiseLine(x, y0 * 2, false, 2, y1 - y0, 24, 81, noise);
        for (int y = y0; y < y1; ++y) out[y - y0] = grass[static_cast<std::size_t>(std::min(y - top, 256) * 52 + noise[y - y0] / 5)];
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
    FillRows(c, 0, 380, [](int y) { return Gradient({{0, {150, 195, 235}}, {300, {250, 225, 200}}}, y); });  // the ground covers the rest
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

// floor(√v) for the next pixel of a row from the last one's: a step of one
// pixel moves the distance by less than one, so the root moves by at most one.
int NextRoot(int root, std::int64_t v) {
    while (static_cast<std::int64_t>(root) * root > v) --root;
    while (static_cast<std::int64_t>(root + 1) * (root + 1) <= v) ++root;
    return root;
}

void Ripples(Canvas& c) {
    for (int y = 0; y < H; ++y) {
        const std::int64_t dy1 = static_cast<std::int64_t>(y - 200) * (y - 200), dy2 = static_cast<std::int64_t>(y - 330) * (y - 330);
        int d1 = ISqrt(280 * 280 + dy1), d2 = ISqrt(760 * 760 + dy2);
        for (int x = 0; x < W; ++x) {
            d1 = NextRoot(d1, static_cast<std::int64_t>(x - 280) * (x - 280) + dy1);
            d2 = NextRoot(d2, static_cast<std::int64_t>(x - 760) * (x - 760) + dy2);
            const int wave = Sin(d1 * 40) + Sin(d2 * 40);  // −8192 … 8192
            const int hue = 700 + (d1 - d2) * 2 + x / 2;
            c.Set(x, y, Hsv(hue, 110 + wave * 50 / 8192, 225 + wave * 25 / 8192));
        }
    }
}

void Underwater(Canvas& c) {
    FillRows(c, 0, H, [](int y) { return Gradient({{0, {40, 190, 220}}, {250, {15, 110, 170}}, {500, {5, 45, 100}}}, y); });
    // The rays hang on u = x + 3y/5 alone.
    constexpr int kRayRows = 420, kMaxU = (W - 1) + (kRayRows - 1) * 3 / 5;
    std::vector<int> rays(kMaxU + 1);
    for (int u = 0; u <= kMaxU; ++u) rays[static_cast<std::size_t>(u)] = Sin(u * 9) + Sin(u * 23 + 900) / 2;
    for (int y = 0; y < kRayRows; ++y)
        for (int x = 0; x < W; ++x) {
            const int ray = rays[static_cast<std::size_t>(x + (y * 3) / 5)];
            if (ray > 2500) c.Blend(x, y, {200, 250, 255}, (ray - 2500) * (420 - y) / 420 / 40);
        }
    int drift[W];
    FractalRow(0, 7, W, 40, 3, 101, drift);
    Rgb sand[8];
    for (int grain = 0; grain < 8; ++grain) sand[grain] = Lerp({200, 180, 120}, {150, 130, 90}, 40 + grain * 3);
    Ridge(c, TopsOf([&](int x) { return 440 + Sin(x * 3) * 12 / 4096 + drift[x] / 12; }), CoveredFrom({}), PerPixel([&](int x, int y, int) {
              return sand[Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 102) & 7];
          }));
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
