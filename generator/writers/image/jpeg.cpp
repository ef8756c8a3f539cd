// Baseline JPEG, written to give exactly the bytes of stb_image_write's JPEG
// writer (which Quill used before, and which the tests keep as the reference),
// so that no picture changed: the same headers and tables, the same float
// operations in the same order (colour conversion, 2 x 2 averaging, the AAN
// DCT, quantisation), the same Huffman codes and bit stuffing. It is faster by
// converting whole rows into float planes, transforming four lanes at a time
// where SSE2 is there, and gathering bits in a 64-bit word and the file in a
// buffer of its own that goes to the sink in one piece.
#include "encoders.h"
#include "picture_memory.h"
#include "writers/kept_for_next.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

// Natural (row-major) position -> position in zig-zag order.
constexpr std::uint8_t kZigZag[64] = {0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42,
                                      3,  8,  12, 17, 25, 30, 41, 43, 9,  11, 18, 24, 31, 40, 44, 53,
                                      10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
                                      21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

// The standard quantisation tables, natural order.
constexpr int kLumaQuant[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChromaQuant[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The AAN DCT's output scale per frequency, times 2√2; written as products of
// float literals so that they round exactly as the reference's.
constexpr float kAanScale[8] = {1.0f * 2.828427125f,         1.387039845f * 2.828427125f,
                                1.306562965f * 2.828427125f, 1.175875602f * 2.828427125f,
                                1.0f * 2.828427125f,         0.785694958f * 2.828427125f,
                                0.541196100f * 2.828427125f, 0.275899379f * 2.828427125f};

// The standard Huffman tables as the DHT segment lists them: the number of
// codes of each length 1 … 16, then the symbols.
constexpr std::uint8_t kLumaDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kLumaDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kLumaAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::uint8_t kLumaAcSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr std::uint8_t kChromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kChromaDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kChromaAcCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::uint8_t kChromaAcSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Code and length of each symbol; a symbol the table lacks has length 0 and
// so writes nothing, as in the reference (a coefficient of magnitude 1024 or
// more, which eight-bit pixels hardly reach, would be such a symbol).
struct Huffman {
    std::uint16_t code[256] = {};
    std::uint8_t length[256] = {};
};

constexpr Huffman MakeHuffman(const std::uint8_t (&counts)[16], const std::uint8_t* symbols) {
    Huffman table;
    unsigned code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            table.code[symbols[k]] = static_cast<std::uint16_t>(code);
            table.length[symbols[k]] = static_cast<std::uint8_t>(length);
        }
        code <<= 1;
    }
    return table;
}

constexpr Huffman kLumaDc = MakeHuffman(kLumaDcCounts, kLumaDcSymbols);
constexpr Huffman kLumaAc = MakeHuffman(kLumaAcCounts, kLumaAcSymbols);
constexpr Huffman kChromaDc = MakeHuffman(kChromaDcCounts, kChromaDcSymbols);
constexpr Huffman kChromaAc = MakeHuffman(kChromaAcCounts, kChromaAcSymbols);

// Where the entropy-coded data stands: bits go into a 64-bit word and 32 at a
// time to `next`, each 0xFF byte followed by a 0x00 byte. Kept in a local
// copy while a block is coded, so that the compiler holds it in registers.
struct Bits {
    std::uint64_t word = 0;  // the last `count` bits are pending
    int count = 0;
    std::uint8_t* next = nullptr;

    // Appends `bits`, which fit in `length` (at most 32) bits, the highest first.
    void Put(std::uint32_t bits, int length) {
        word = (word << length) | bits;
        count += length;
        if (count >= 32) Spill();
    }
    void Stuffed(std::uint8_t byte) {
        *next++ = byte;
        if (byte == 0xFF) *next++ = 0;
    }
    void Spill() {
        count -= 32;
        const auto bits = static_cast<std::uint32_t>(word >> count);
        // A byte of 0xFF is a byte of ~bits that is zero.
        if (((~bits - 0x01010101u) & bits & 0x80808080u) == 0) {
            next[0] = static_cast<std::uint8_t>(bits >> 24);
            next[1] = static_cast<std::uint8_t>(bits >> 16);
            next[2] = static_cast<std::uint8_t>(bits >> 8);
            next[3] = static_cast<std::uint8_t>(bits);
            next += 4;
        } else {
            for (int shift = 24; shift >= 0; shift -= 8) Stuffed(static_cast<std::uint8_t>(bits >> shift));
        }
    }
};

// The file's bytes, gathered whole in `buffer` (grown as needed) and handed
// to the sink in one piece, which it can then keep without growing its own.
class BitWriter {
public:
    using Buffer = std::vector<std::uint8_t, PictureAllocator<std::uint8_t>>;
    BitWriter(ByteSink& sink, Buffer& buffer) : sink_(sink), buffer_(buffer) {
        if (buffer_.size() < kMargin * 8) buffer_.resize(kMargin * 8);
        bits.next = buffer_.data();
    }

    void Bytes(const void* data, std::size_t size) {
        std::memcpy(bits.next, data, size);
        bits.next += size;
    }
    void Byte(std::uint8_t value) { *bits.next++ = value; }

    // Fills the last byte with 1 bits, as the reference does before EOI.
    void Align() {
        if (const int pad = (8 - bits.count % 8) % 8) bits.Put((1u << pad) - 1, pad);
        while (bits.count > 0) {
            bits.count -= 8;
            bits.Stuffed(static_cast<std::uint8_t>(bits.word >> bits.count));
        }
    }

    // Makes room for the next unit of at most kMargin bytes.
    void Reserve() {
        const auto used = static_cast<std::size_t>(bits.next - buffer_.data());
        if (buffer_.size() - used >= kMargin) return;
        buffer_.resize(buffer_.size() * 2);
        bits.next = buffer_.data() + used;
    }
    void Finish() { sink_.Write(buffer_.data(), static_cast<std::size_t>(bits.next - buffer_.data())); }

    Bits bits;

private:
    // Room for one MCU: six blocks of 64 codes of at most 31 bits, each byte
    // possibly stuffed, or for the headers (623 bytes) and EOI.
    static constexpr std::size_t kMargin = 8192;

    ByteSink& sink_;
    Buffer& buffer_;
};


// Zig-zag position -> natural position.
constexpr std::array<std::uint8_t, 64> kNatural = [] {
    std::array<std::uint8_t, 64> natural{};
    for (int i = 0; i < 64; ++i) natural[kZigZag[i]] = static_cast<std::uint8_t>(i);
    return natural;
}();

// Huffman-codes one block's quantised coefficients (natural order; `nonzero`
// has a bit per zig-zag position, set where the coefficient is not zero)
// against the previous DC of its component; returns this block's DC.
int EncodeBlock(Bits& bits_at, const std::int16_t (&block)[64], std::uint64_t nonzero, int previous_dc,
                const Huffman& dc, const Huffman& ac) {
    Bits out = bits_at;
    const int diff = block[0] - previous_dc;
    if (diff == 0) {
        out.Put(dc.code[0], dc.length[0]);
    } else {
        const int size = std::bit_width(static_cast<unsigned>(diff < 0 ? -diff : diff));
        const auto bits = static_cast<unsigned>(diff < 0 ? diff - 1 : diff) & ((1u << size) - 1);
        out.Put((static_cast<unsigned>(dc.code[size]) << size) | bits, dc.length[size] + size);
    }
    nonzero &= ~std::uint64_t{1};
    int last = 0;
    while (nonzero != 0) {
        const int i = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        int run = i - last - 1;
        for (; run >= 16; run -= 16) out.Put(ac.code[0xF0], ac.length[0xF0]);
        const int value = block[kNatural[static_cast<std::size_t>(i)]];
        const int size = std::bit_width(static_cast<unsigned>(value < 0 ? -value : value));
        const auto bits = static_cast<unsigned>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
        const int symbol = (run << 4) + size;
        out.Put((static_cast<unsigned>(ac.code[symbol]) << size) | bits, ac.length[symbol] + size);
        last = i;
    }
    if (last != 63) out.Put(ac.code[0], ac.length[0]);
    bits_at = out;
    return block[0];
}

// The reference's one-dimensional AAN DCT, operation for operation, on a
// float or on four floats at once.
template <class T>
inline void Dct8(T& d0, T& d1, T& d2, T& d3, T& d4, T& d5, T& d6, T& d7) {
    T tmp0 = d0 + d7;
    T tmp7 = d0 - d7;
    T tmp1 = d1 + d6;
    T tmp6 = d1 - d6;
    T tmp2 = d2 + d5;
    T tmp5 = d2 - d5;
    T tmp3 = d3 + d4;
    T tmp4 = d3 - d4;

    T tmp10 = tmp0 + tmp3;  // even part
    T tmp13 = tmp0 - tmp3;
    T tmp11 = tmp1 + tmp2;
    T tmp12 = tmp1 - tmp2;
    d0 = tmp10 + tmp11;
    d4 = tmp10 - tmp11;
    T z1 = (tmp12 + tmp13) * 0.707106781f;
    d2 = tmp13 + z1;
    d6 = tmp13 - z1;

    tmp10 = tmp4 + tmp5;  // odd part
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    T z5 = (tmp10 - tmp12) * 0.382683433f;
    T z2 = tmp10 * 0.541196100f + z5;
    T z4 = tmp12 * 1.306562965f + z5;
    T z3 = tmp11 * 0.707106781f;
    T z11 = tmp7 + z3;
    T z13 = tmp7 - z3;
    d5 = z13 + z2;
    d3 = z13 - z2;
    d1 = z11 + z4;
    d7 = z11 - z4;
}

#if defined(__SSE2__)
struct F4 {
    __m128 v;
};
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, float c) { return {_mm_mul_ps(a.v, _mm_set1_ps(c))}; }

// Transposes the 8 x 8 floats held as m[row][half] (four columns a half).
inline void Transpose(F4 (&m)[8][2]) {
    _MM_TRANSPOSE4_PS(m[0][0].v, m[1][0].v, m[2][0].v, m[3][0].v);
    _MM_TRANSPOSE4_PS(m[4][1].v, m[5][1].v, m[6][1].v, m[7][1].v);
    _MM_TRANSPOSE4_PS(m[0][1].v, m[1][1].v, m[2][1].v, m[3][1].v);
    _MM_TRANSPOSE4_PS(m[4][0].v, m[5][0].v, m[6][0].v, m[7][0].v);
    for (int i = 0; i < 4; ++i) std::swap(m[i][1], m[i + 4][0]);
}
#endif

#if defined(__SSE2__)
// For byte j of a mask over natural positions, the same bits over zig-zag
// positions: moving bits through a table is cheaper than moving coefficients.
using ZigZagMasks = std::array<std::array<std::uint64_t, 256>, 8>;
constexpr ZigZagMasks kZigZagMasks = [] {
    ZigZagMasks masks{};
    for (std::size_t j = 0; j < 8; ++j)
        for (unsigned byte = 0; byte < 256; ++byte)
            for (std::size_t bit = 0; bit < 8; ++bit)
                if (byte >> bit & 1) masks[j][byte] |= std::uint64_t{1} << kZigZag[j * 8 + bit];
    return masks;
}();
#endif

// Transforms and quantises the 8 x 8 block at `block` (rows `stride` floats
// apart) with `scale` (natural order, the reciprocal quantisers and DCT
// scales) into `natural`. Returns a bit per zig-zag position, set where the
// coefficient is not zero.
std::uint64_t TransformBlock(const float* block, std::size_t stride, const float (&scale)[64],
                             std::int16_t (&natural)[64]) {
#if defined(__SSE2__)
    F4 m[8][2];
    for (int i = 0; i < 8; ++i) {
        m[i][0].v = _mm_loadu_ps(block + static_cast<std::size_t>(i) * stride);
        m[i][1].v = _mm_loadu_ps(block + static_cast<std::size_t>(i) * stride + 4);
    }
    // Rows first, as the reference: transposed, each lane is a row.
    Transpose(m);
    for (int h = 0; h < 2; ++h)
        Dct8(m[0][h], m[1][h], m[2][h], m[3][h], m[4][h], m[5][h], m[6][h], m[7][h]);
    Transpose(m);
    for (int h = 0; h < 2; ++h)
        Dct8(m[0][h], m[1][h], m[2][h], m[3][h], m[4][h], m[5][h], m[6][h], m[7][h]);
    // (int)(v < 0 ? v - 0.5f : v + 0.5f): add ½ with the sign of v, truncate.
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    __m128i rows[8];
    for (int i = 0; i < 8; ++i) {
        __m128i q[2];
        for (int h = 0; h < 2; ++h) {
            const __m128 v = _mm_mul_ps(m[i][h].v, _mm_loadu_ps(scale + i * 8 + h * 4));
            q[h] = _mm_cvttps_epi32(_mm_add_ps(v, _mm_or_ps(half, _mm_and_ps(v, sign))));
        }
        rows[i] = _mm_packs_epi32(q[0], q[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(natural + i * 8), rows[i]);
    }
    std::uint64_t nonzero = 0;
    for (std::size_t i = 0; i < 8; i += 2) {
        const __m128i zero = _mm_packs_epi16(_mm_cmpeq_epi16(rows[i], _mm_setzero_si128()),
                                             _mm_cmpeq_epi16(rows[i + 1], _mm_setzero_si128()));
        const auto set = ~static_cast<unsigned>(_mm_movemask_epi8(zero));
        nonzero |= kZigZagMasks[i][set & 0xFF] | kZigZagMasks[i + 1][set >> 8 & 0xFF];
    }
    return nonzero;
#else
    float d[64];
    for (int i = 0; i < 8; ++i) std::memcpy(d + i * 8, block + static_cast<std::size_t>(i) * stride, 8 * sizeof(float));
    for (int i = 0; i < 64; i += 8) Dct8(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5], d[i + 6], d[i + 7]);
    for (int i = 0; i < 8; ++i) Dct8(d[i], d[i + 8], d[i + 16], d[i + 24], d[i + 32], d[i + 40], d[i + 48], d[i + 56]);
    for (int i = 0; i < 64; ++i) {
        const float v = d[i] * scale[i];
        natural[i] = static_cast<std::int16_t>(static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f));
    }
    std::uint64_t nonzero = 0;
    for (int i = 0; i < 64; ++i) nonzero |= static_cast<std::uint64_t>(natural[i] != 0) << kZigZag[i];
    return nonzero;
#endif
}

// The floats of one or more picture rows, `stride` wide: the pixel columns,
// then the last one repeated, as the reference fills partial blocks.
struct Rows {
    float* values;
    std::size_t stride;
    float* Row(std::size_t row) const { return values + row * stride; }
};

// Working memory (float planes, the file's bytes), kept for the next
// picture: fresh memory costs a page fault per 4 KB at its first use, some
// 70 for a 1000 x 500 picture, a tenth of its encoding.
struct Scratch {
    std::vector<float, PictureAllocator<float>> planes;
    BitWriter::Buffer bytes;
};

// Converts the `width` pixels of `bgr` (a canvas row) to Y Cb Cr as the
// reference does, in float, each product and sum in its order, and repeats
// the last pixel's values up to `padded`.
void ConvertRow(const std::uint8_t* bgr, std::size_t width, std::size_t padded, float* y, float* cb, float* cr) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: bytes widened to floats, then each four
    // pixels' B G R B | G R B G | R B G R sorted into B, G and R.
    const auto to_float = [](__m128i bytes, __m128* out) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        out[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
        out[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
        out[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        out[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
    };
    const auto constant = [](float c) { return _mm_set1_ps(c); };
    for (; x + 16 <= width; x += 16) {
        __m128 f[12];
        for (std::size_t i = 0; i < 3; ++i)
            to_float(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x + 16 * i)), f + 4 * i);
        for (std::size_t group = 0; group < 4; ++group) {
            const __m128 v0 = f[3 * group], v1 = f[3 * group + 1], v2 = f[3 * group + 2];
            const __m128 b = _mm_shuffle_ps(v0, _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 1, 0, 2)), _MM_SHUFFLE(2, 0, 3, 0));
            const __m128 g = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 0, 1)),
                                            _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 2, 0, 3)), _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 r = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 1, 0, 2)),
                                            _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(0, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
            const std::size_t at = x + 4 * group;
            _mm_storeu_ps(y + at, _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(constant(+0.29900f), r),
                                                                   _mm_mul_ps(constant(0.58700f), g)),
                                                        _mm_mul_ps(constant(0.11400f), b)),
                                             constant(128.0f)));
            _mm_storeu_ps(cb + at, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(constant(-0.16874f), r),
                                                         _mm_mul_ps(constant(0.33126f), g)),
                                              _mm_mul_ps(constant(0.50000f), b)));
            _mm_storeu_ps(cr + at, _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(constant(+0.50000f), r),
                                                         _mm_mul_ps(constant(0.41869f), g)),
                                              _mm_mul_ps(constant(0.08131f), b)));
        }
    }
#endif
    for (; x < width; ++x) {
        const float b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
        y[x] = +0.29900f * r + 0.58700f * g + 0.11400f * b - 128;
        cb[x] = -0.16874f * r - 0.33126f * g + 0.50000f * b;
        cr[x] = +0.50000f * r - 0.41869f * g - 0.08131f * b;
    }
    std::fill(y + width, y + padded, y[width - 1]);
    std::fill(cb + width, cb + padded, cb[width - 1]);
    std::fill(cr + width, cr + padded, cr[width - 1]);
}

// Averages each 2 x 2 square of rows `top` and `bottom` (`padded` wide,
// even) into `out`: ((top left + top right) + bottom left + bottom right) / 4.
void Subsample(const float* top, const float* bottom, std::size_t padded, float* out) {
    std::size_t x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= padded; x += 8) {
        const __m128 t0 = _mm_loadu_ps(top + x), t1 = _mm_loadu_ps(top + x + 4);
        const __m128 b0 = _mm_loadu_ps(bottom + x), b1 = _mm_loadu_ps(bottom + x + 4);
        const __m128 tl = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 tr = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 bl = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 br = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(tl, tr), bl), br);
        _mm_storeu_ps(out + x / 2, _mm_mul_ps(sum, _mm_set1_ps(0.25f)));
    }
#endif
    for (; x < padded; x += 2) out[x / 2] = (top[x] + top[x + 1] + bottom[x] + bottom[x + 1]) * 0.25f;
}

struct Tables {
    std::uint8_t luma[64], chroma[64];           // zig-zag order, as DQT lists them
    float luma_scale[64], chroma_scale[64];      // natural order
    bool subsample;
};

Tables MakeTables(int quality) {
    Tables t{};
    quality = quality != 0 ? quality : 90;
    t.subsample = quality <= 90;
    quality = std::clamp(quality, 1, 100);
    const int factor = quality < 50 ? 5000 / quality : 200 - quality * 2;
    for (int i = 0; i < 64; ++i) {
        t.luma[kZigZag[i]] = static_cast<std::uint8_t>(std::clamp((kLumaQuant[i] * factor + 50) / 100, 1, 255));
        t.chroma[kZigZag[i]] = static_cast<std::uint8_t>(std::clamp((kChromaQuant[i] * factor + 50) / 100, 1, 255));
    }
    for (int row = 0, k = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col, ++k) {
            t.luma_scale[k] = 1 / (static_cast<float>(t.luma[kZigZag[k]]) * kAanScale[row] * kAanScale[col]);
            t.chroma_scale[k] = 1 / (static_cast<float>(t.chroma[kZigZag[k]]) * kAanScale[row] * kAanScale[col]);
        }
    }
    return t;
}

void WriteHeaders(BitWriter& out, const Tables& t, int width, int height) {
    static constexpr std::uint8_t kStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,
                                              0,    0,    1,    0,    1, 0,    0,   0xFF, 0xDB, 0, 0x84, 0};
    out.Bytes(kStart, sizeof kStart);
    out.Bytes(t.luma, 64);
    out.Byte(1);
    out.Bytes(t.chroma, 64);
    const auto high = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    const std::uint8_t frame[] = {0xFF, 0xC0, 0,    0x11, 8, high(height), low(height), high(width), low(width),
                                  3,    1,    static_cast<std::uint8_t>(t.subsample ? 0x22 : 0x11),
                                  0,    2,    0x11, 1,    3, 0x11,         1,           0xFF,        0xC4,
                                  0x01, 0xA2, 0};
    out.Bytes(frame, sizeof frame);
    out.Bytes(kLumaDcCounts, 16);
    out.Bytes(kLumaDcSymbols, sizeof kLumaDcSymbols);
    out.Byte(0x10);
    out.Bytes(kLumaAcCounts, 16);
    out.Bytes(kLumaAcSymbols, sizeof kLumaAcSymbols);
    out.Byte(1);
    out.Bytes(kChromaDcCounts, 16);
    out.Bytes(kChromaDcSymbols, sizeof kChromaDcSymbols);
    out.Byte(0x11);
    out.Bytes(kChromaAcCounts, 16);
    out.Bytes(kChromaAcSymbols, sizeof kChromaAcSymbols);
    static constexpr std::uint8_t kScan[] = {0xFF, 0xDA, 0, 0xC, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3F, 0};
    out.Bytes(kScan, sizeof kScan);
}

}  // namespace

void EncodeJpeg(const Canvas& canvas, ByteSink& out, int quality) {
    if (canvas.width <= 0 || canvas.height <= 0 || canvas.bytes.empty())
        throw std::runtime_error("A picture cannot be encoded as JPEG.");
    const Tables tables = MakeTables(quality);
    KeptForNext<Scratch> kept([] { return std::make_unique<Scratch>(); });
    Scratch& scratch = *kept;
    BitWriter writer(out, scratch.bytes);
    WriteHeaders(writer, tables, canvas.width, canvas.height);

    const auto width = static_cast<std::size_t>(canvas.width);
    const int mcu = tables.subsample ? 16 : 8;
    const std::size_t padded = (width + static_cast<std::size_t>(mcu) - 1) / mcu * mcu;
    const auto rows = static_cast<std::size_t>(mcu);
    // Luma; with subsampling, two rows of full chroma at a time and the
    // averaged planes, without, the full chroma planes.
    const std::size_t chroma_rows = tables.subsample ? 2 : rows;
    const std::size_t floats = padded * (rows + 2 * chroma_rows) + padded / 2 * rows;
    if (scratch.planes.size() < floats) scratch.planes.resize(floats);
    float* next = scratch.planes.data();
    const auto take = [&next](std::size_t stride, std::size_t count) {
        const Rows taken{next, stride};
        next += stride * count;
        return taken;
    };
    const Rows y = take(padded, rows);
    const Rows cb = take(padded, chroma_rows), cr = take(padded, chroma_rows);
    const Rows cb_half = take(padded / 2, rows / 2), cr_half = take(padded / 2, rows / 2);
    std::int16_t coefficients[64];
    int dc_y = 0, dc_cb = 0, dc_cr = 0;

    for (int top = 0; top < canvas.height; top += mcu) {
        for (std::size_t row = 0; row < rows; ++row) {
            // Rows below the picture repeat its last row.
            const int source = std::min(top + static_cast<int>(row), canvas.height - 1);
            const std::size_t chroma_row = tables.subsample ? row % 2 : row;
            ConvertRow(canvas.Row(source), width, padded, y.Row(row), cb.Row(chroma_row), cr.Row(chroma_row));
            if (tables.subsample && row % 2 == 1) {
                Subsample(cb.Row(0), cb.Row(1), padded, cb_half.Row(row / 2));
                Subsample(cr.Row(0), cr.Row(1), padded, cr_half.Row(row / 2));
            }
        }
        for (std::size_t x = 0; x < padded; x += rows) {
            const auto block = [&](const Rows& plane, std::size_t row, std::size_t column, const float (&scale)[64],
                                   int& dc, const Huffman& dc_table, const Huffman& ac_table) {
                const std::uint64_t nonzero = TransformBlock(plane.Row(row) + column, plane.stride, scale, coefficients);
                dc = EncodeBlock(writer.bits, coefficients, nonzero, dc, dc_table, ac_table);
            };
            if (tables.subsample) {
                block(y, 0, x, tables.luma_scale, dc_y, kLumaDc, kLumaAc);
                block(y, 0, x + 8, tables.luma_scale, dc_y, kLumaDc, kLumaAc);
                block(y, 8, x, tables.luma_scale, dc_y, kLumaDc, kLumaAc);
                block(y, 8, x + 8, tables.luma_scale, dc_y, kLumaDc, kLumaAc);
                block(cb_half, 0, x / 2, tables.chroma_scale, dc_cb, kChromaDc, kChromaAc);
                block(cr_half, 0, x / 2, tables.chroma_scale, dc_cr, kChromaDc, kChromaAc);
            } else {
                block(y, 0, x, tables.luma_scale, dc_y, kLumaDc, kLumaAc);
                block(cb, 0, x, tables.chroma_scale, dc_cb, kChromaDc, kChromaAc);
                block(cr, 0, x, tables.chroma_scale, dc_cr, kChromaDc, kChromaAc);
            }
            writer.Reserve();
        }
    }
    writer.Align();
    writer.Byte(0xFF);
    writer.Byte(0xD9);
    writer.Finish();
}

}  // namespace quill
