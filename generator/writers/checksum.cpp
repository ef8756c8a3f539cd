#include "checksum.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILL_VECTOR_SUMS 1
#else
#define QUILL_VECTOR_SUMS 0
#endif

namespace quill {

namespace {

constexpr std::size_t kZlibPiece = std::size_t{1} << 30;

// zlib's crc32 or adler32 for any size: zlib takes a uInt at a time.
template <uLong (*kSum)(uLong, const Bytef*, uInt)>
std::uint32_t ZlibSum(std::uint32_t start, const unsigned char* p, std::size_t size) {
    uLong sum = start;
    for (std::size_t piece; size; p += piece, size -= piece) {
        piece = std::min(size, kZlibPiece);
        sum = kSum(sum, p, static_cast<uInt>(piece));
    }
    return static_cast<std::uint32_t>(sum);
}

#if QUILL_VECTOR_SUMS

#define QUILL_CARRYLESS __attribute__((target("pclmul,sse2")))

// x carried 128 bits on by (k's low, k's high) multiplications, added to y.
QUILL_CARRYLESS inline __m128i Fold(__m128i x, __m128i k, __m128i y) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), y);
}

// CRC-32 by folding: 64 bytes at a time are carried forward by carry-less
// multiplication with x^k mod P for the right k, then folded to 16 bytes and
// reduced to 32 bits (Barrett). Works on the inverted register, as the
// table method does; `size` is a multiple of 16, at least 64.
QUILL_CARRYLESS std::uint32_t FoldCrc(std::uint32_t crc, const unsigned char* p, std::size_t size) {
    // The bit-reflected constants: x^(4*128+32), x^(4*128-32) mod P (4 lanes
    // apart); x^(128+32), x^(128-32) mod P (one lane); x^64 mod P; P and
    // its Barrett quotient floor(x^64 / P).
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    auto load = [](const unsigned char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x1 = Fold(x1, k1k2, load(p));
        x2 = Fold(x2, k1k2, load(p + 16));
        x3 = Fold(x3, k1k2, load(p + 32));
        x4 = Fold(x4, k1k2, load(p + 48));
    }
    x1 = Fold(Fold(Fold(x1, k3k4, x2), k3k4, x3), k3k4, x4);
    for (; size >= 16; p += 16, size -= 16) x1 = Fold(x1, k3k4, load(p));

    // 128 bits to 64, then to 32.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i x2b = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10), low32);
    x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(x2b, poly, 0x00));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool HasCarrylessMultiply() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

// Adler-32 of whole 16-byte blocks: the byte sums and the weighted sums in
// 32-bit lanes, taken modulo 65521 every kBlocks blocks, before a lane can
// overflow.
std::uint32_t VectorAdler(std::uint32_t adler, const unsigned char* p, std::size_t blocks) {
    constexpr std::uint32_t kBase = 65521;
    constexpr std::size_t kBlocks = 5552 / 16;  // zlib's bound on bytes between reductions
    std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_low = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights_high = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    };
    while (blocks) {
        const std::size_t n = std::min(blocks, kBlocks);
        // byte_sum: the bytes so far; earlier_sums: byte_sum before each
        // block, added up; weighted: each byte times its distance from the
        // block's end.
        __m128i byte_sum = zero, earlier_sums = zero, weighted = zero;
        for (std::size_t i = 0; i < n; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            earlier_sums = _mm_add_epi32(earlier_sums, byte_sum);
            byte_sum = _mm_add_epi32(byte_sum, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weights_low));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights_high));
        }
        b += 16 * n * a + 16 * std::uint64_t{total(earlier_sums)} + total(weighted);
        a += total(byte_sum);
        a %= kBase;
        b %= kBase;
        blocks -= n;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

#endif

}  // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
#if QUILL_VECTOR_SUMS
    if (size >= 64 && HasCarrylessMultiply()) {
        const std::size_t whole = size & ~std::size_t{15};
        crc = ~FoldCrc(~crc, p, whole);
        p += whole;
        size -= whole;
    }
#endif
    return ZlibSum<crc32>(crc, p, size);
}

std::uint32_t Adler32Update(std::uint32_t adler, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
#if QUILL_VECTOR_SUMS
    if (size >= 64) {
        const std::size_t blocks = size / 16;
        adler = VectorAdler(adler, p, blocks);
        p += blocks * 16;
        size -= blocks * 16;
    }
#endif
    return ZlibSum<adler32>(adler, p, size);
}

}  // namespace quill
