// Baseline JPEG in integer arithmetic only, giving exactly the bytes of the
// IJG library's encoder as libjpeg-turbo's cjpeg writes them with its integer
// DCT (-dct int): the same colour conversion, chroma averaging, edge
// padding, transform, quantisation, headers and standard Huffman codes.
// Whole numbers make every build (x87 or SSE, 32 or 64 bits) write the same
// bytes, and cjpeg is the reference the tests hold the bytes to. Bits are
// gathered in a 64-bit word and the file in a buffer of its own that goes to
// the sink in one piece.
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

// The integer DCT of the IJG library ("islow"): 13-bit constants, two more
// bits kept between the passes, output 8 times the true coefficients.
constexpr int kConstBits = 13, kPass1Bits = 2;
constexpr std::int32_t kFix0_298631336 = 2446, kFix0_390180644 = 3196, kFix0_541196100 = 4433,
                       kFix0_765366865 = 6270, kFix0_899976223 = 7373, kFix1_175875602 = 9633,
                       kFix1_501321110 = 12299, kFix1_847759065 = 15137, kFix1_961570560 = 16069,
                       kFix2_053119869 = 16819, kFix2_562915447 = 20995, kFix3_072711026 = 25172;

constexpr std::int32_t Descale(std::int32_t x, int n) { return (x + (std::int32_t{1} << (n - 1))) >> n; }

// One pass over eight values `step` apart: rows first (`last` false), then
// columns (`last` true), which drop the extra bits.
template <bool last>
inline void Dct8(std::int32_t* d, int step) {
    const std::int32_t tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const std::int32_t tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
    const std::int32_t tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const std::int32_t tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];
    constexpr int shift = last ? kConstBits + kPass1Bits : kConstBits - kPass1Bits;

    const std::int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;  // even part
    const std::int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    if constexpr (last) {
        d[0] = Descale(tmp10 + tmp11, kPass1Bits);
        d[4 * step] = Descale(tmp10 - tmp11, kPass1Bits);
    } else {
        d[0] = (tmp10 + tmp11) * (1 << kPass1Bits);
        d[4 * step] = (tmp10 - tmp11) * (1 << kPass1Bits);
    }
    const std::int32_t z1 = (tmp12 + tmp13) * kFix0_541196100;
    d[2 * step] = Descale(z1 + tmp13 * kFix0_765366865, shift);
    d[6 * step] = Descale(z1 - tmp12 * kFix1_847759065, shift);

    const std::int32_t z5 = (tmp4 + tmp6 + tmp5 + tmp7) * kFix1_175875602;  // odd part
    const std::int32_t o1 = (tmp4 + tmp7) * -kFix0_899976223, o2 = (tmp5 + tmp6) * -kFix2_562915447;
    const std::int32_t o3 = (tmp4 + tmp6) * -kFix1_961570560 + z5, o4 = (tmp5 + tmp7) * -kFix0_390180644 + z5;
    d[7 * step] = Descale(tmp4 * kFix0_298631336 + o1 + o3, shift);
    d[5 * step] = Descale(tmp5 * kFix2_053119869 + o2 + o4, shift);
    d[3 * step] = Descale(tmp6 * kFix3_072711026 + o2 + o3, shift);
    d[step] = Descale(tmp7 * kFix1_501321110 + o1 + o4, shift);
}

// Division of a transformed coefficient by its quantiser (times 8, the
// transform's scale) as libjpeg-turbo divides: a 16-bit reciprocal, a
// correction that rounds, a shift.
struct Divisor {
    std::uint32_t reciprocal = 1, correction = 0;
    int shift = 0;
};

Divisor MakeDivisor(unsigned divisor) {
    Divisor d;
    const int b = std::bit_width(divisor) - 1;
    d.shift = 16 + b;
    std::uint32_t q = (std::uint32_t{1} << d.shift) / divisor;
    const std::uint32_t r = (std::uint32_t{1} << d.shift) % divisor;
    d.correction = divisor / 2;
    if (r == 0) {  // a power of two
        q >>= 1;
        --d.shift;
    } else if (r <= divisor / 2) {
        ++d.correction;
    } else {
        ++q;
    }
    d.reciprocal = q;
    return d;
}

// Transforms and quantises the 8 x 8 samples at `block` (rows `stride`
// bytes apart) with `divisors` (natural order) into `natural`. Returns a bit
// per zig-zag position, set where the coefficient is not zero.
std::uint64_t TransformBlock(const std::uint8_t* block, std::size_t stride, const Divisor (&divisors)[64],
                             std::int16_t (&natural)[64]) {
    std::int32_t d[64];
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t* row = block + static_cast<std::size_t>(i) * stride;
        for (int j = 0; j < 8; ++j) d[i * 8 + j] = row[j] - 128;
    }
    for (int i = 0; i < 64; i += 8) Dct8<false>(d + i, 1);
    for (int i = 0; i < 8; ++i) Dct8<true>(d + i, 8);
    std::uint64_t nonzero = 0;
    for (int i = 0; i < 64; ++i) {
        const Divisor& q = divisors[i];
        const std::uint32_t magnitude = static_cast<std::uint32_t>(d[i] < 0 ? -d[i] : d[i]);
        // Below 2^15 times below 2^16 (eight-bit samples): 32 bits hold the product.
        const auto quotient = static_cast<std::int32_t>(((magnitude + q.correction) * q.reciprocal) >> q.shift);
        natural[i] = static_cast<std::int16_t>(d[i] < 0 ? -quotient : quotient);
        nonzero |= static_cast<std::uint64_t>(quotient != 0) << kZigZag[i];
    }
    return nonzero;
}

// Working memory (sample planes, the file's bytes), kept for the next
// picture: fresh memory costs a page fault per 4 KB at its first use.
struct Scratch {
    std::vector<std::uint8_t, PictureAllocator<std::uint8_t>> planes;
    BitWriter::Buffer bytes;
};

// Y Cb Cr of R G B in 16-bit fixed point, as the IJG library converts
// (Cb and Cr rounded with ½ less a little, so that 255 stays 255).
constexpr std::int32_t kYr = 19595, kYg = 38470, kYb = 7471, kCbr = 11059, kCbg = 21709, kHalf = 32768,
                       kCrg = 27439, kCrb = 5329;

// Converts the `width` pixels of `bgr` (a canvas row) to Y, Cb and Cr, and
// repeats the last pixel's values up to `padded`.
void ConvertRow(const std::uint8_t* bgr, std::size_t width, std::size_t padded, std::uint8_t* y,
                std::uint8_t* cb, std::uint8_t* cr) {
    constexpr std::int32_t chroma_base = (128 << 16) + kHalf - 1;
    for (std::size_t x = 0; x < width; ++x) {
        const std::int32_t b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
        y[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + kHalf) >> 16);
        cb[x] = static_cast<std::uint8_t>((-kCbr * r - kCbg * g + kHalf * b + chroma_base) >> 16);
        cr[x] = static_cast<std::uint8_t>((kHalf * r - kCrg * g - kCrb * b + chroma_base) >> 16);
    }
    std::fill(y + width, y + padded, y[width - 1]);
    std::fill(cb + width, cb + padded, cb[width - 1]);
    std::fill(cr + width, cr + padded, cr[width - 1]);
}

// Averages each 2 x 2 square of rows `top` and `bottom` (`padded` wide,
// even) into `out`, rounding alternately down and up from ½ as the IJG
// library does, so that no bias builds up.
void Subsample(const std::uint8_t* top, const std::uint8_t* bottom, std::size_t padded, std::uint8_t* out) {
    for (std::size_t x = 0; x < padded; x += 2) {
        const unsigned bias = (x / 2) % 2 == 0 ? 1 : 2;
        out[x / 2] = static_cast<std::uint8_t>((top[x] + top[x + 1] + bottom[x] + bottom[x + 1] + bias) >> 2);
    }
}

struct Tables {
    std::uint8_t luma[64], chroma[64];             // zig-zag order, as DQT lists them
    Divisor luma_divisor[64], chroma_divisor[64];  // natural order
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
    for (int k = 0; k < 64; ++k) {
        t.luma_divisor[k] = MakeDivisor(8u * t.luma[kZigZag[k]]);
        t.chroma_divisor[k] = MakeDivisor(8u * t.chroma[kZigZag[k]]);
    }
    return t;
}

// The headers as the IJG library writes them: JFIF, one DQT segment per
// table, the frame, one DHT segment per Huffman table, the scan.
void WriteHeaders(BitWriter& out, const Tables& t, int width, int height) {
    static constexpr std::uint8_t kStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0,
                                              1,    1,    0,    0,    1, 0,    1,   0,   0};
    out.Bytes(kStart, sizeof kStart);
    const auto quantisers = [&out](std::uint8_t id, const std::uint8_t (&table)[64]) {
        const std::uint8_t head[] = {0xFF, 0xDB, 0, 0x43, id};
        out.Bytes(head, sizeof head);
        out.Bytes(table, 64);
    };
    quantisers(0, t.luma);
    quantisers(1, t.chroma);
    const auto high = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    const std::uint8_t frame[] = {0xFF, 0xC0, 0,    0x11, 8, high(height), low(height), high(width), low(width),
                                  3,    1,    static_cast<std::uint8_t>(t.subsample ? 0x22 : 0x11),
                                  0,    2,    0x11, 1,    3, 0x11,         1};
    out.Bytes(frame, sizeof frame);
    const auto huffman = [&out](std::uint8_t id, const std::uint8_t (&counts)[16], const std::uint8_t* symbols,
                                std::size_t count) {
        const auto length = static_cast<int>(2 + 1 + 16 + count);
        const std::uint8_t head[] = {0xFF, 0xC4, static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length & 0xFF), id};
        out.Bytes(head, sizeof head);
        out.Bytes(counts, 16);
        out.Bytes(symbols, count);
    };
    huffman(0x00, kLumaDcCounts, kLumaDcSymbols, sizeof kLumaDcSymbols);
    huffman(0x10, kLumaAcCounts, kLumaAcSymbols, sizeof kLumaAcSymbols);
    huffman(0x01, kChromaDcCounts, kChromaDcSymbols, sizeof kChromaDcSymbols);
    huffman(0x11, kChromaAcCounts, kChromaAcSymbols, sizeof kChromaAcSymbols);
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
    // Luma blocks past the picture's last block column or row (with 4:2:0,
    // the second of an MCU's two) are not transformed: they carry the DC of
    // the block coded before them and nothing else, as the IJG library makes them.
    const int luma_columns = (canvas.width + 7) / 8, luma_rows = (canvas.height + 7) / 8;
    // With subsampling, chroma rows below the picture repeat its last chroma
    // row (the average of its last two pixel rows), not the last pixel row.
    const int chroma_height = (canvas.height + 1) / 2;
    // Luma; with subsampling, two rows of full chroma at a time and the
    // averaged planes, without, the full chroma planes.
    const std::size_t chroma_rows = tables.subsample ? 2 : rows;
    const std::size_t bytes = padded * (rows + 2 * chroma_rows) + padded / 2 * rows;
    if (scratch.planes.size() < bytes) scratch.planes.resize(bytes);
    std::uint8_t* next = scratch.planes.data();
    struct Plane {
        std::uint8_t* values;
        std::size_t stride;
        std::uint8_t* Row(std::size_t row) const { return values + row * stride; }
    };
    const auto take = [&next](std::size_t stride, std::size_t count) {
        const Plane taken{next, stride};
        next += stride * count;
        return taken;
    };
    const Plane y = take(padded, rows);
    const Plane cb = take(padded, chroma_rows), cr = take(padded, chroma_rows);
    const Plane cb_half = take(padded / 2, rows / 2), cr_half = take(padded / 2, rows / 2);
    std::int16_t coefficients[64];
    int dc_y = 0, dc_cb = 0, dc_cr = 0;

    for (int top = 0; top < canvas.height; top += mcu) {
        for (std::size_t row = 0; row < rows; ++row) {
            // Rows below the picture repeat its last row.
            const int source = std::min(top + static_cast<int>(row), canvas.height - 1);
            const std::size_t chroma_row = tables.subsample ? row % 2 : row;
            ConvertRow(canvas.Row(source), width, padded, y.Row(row), cb.Row(chroma_row), cr.Row(chroma_row));
            if (tables.subsample && row % 2 == 1) {
                const std::size_t half_row = row / 2;
                if (top / 2 + static_cast<int>(half_row) < chroma_height) {
                    Subsample(cb.Row(0), cb.Row(1), padded, cb_half.Row(half_row));
                    Subsample(cr.Row(0), cr.Row(1), padded, cr_half.Row(half_row));
                } else {
                    std::memcpy(cb_half.Row(half_row), cb_half.Row(half_row - 1), padded / 2);
                    std::memcpy(cr_half.Row(half_row), cr_half.Row(half_row - 1), padded / 2);
                }
            }
        }
        for (std::size_t x = 0; x < padded; x += rows) {
            const auto block = [&](const Plane& plane, std::size_t row, std::size_t column,
                                   const Divisor (&divisors)[64], int& dc, const Huffman& dc_table,
                                   const Huffman& ac_table) {
                const std::uint64_t nonzero = TransformBlock(plane.Row(row) + column, plane.stride, divisors, coefficients);
                dc = EncodeBlock(writer.bits, coefficients, nonzero, dc, dc_table, ac_table);
            };
            const auto luma = [&](std::size_t row, std::size_t column) {
                const bool inside = static_cast<int>(column / 8) < luma_columns &&
                                    (top + static_cast<int>(row)) / 8 < luma_rows;
                if (inside) {
                    block(y, row, column, tables.luma_divisor, dc_y, kLumaDc, kLumaAc);
                } else {
                    std::memset(coefficients, 0, sizeof coefficients);
                    coefficients[0] = static_cast<std::int16_t>(dc_y);
                    dc_y = EncodeBlock(writer.bits, coefficients, 0, dc_y, kLumaDc, kLumaAc);
                }
            };
            if (tables.subsample) {
                luma(0, x);
                luma(0, x + 8);
                luma(8, x);
                luma(8, x + 8);
                block(cb_half, 0, x / 2, tables.chroma_divisor, dc_cb, kChromaDc, kChromaAc);
                block(cr_half, 0, x / 2, tables.chroma_divisor, dc_cr, kChromaDc, kChromaAc);
            } else {
                block(y, 0, x, tables.luma_divisor, dc_y, kLumaDc, kLumaAc);
                block(cb, 0, x, tables.chroma_divisor, dc_cb, kChromaDc, kChromaAc);
                block(cr, 0, x, tables.chroma_divisor, dc_cr, kChromaDc, kChromaAc);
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
