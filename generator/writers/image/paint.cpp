#include "paint.h"

namespace quill::paint {

void NoiseLine(int x, int y, bool along_x, int step, int n, int cell, std::uint32_t seed, int* out) {
    int smooth[kMaxCell];
    for (int r = 0; r < cell; ++r) smooth[r] = Smooth(r * 256 / cell);
    const int fixed = along_x ? y : x;
    const int fc = fixed / cell, ft = smooth[fixed % cell];
    int pos = along_x ? x : y;
    int pc = pos / cell, pr = pos % cell;
    // The corner values at the moving coordinate's cell pc (near) and pc + 1
    // (far), each on both sides of the fixed line.
    auto v = [&](int p, int f) {
        const auto a = static_cast<std::uint32_t>(along_x ? p : f), b = static_cast<std::uint32_t>(along_x ? f : p);
        return static_cast<int>(Hash(a, b, seed) & 255);
    };
    int near0 = v(pc, fc), near1 = v(pc, fc + 1), far0 = v(pc + 1, fc), far1 = v(pc + 1, fc + 1);
    int base = 0, slope = 0;  // value = (base + slope · moving fraction) >> 16 within the cell
    auto enter = [&] {
        if (along_x) {
            // Noise2's top·256 + (bottom − top)·ty regrouped by tx.
            base = 256 * (near0 * (256 - ft) + near1 * ft);
            slope = (far0 - near0) * (256 - ft) + (far1 - near1) * ft;
        } else {
            const int top = near0 * 256 + (near1 - near0) * ft;
            const int bottom = far0 * 256 + (far1 - far0) * ft;
            base = top * 256;
            slope = bottom - top;
        }
    };
    enter();
    for (int i = 0; i < n;) {
        // The pixels up to the cell's end, in a loop without a branch.
        const int run = std::min(n - i, (cell - pr + step - 1) / step);
        for (int k = 0; k < run; ++k) out[i + k] = (base + slope * smooth[pr + k * step]) >> 16;  // never negative: the shift is Noise2's division
        i += run;
        pr += run * step;
        if (i < n) {
            int moved = 0;
            for (; pr >= cell; pr -= cell) ++moved;
            pc += moved;
            if (moved == 1) {
                near0 = far0;
                near1 = far1;
            } else {
                near0 = v(pc, fc);
                near1 = v(pc, fc + 1);
            }
            far0 = v(pc + 1, fc);
            far1 = v(pc + 1, fc + 1);
            enter();
        }
    }
}

void FractalRow(int x, int y, int n, int cell, int octaves, std::uint32_t seed, int* out) {
    int sum[W] = {}, noise[W];
    int weight = 0, amplitude = 256;
    for (int o = 0; o < octaves && cell >= 2; ++o, cell /= 2, amplitude /= 2) {
        NoiseLine(x, y, true, 1, n, cell, seed + static_cast<std::uint32_t>(o), noise);
        for (int i = 0; i < n; ++i) sum[i] += noise[i] * amplitude;
        weight += amplitude;
    }
    const Divider by_weight(static_cast<std::uint64_t>(weight), 255ull * static_cast<std::uint64_t>(weight));
    for (int i = 0; i < n; ++i) out[i] = by_weight(static_cast<std::uint64_t>(sum[i]));
}

void Disc(Canvas& c, int cx, int cy, int radius, Rgb colour, int soft, int opacity, int y_end) {
    const int reach = radius + soft;
    // With d the distance in 16ths of a pixel: d ≤ radius·16 gives the whole
    // colour and d ≥ (radius + soft)·16 none, so only the rim needs the root.
    const std::int64_t whole = ((static_cast<std::int64_t>(radius) * 16 + 1) * (radius * 16 + 1) - 1) / 256;  // dx² + dy² ≤ whole
    const std::int64_t some = static_cast<std::int64_t>(reach) * reach - 1;                                   // dx² + dy² ≤ some
    for (int y = std::max(cy - reach, 0); y <= std::min({cy + reach, H - 1, y_end - 1}); ++y) {
        const std::int64_t dy2 = static_cast<std::int64_t>(y - cy) * (y - cy);
        if (some < dy2) continue;
        auto rim = [&](int x0, int x1) {
            for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); ++x) {
                const int d = ISqrt(static_cast<std::int64_t>(x - cx) * (x - cx) * 256 + dy2 * 256);
                const int inside = std::clamp((radius * 16 - d) * 255 / (soft * 16) + 255, 0, 255);  // d is 16× pixels
                if (inside) c.Blend(x, y, colour, inside * opacity / 255);
            }
        };
        const int outer = ISqrt(some - dy2);
        if (whole < dy2) {
            rim(cx - outer, cx + outer);
            continue;
        }
        const int inner = ISqrt(whole - dy2);
        rim(cx - outer, cx - inner - 1);
        // Blending at 255 gives the colour itself whatever lies under it.
        for (int x = std::max(cx - inner, 0); x <= std::min(cx + inner, W - 1); ++x)
            if (opacity == 255)
                c.Set(x, y, colour);
            else
                c.Blend(x, y, colour, opacity);
        rim(cx + inner + 1, cx + outer);
    }
}

void Glow(Canvas& c, int cx, int cy, int radius, Rgb colour, int strength, int y_end) {
    const std::int64_t r2 = static_cast<std::int64_t>(radius) * radius;
    const Divider by_r2(static_cast<std::uint64_t>(r2), static_cast<std::uint64_t>(r2) * 256);
    for (int y = std::max(cy - radius, 0); y <= std::min({cy + radius, H - 1, y_end - 1}); ++y) {
        const std::int64_t dy2 = static_cast<std::int64_t>(y - cy) * (y - cy);
        if (dy2 >= r2) continue;
        const int half = ISqrt(r2 - 1 - dy2);  // dx² + dy² < r2
        for (int x = std::max(cx - half, 0); x <= std::min(cx + half, W - 1); ++x) {
            const std::int64_t d2 = static_cast<std::int64_t>(x - cx) * (x - cx) + dy2;
            const int t = by_r2(static_cast<std::uint64_t>((r2 - d2) * 256));  // 256 at the centre
            c.Blend(x, y, colour, t * t / 256 * strength / 256);
        }
    }
}

Tops CoveredFrom(std::span<const Tops> later) {
    Tops until;
    until.fill(H);
    for (const Tops& t : later)
        for (std::size_t x = 0; x < W; ++x) until[x] = std::min(until[x], std::max(t[x], 0));
    return until;
}

void Spire(Canvas& c, int ax, int ay, int half, int by, Rgb colour) {
    for (int y = std::max(ay, 0); y < std::min(by, H); ++y) {
        const int w = half * (y - ay) / std::max(by - ay, 1);
        for (int x = std::max(ax - w, 0); x <= std::min(ax + w, W - 1); ++x) c.Set(x, y, colour);
    }
}

}  // namespace quill::paint
