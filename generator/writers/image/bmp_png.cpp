#include "encoders.h"

#include "deflate.h"
#include "picture_memory.h"
#include "writers/checksum.h"
#include "writers/kept_for_next.h"


#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

void Put32Big(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(ByteSink& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
    std::string head;
    Put32Big(head, static_cast<std::uint32_t>(size));
    head.append(type, 4);
    std::uint32_t crc = Crc32Update(0, type, 4);
    if (size) crc = Crc32Update(crc, data, size);
    std::string tail;
    Put32Big(tail, crc);
    out.Write(head);
    if (size) out.Write(data, size);
    out.Write(tail);
}

// The filtered byte's distance from zero, read as a signed value: libpng's
// measure of how well a row will compress.
int Magnitude(int filtered) {
    const int s = static_cast<std::int8_t>(static_cast<std::uint8_t>(filtered));
    return s < 0 ? -s : s;
}

int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

#if defined(__SSE2__)
// Sixteen bytes at a time, in the same integers as the loops after them.
__m128i Average(__m128i a, __m128i b) {
    // _mm_avg_epu8 rounds halves up, the filter down.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}
__m128i AbsDiff(__m128i x, __m128i y) { return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)); }
__m128i AtLeast(__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_max_epu8(x, y), x); }
__m128i Select(__m128i mask, __m128i x, __m128i y) { return _mm_or_si128(_mm_and_si128(mask, x), _mm_andnot_si128(mask, y)); }
// The Paeth predictor in bytes: |a + b - 2c| is pa + pb when a - c and b - c
// have one sign, else |pa - pb|; where pa + pb saturates at 255 it is still
// at least pa and pb, so every comparison comes out as in whole integers.
__m128i Paeth(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pa = AbsDiff(b, c), pb = AbsDiff(a, c);
    const __m128i one_sign = _mm_cmpeq_epi8(AtLeast(a, c), AtLeast(b, c));
    const __m128i pc = Select(one_sign, _mm_adds_epu8(pa, pb), AbsDiff(pa, pb));
    const __m128i take_a = _mm_cmpeq_epi8(_mm_or_si128(_mm_subs_epu8(pa, pb), _mm_subs_epu8(pa, pc)), zero);
    const __m128i take_b = _mm_cmpeq_epi8(_mm_subs_epu8(pb, pc), zero);
    return Select(take_a, a, Select(take_b, b, c));
}
// Adds the magnitudes of x - predicted (two sums of eight) to `sum`.
__m128i AddMagnitudes(__m128i sum, __m128i x, __m128i predicted) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r = _mm_sub_epi8(x, predicted);
    return _mm_add_epi64(sum, _mm_sad_epu8(_mm_min_epu8(r, _mm_sub_epi8(zero, r)), zero));
}
__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// Writes the filter type and the filtered bytes of one row into `dest`
// (1 + n bytes), with the filter whose output has the smallest sum of
// magnitudes (the first of equals). One pass sums all five filters, a
// second writes the winner's bytes. `prior` is the row above (zeros for the
// first row).
void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* dest) {
    constexpr std::size_t bpp = 3;
    std::uint32_t sums[5] = {};
    auto add = [&](std::size_t i, int a, int b, int c) {
        const int x = row[i];
        sums[0] += static_cast<std::uint32_t>(Magnitude(x));
        sums[1] += static_cast<std::uint32_t>(Magnitude(x - a));
        sums[2] += static_cast<std::uint32_t>(Magnitude(x - b));
        sums[3] += static_cast<std::uint32_t>(Magnitude(x - ((a + b) >> 1)));
        sums[4] += static_cast<std::uint32_t>(Magnitude(x - Paeth(a, b, c)));
    };
    const std::size_t head = std::min(bpp, n);
    for (std::size_t i = 0; i < head; ++i) add(i, 0, prior[i], 0);
    std::size_t i = bpp;
#if defined(__SSE2__)
    {
        __m128i acc[5];
        for (auto& a : acc) a = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i x = Load(row + i), a = Load(row + i - bpp), b = Load(prior + i), c = Load(prior + i - bpp);
            acc[0] = AddMagnitudes(acc[0], x, _mm_setzero_si128());
            acc[1] = AddMagnitudes(acc[1], x, a);
            acc[2] = AddMagnitudes(acc[2], x, b);
            acc[3] = AddMagnitudes(acc[3], x, Average(a, b));
            acc[4] = AddMagnitudes(acc[4], x, Paeth(a, b, c));
        }
        for (int k = 0; k < 5; ++k)
            sums[k] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(acc[k]) +
                                                  _mm_cvtsi128_si32(_mm_srli_si128(acc[k], 8)));
    }
#endif
    for (; i < n; ++i) add(i, row[i - bpp], prior[i], prior[i - bpp]);
    int best = 0;
    for (int type = 1; type < 5; ++type)
        if (sums[type] < sums[best]) best = type;

    dest[0] = static_cast<std::uint8_t>(best);
    std::uint8_t* out = dest + 1;
    auto left = [&](std::size_t k) -> int { return k >= bpp ? row[k - bpp] : 0; };
    // One loop per filter, so the compiler sees a plain loop each time.
    switch (best) {
        case 0: std::copy(row, row + n, out); break;
        case 1:
            for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<std::uint8_t>(row[k] - left(k));
            break;
        case 2:
            for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<std::uint8_t>(row[k] - prior[k]);
            break;
        case 3: {
            for (std::size_t k = 0; k < head; ++k) out[k] = static_cast<std::uint8_t>(row[k] - (prior[k] >> 1));
            std::size_t k = bpp;
#if defined(__SSE2__)
            for (; k + 16 <= n; k += 16)
                Store(out + k, _mm_sub_epi8(Load(row + k), Average(Load(row + k - bpp), Load(prior + k))));
#endif
            for (; k < n; ++k) out[k] = static_cast<std::uint8_t>(row[k] - ((row[k - bpp] + prior[k]) >> 1));
            break;
        }
        default: {
            for (std::size_t k = 0; k < head; ++k) out[k] = static_cast<std::uint8_t>(row[k] - prior[k]);
            std::size_t k = bpp;
#if defined(__SSE2__)
            for (; k + 16 <= n; k += 16)
                Store(out + k, _mm_sub_epi8(Load(row + k), Paeth(Load(row + k - bpp), Load(prior + k), Load(prior + k - bpp))));
#endif
            for (; k < n; ++k)
                out[k] = static_cast<std::uint8_t>(row[k] - Paeth(row[k - bpp], prior[k], prior[k - bpp]));
            break;
        }
    }
}

}  // namespace

void EncodeBmp(const Canvas& canvas, ByteSink& out) { out.Write(canvas.File()); }

void EncodePng(const Canvas& canvas, ByteSink& out) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.Write(kSignature, sizeof kSignature);

    std::string ihdr;
    Put32Big(ihdr, static_cast<std::uint32_t>(canvas.width));
    Put32Big(ihdr, static_cast<std::uint32_t>(canvas.height));
    ihdr += '\x08';  // bits per channel
    ihdr += '\x02';  // truecolour
    ihdr += '\x00';  // deflate
    ihdr += '\x00';  // adaptive filtering
    ihdr += '\x00';  // not interlaced
    PutChunk(out, "IHDR", reinterpret_cast<const unsigned char*>(ihdr.data()), ihdr.size());

    const std::size_t n = static_cast<std::size_t>(canvas.width) * 3;
    // The rows in PNG's order (R G B), this one and the one above (zeros
    // above the first).
    std::vector<std::uint8_t> rows(2 * n, 0);
    // Filtered rows repeat the byte or the pixel before them; repeats of the
    // row above, tried too, cost more in distance codes than they saved.
    // A deflater kept for the next picture: its 400 KB of buffers made afresh
    // for every picture came from the system each time, a page fault per 4 KB.
    KeptForNext<RowDeflater> kept([] { return std::make_unique<RowDeflater>(std::vector<std::size_t>{1, 3}); });
    RowDeflater& deflater = *kept;
    deflater.Reset();
    auto put_chunks = [&](std::size_t keep) {
        while (deflater.output().size() > keep) {
            const std::size_t size = std::min(deflater.output().size(), kPngChunkSize);
            PutChunk(out, "IDAT", deflater.output().data(), size);
            deflater.DropOutput(size);
        }
    };
    for (int y = 0; y < canvas.height; ++y) {
        std::uint8_t* row = rows.data() + (y & 1) * n;
        const std::uint8_t* prior = rows.data() + ((y + 1) & 1) * n;
        RgbRow(canvas, y, row);
        FilterRow(row, prior, n, deflater.Next(n + 1));
        put_chunks(kPngChunkSize - 1);  // whole chunks only, until the end
    }
    deflater.Finish();
    put_chunks(0);
    PutChunk(out, "IEND", nullptr, 0);
}

}  // namespace quill
