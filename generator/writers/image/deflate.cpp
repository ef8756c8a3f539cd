#include "deflate.h"

#include "writers/checksum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

constexpr std::size_t kHistory = 1 << 15;  // the farthest a repeat may look back
constexpr std::size_t kSlack = 8;          // 8-byte loads near the end stay in the buffer
constexpr std::size_t kMinMatch = 3, kMaxMatch = 258;
constexpr unsigned kLitLenCodes = 286, kDistCodes = 30, kLengthCodes = 19;
// A token is a literal or a match: bits 0-8 the byte of a literal, or 256 +
// the length - 3 of a match; bits 9-12 which of the distances a match
// repeats (kNoDistance for a literal). Each block sends a token as one
// code of its own tables, with no decoding of symbols on the way.
constexpr std::uint32_t kNoDistance = 15;
constexpr std::uint32_t kLiteral = kNoDistance << 9;
constexpr std::uint32_t kMatchItem = 256;

// Little-endian loads written out byte by byte: the compilers turn them into
// one load, and the result does not depend on the machine's byte order.
std::uint32_t Load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint64_t Load64(const std::uint8_t* p) { return Load32(p) | std::uint64_t{Load32(p + 4)} << 32; }

#if !defined(__SSE2__)
// 0x80 in each byte where `a` and `b` hold the same byte, 0 elsewhere.
std::uint64_t EqualBytes(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = a ^ b;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}
#endif

// Which of the bytes from `p` on start a repeat of at least three bytes at
// one of the distances: bit k for p[k], and how many bytes were looked at
// (the bits above are not known). Reads 16 bytes from `p` and before it.
struct Starts {
    std::uint32_t bits;
    std::size_t looked_at;
};
Starts RepeatStarts(const std::uint8_t* p, const std::vector<std::size_t>& distances) {
#if defined(__SSE2__)
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    std::uint32_t starts = 0;
    for (std::size_t d : distances) {
        const auto same = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - d)))));
        starts |= same & (same >> 1) & (same >> 2);
    }
    return {starts & 0x3FFF, 14};
#else
    const std::uint64_t here = Load64(p);
    std::uint64_t same_any = 0;
    for (std::size_t d : distances) {
        const std::uint64_t same = EqualBytes(here, Load64(p - d));
        same_any |= same & (same >> 8) & (same >> 16);
    }
    std::uint32_t starts = 0;  // one bit per byte
    for (unsigned k = 0; k < 6; ++k) starts |= static_cast<std::uint32_t>((same_any >> (8 * k + 7)) & 1) << k;
    return {starts, 6};
#endif
}

// Literal tokens for the 16 bytes from `p`, into `token`.
void PutLiterals(const std::uint8_t* p, std::uint32_t* token) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), literal = _mm_set1_epi32(static_cast<int>(kLiteral));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    auto* out = reinterpret_cast<__m128i*>(token);
    _mm_storeu_si128(out, _mm_or_si128(_mm_unpacklo_epi16(low, zero), literal));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_unpackhi_epi16(low, zero), literal));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_unpacklo_epi16(high, zero), literal));
    _mm_storeu_si128(out + 3, _mm_or_si128(_mm_unpackhi_epi16(high, zero), literal));
#else
    for (int k = 0; k < 16; ++k) token[k] = kLiteral | p[k];
#endif
}

// How far the bytes at `a` repeat those at `b`, knowing the first three do;
// at most `max_len`, reading no byte beyond it.
std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t max_len) {
    std::size_t len = kMinMatch;
    while (len + 8 <= max_len) {
        const std::uint64_t diff = Load64(a + len) ^ Load64(b + len);
        if (diff) return len + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
        len += 8;
    }
    while (len < max_len && a[len] == b[len]) ++len;
    return len;
}

// The deflate symbol, extra bits and base of a match length (indexed by
// length - 3) and of a distance code.
struct LengthCode {
    std::array<std::uint16_t, 256> symbol{};
    std::array<std::uint8_t, 256> extra{};
    std::array<std::uint16_t, 256> base{};
};
constexpr LengthCode MakeLengthCode() {
    LengthCode t;
    unsigned symbol = 257, base = 0;
    for (unsigned group = 0; group < 6; ++group) {  // 257-264 without extra bits, then 4 codes per extra bit
        const unsigned extra = group, codes = group == 0 ? 8 : 4;
        for (unsigned c = 0; c < codes; ++c, ++symbol, base += 1u << extra)
            for (unsigned k = 0; k < (1u << extra) && base + k < 255; ++k) {
                t.symbol[base + k] = static_cast<std::uint16_t>(symbol);
                t.extra[base + k] = static_cast<std::uint8_t>(extra);
                t.base[base + k] = static_cast<std::uint16_t>(base);
            }
    }
    t.symbol[255] = 285;  // length 258 has a code of its own
    t.extra[255] = 0;
    t.base[255] = 255;
    return t;
}
constexpr LengthCode kLength = MakeLengthCode();
// Extra bits of the length symbols 257-285.
constexpr std::uint8_t kExtraOfLengthSymbol[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Distance code of distance - 1: 0-3 plain, then two codes per power of two.
unsigned DistanceSymbol(std::uint32_t d1) {
    if (d1 < 4) return d1;
    const unsigned high = static_cast<unsigned>(std::bit_width(d1)) - 1;
    return 2 * high + ((d1 >> (high - 1)) & 1);
}
unsigned DistanceExtra(unsigned symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }
std::uint32_t DistanceBase(unsigned symbol) {
    return symbol < 4 ? symbol : (2u + (symbol & 1)) << DistanceExtra(symbol);
}

// Huffman code lengths of at most `limit` bits for `freq` (symbols of
// frequency 0 get 0); at least two symbols must have a frequency. When the
// tree is too deep the frequencies are halved (keeping their order) and
// the tree built again.
void HuffmanLengths(const std::uint32_t* freq, unsigned n, unsigned limit, std::uint8_t* lengths) {
    // Sorted by frequency, then symbol: keys of both in one number.
    static_assert(kDeflateBlock < (1u << 22), "frequencies fit in 23 bits");
    std::array<std::uint32_t, kLitLenCodes> key{}, weight{};
    std::array<std::uint16_t, kLitLenCodes> symbol{};
    unsigned m = 0;
    for (unsigned s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (freq[s]) key[m++] = freq[s] << 9 | s;
    }
    std::sort(key.begin(), key.begin() + m);
    for (unsigned i = 0; i < m; ++i) {
        symbol[i] = static_cast<std::uint16_t>(key[i] & 0x1FF);
        weight[i] = key[i] >> 9;
    }

    // Two queues: the sorted leaves, and the inner nodes, made in order of weight.
    std::array<std::uint32_t, kLitLenCodes> inner{};
    std::array<std::uint16_t, 2 * kLitLenCodes> parent{};
    std::array<std::uint8_t, 2 * kLitLenCodes> depth{};
    for (;;) {
        unsigned leaf = 0, next = 0;
        auto take = [&](unsigned made) -> unsigned {
            if (leaf < m && (next >= made || weight[leaf] <= inner[next])) return leaf++;
            return m + next++;
        };
        auto weight_of = [&](unsigned node) { return node < m ? weight[node] : inner[node - m]; };
        for (unsigned made = 0; made + 1 < m; ++made) {
            const unsigned a = take(made), b = take(made);
            inner[made] = weight_of(a) + weight_of(b);
            parent[a] = parent[b] = static_cast<std::uint16_t>(m + made);
        }
        const unsigned root = 2 * m - 2;
        depth[root] = 0;
        unsigned deepest = 0;
        for (unsigned node = root; node-- > 0;) {
            depth[node] = static_cast<std::uint8_t>(depth[parent[node]] + 1);
            if (node < m) deepest = std::max<unsigned>(deepest, depth[node]);
        }
        if (deepest <= limit) break;
        for (unsigned i = 0; i < m; ++i) weight[i] = (weight[i] >> 1) | 1;
    }
    for (unsigned i = 0; i < m; ++i) lengths[symbol[i]] = depth[i];
}

// Canonical codes for `lengths`, bit-reversed as deflate sends them.
void CanonicalCodes(const std::uint8_t* lengths, unsigned n, std::uint16_t* codes) {
    std::array<unsigned, 16> count{}, next{};
    for (unsigned s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    for (unsigned len = 1, code = 0; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    for (unsigned s = 0; s < n; ++s) {
        const unsigned len = lengths[s];
        if (!len) continue;
        unsigned code = next[len]++, reversed = 0;
        for (unsigned b = 0; b < len; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

// The fixed codes: their canonical codes come from all 288 lengths, the two
// symbols no block sends included, or the 9-bit codes would come out wrong.
struct FixedCodes {
    std::array<std::uint8_t, 288> lit{};
    std::array<std::uint16_t, 288> lit_code{};
    std::array<std::uint8_t, kDistCodes> dist{};
    FixedCodes() {
        for (unsigned s = 0; s < 288; ++s) lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        CanonicalCodes(lit.data(), 288, lit_code.data());
        dist.fill(5);
    }
};

// The code-length alphabet's symbols for the lengths of both trees, with
// runs of zeros (17, 18) and repeats of the previous length (16); each entry
// holds the symbol and, above bit 8, its extra bits.
void RunLengths(const std::uint8_t* lengths, unsigned n, std::vector<std::uint16_t>& out) {
    out.clear();
    auto put = [&](unsigned symbol, unsigned extra) { out.push_back(static_cast<std::uint16_t>(symbol | extra << 8)); };
    for (unsigned i = 0; i < n;) {
        const unsigned v = lengths[i];
        unsigned run = 1;
        while (i + run < n && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            for (; run >= 11; run -= std::min(run, 138u)) put(18, std::min(run, 138u) - 11);
            if (run >= 3) {
                put(17, run - 3);
                run = 0;
            }
        } else {
            put(v, 0);
            --run;
            for (; run >= 3; run -= std::min(run, 6u)) put(16, std::min(run, 6u) - 3);
        }
        for (; run > 0; --run) put(v, 0);
    }
}

constexpr unsigned kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
unsigned LengthExtraBits(unsigned symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

}  // namespace

RowDeflater::RowDeflater(std::vector<std::size_t> distances) : in_(kHistory + 2 * kDeflateBlock + kSlack) {
    for (std::size_t d : distances)
        if (d >= 1 && d <= kHistory && distances_.size() < kMaxDistances &&
            std::find(distances_.begin(), distances_.end(), d) == distances_.end())
            distances_.push_back(d);
    for (std::size_t d : distances_) farthest_ = std::max(farthest_, d);
    Reset();
}

void RowDeflater::Reset() {
    start_ = end_ = 0;
    adler_ = 1;
    bits_ = 0;
    bit_count_ = 0;
    finished_ = false;
    // 0x78: deflate with a 32 KB window; 0x01: no dictionary, fastest level, header check.
    out_.assign({0x78, 0x01});
}

std::uint8_t* RowDeflater::Next(std::size_t size) {
    if (finished_) throw std::logic_error("A finished deflate stream takes no more input.");
    while (end_ - start_ >= kDeflateBlock) CompressBlock(start_ + kDeflateBlock, false);
    if (end_ + size + kSlack > in_.size()) {
        // Keep the last 32 KB before the bytes still to compress, for repeats.
        const std::size_t drop = start_ > kHistory ? start_ - kHistory : 0;
        std::memmove(in_.data(), in_.data() + drop, end_ - drop);
        start_ -= drop;
        end_ -= drop;
        if (end_ + size + kSlack > in_.size()) in_.resize(end_ + size + kSlack);
    }
    std::uint8_t* room = in_.data() + end_;
    end_ += size;
    return room;
}

void RowDeflater::Write(const std::uint8_t* data, std::size_t size) {
    // In pieces of a block, so that a long input needs no buffer of its size.
    while (size) {
        const std::size_t piece = std::min(size, kDeflateBlock);
        std::memcpy(Next(piece), data, piece);
        data += piece;
        size -= piece;
    }
}

void RowDeflater::Finish() {
    if (finished_) return;
    while (end_ - start_ > kDeflateBlock) CompressBlock(start_ + kDeflateBlock, false);
    CompressBlock(end_, true);
    AlignToByte();
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(adler_ >> shift));
    finished_ = true;
}

void RowDeflater::DropOutput(std::size_t count) {
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(std::min(count, out_.size())));
}

void RowDeflater::PutBits(std::uint32_t bits, unsigned count) {
    bits_ |= std::uint64_t{bits} << bit_count_;
    bit_count_ += count;
    while (bit_count_ >= 8) {
        out_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bit_count_ -= 8;
    }
}

void RowDeflater::AlignToByte() {
    if (bit_count_) PutBits(0, 8 - bit_count_);
}

void RowDeflater::CompressBlock(std::size_t end, bool last) {
    const std::uint8_t* in = in_.data();
    const std::size_t begin = start_, size = end - begin;
    adler_ = Adler32Update(adler_, in + begin, size);

    // Greedy parse: at each byte the longest repeat at one of the distances.
    // Literals go out sixteen at a time, the ones after a repeat's start
    // overwritten; the room has that slack.
    std::array<std::uint32_t, kMaxDistances> slot_freq{};
    if (tokens_.size() < size + 16) tokens_.resize(size + 16);
    std::uint32_t* token = tokens_.data();
    for (std::size_t i = begin; i < end;) {
        if (i >= farthest_ && end - i >= 16) {
            // Most bytes of a filtered picture start no repeat: find the
            // first that does among the next few at once.
            const auto [starts, looked_at] = RepeatStarts(in + i, distances_);
            const std::size_t literals = starts ? static_cast<std::size_t>(std::countr_zero(starts)) : looked_at;
            PutLiterals(in + i, token);
            token += literals;
            i += literals;
            if (!starts) continue;
        }
        std::size_t best_len = 0, best_slot = 0;
        if (end - i >= kMinMatch) {
            const std::uint32_t here = Load32(in + i) & 0xFFFFFF;
            const std::size_t max_len = std::min(kMaxMatch, end - i);
            for (std::size_t slot = 0; slot < distances_.size(); ++slot) {
                const std::size_t d = distances_[slot];
                if (d > i || (Load32(in + i - d) & 0xFFFFFF) != here) continue;
                const std::size_t len = MatchLength(in + i, in + i - d, max_len);
                if (len > best_len) {
                    best_len = len;
                    best_slot = slot;
                    if (len == max_len) break;
                }
            }
        }
        if (best_len) {
            ++slot_freq[best_slot];
            *token++ = (kMatchItem + static_cast<std::uint32_t>(best_len - kMinMatch)) | static_cast<std::uint32_t>(best_slot) << 9;
            i += best_len;
        } else {
            *token++ = kLiteral | in[i];
            ++i;
        }
    }
    const std::uint32_t* const tokens_end = token;

    // Literal and match-length counts in a pass of their own, four tables
    // taking turns so that a run of one byte does not wait on its own counts;
    // then the symbols' frequencies and the extra bits they send.
    std::array<std::array<std::uint32_t, 2 * kMatchItem>, 4> counts{};
    const std::size_t token_count = static_cast<std::size_t>(tokens_end - tokens_.data());
    for (std::size_t k = 0; k < token_count; ++k) ++counts[k & 3][tokens_[k] & 0x1FF];
    std::array<std::uint32_t, kLitLenCodes> lit_freq{};
    std::array<std::uint32_t, kDistCodes> dist_freq{};
    std::uint64_t extra_bits = 0;
    for (unsigned item = 0; item < 2 * kMatchItem; ++item) {
        const std::uint32_t n = counts[0][item] + counts[1][item] + counts[2][item] + counts[3][item];
        if (item < kMatchItem) {
            lit_freq[item] = n;
        } else {
            lit_freq[kLength.symbol[item - kMatchItem]] += n;
            extra_bits += std::uint64_t{n} * kLength.extra[item - kMatchItem];
        }
    }
    for (std::size_t slot = 0; slot < distances_.size(); ++slot) {
        const unsigned ds = DistanceSymbol(static_cast<std::uint32_t>(distances_[slot] - 1));
        dist_freq[ds] += slot_freq[slot];
        extra_bits += std::uint64_t{slot_freq[slot]} * DistanceExtra(ds);
    }
    lit_freq[256] = 1;  // the end of the block

    // Codes of this block's own: at least two symbols in each tree, so that
    // every decoder takes the codes as complete.
    std::array<std::uint32_t, kLitLenCodes> lit_shape = lit_freq;
    std::array<std::uint32_t, kDistCodes> dist_shape = dist_freq;
    for (unsigned s = 0; std::count_if(lit_shape.begin(), lit_shape.end(), [](std::uint32_t f) { return f; }) < 2; ++s)
        lit_shape[s] |= 1;
    for (unsigned s = 0; std::count_if(dist_shape.begin(), dist_shape.end(), [](std::uint32_t f) { return f; }) < 2;
         ++s)
        dist_shape[s] |= 1;
    std::array<std::uint8_t, kLitLenCodes + kDistCodes> lengths{};
    std::uint8_t* lit_len = lengths.data();
    std::uint8_t* dist_len = lengths.data() + kLitLenCodes;
    HuffmanLengths(lit_shape.data(), kLitLenCodes, 15, lit_len);
    HuffmanLengths(dist_shape.data(), kDistCodes, 15, dist_len);
    unsigned hlit = kLitLenCodes, hdist = kDistCodes;
    while (hlit > 257 && !lit_len[hlit - 1]) --hlit;
    while (hdist > 1 && !dist_len[hdist - 1]) --hdist;
    std::array<std::uint8_t, kLitLenCodes + kDistCodes> sent{};
    std::copy(lit_len, lit_len + hlit, sent.begin());
    std::copy(dist_len, dist_len + hdist, sent.begin() + hlit);
    std::vector<std::uint16_t> runs;
    RunLengths(sent.data(), hlit + hdist, runs);
    std::array<std::uint32_t, kLengthCodes> cl_freq{};
    for (std::uint16_t r : runs) ++cl_freq[r & 0xFF];
    std::array<std::uint32_t, kLengthCodes> cl_shape = cl_freq;
    for (unsigned s = 0; std::count_if(cl_shape.begin(), cl_shape.end(), [](std::uint32_t f) { return f; }) < 2; ++s)
        cl_shape[s] |= 1;
    std::array<std::uint8_t, kLengthCodes> cl_len{};
    HuffmanLengths(cl_shape.data(), kLengthCodes, 7, cl_len.data());
    unsigned hclen = kLengthCodes;
    while (hclen > 4 && !cl_len[kLengthOrder[hclen - 1]]) --hclen;

    // Sizes in bits of the three ways to send the block.
    static const FixedCodes fixed;
    std::uint64_t dynamic_bits = 3 + 14 + 3 * hclen + extra_bits, fixed_bits = 3 + extra_bits;
    for (unsigned s = 0; s < kLengthCodes; ++s)
        dynamic_bits += std::uint64_t{cl_freq[s]} * (cl_len[s] + LengthExtraBits(s));
    for (unsigned s = 0; s < kLitLenCodes; ++s) {
        dynamic_bits += std::uint64_t{lit_freq[s]} * lit_len[s];
        fixed_bits += std::uint64_t{lit_freq[s]} * fixed.lit[s];
    }
    for (unsigned s = 0; s < kDistCodes; ++s) {
        dynamic_bits += std::uint64_t{dist_freq[s]} * dist_len[s];
        fixed_bits += std::uint64_t{dist_freq[s]} * fixed.dist[s];
    }
    const std::uint64_t stored_bits = 3 + (8 - (bit_count_ + 3) % 8) % 8 + 32 + 8 * std::uint64_t{size};

    PutBits(last ? 1 : 0, 1);
    if (stored_bits <= std::min(dynamic_bits, fixed_bits)) {
        PutBits(0, 2);
        AlignToByte();
        PutBits(static_cast<std::uint32_t>(size), 16);
        PutBits(static_cast<std::uint32_t>(~size & 0xFFFF), 16);
        out_.insert(out_.end(), in + begin, in + end);
        start_ = end;
        return;
    }
    std::array<std::uint16_t, kLitLenCodes> lit_code{};
    std::array<std::uint16_t, kDistCodes> dist_code{};
    if (fixed_bits <= dynamic_bits) {
        PutBits(1, 2);
        std::copy(fixed.lit.begin(), fixed.lit.begin() + kLitLenCodes, lit_len);
        std::copy(fixed.dist.begin(), fixed.dist.end(), dist_len);
        std::copy(fixed.lit_code.begin(), fixed.lit_code.begin() + kLitLenCodes, lit_code.begin());
    } else {
        PutBits(2, 2);
        PutBits(hlit - 257, 5);
        PutBits(hdist - 1, 5);
        PutBits(hclen - 4, 4);
        for (unsigned i = 0; i < hclen; ++i) PutBits(cl_len[kLengthOrder[i]], 3);
        std::array<std::uint16_t, kLengthCodes> cl_code{};
        CanonicalCodes(cl_len.data(), kLengthCodes, cl_code.data());
        for (std::uint16_t r : runs) {
            const unsigned s = r & 0xFF;
            PutBits(cl_code[s], cl_len[s]);
            PutBits(r >> 8, LengthExtraBits(s));
        }
        CanonicalCodes(lit_len, kLitLenCodes, lit_code.data());
    }
    CanonicalCodes(dist_len, kDistCodes, dist_code.data());

    // Each token's code as sent: a literal's, or a match length's with its
    // extra bits, and a distance's with its extra bits; the value in bits
    // 0-31 and its length in bits from bit 32.
    std::array<std::uint64_t, 2 * kMatchItem> item_entry;
    std::array<std::uint64_t, kNoDistance + 1> slot_entry{};
    for (unsigned b = 0; b < kMatchItem; ++b) item_entry[b] = lit_code[b] | std::uint64_t{lit_len[b]} << 32;
    for (unsigned l3 = 0; l3 < kMatchItem; ++l3) {
        const unsigned s = kLength.symbol[l3], extra = kLength.extra[l3];
        item_entry[kMatchItem + l3] = (lit_code[s] | std::uint64_t{l3 - kLength.base[l3]} << lit_len[s]) |
                                      std::uint64_t{lit_len[s] + extra} << 32;
    }
    for (std::size_t slot = 0; slot < distances_.size(); ++slot) {
        const auto d1 = static_cast<std::uint32_t>(distances_[slot] - 1);
        const unsigned ds = DistanceSymbol(d1);
        slot_entry[slot] = (dist_code[ds] | std::uint64_t{d1 - DistanceBase(ds)} << dist_len[ds]) |
                           std::uint64_t{dist_len[ds] + DistanceExtra(ds)} << 32;
    }

    // The tokens, one 8-byte store each and no branch: the bits go out
    // through a 64-bit buffer into room made for the worst case (the block
    // is at most as large as stored, plus the store's slack).
    std::size_t at = out_.size();
    out_.resize(at + static_cast<std::size_t>((std::min(dynamic_bits, fixed_bits) + 7) / 8) + 16);
    std::uint8_t* out = out_.data();
    std::uint64_t bits = bits_;
    unsigned count = bit_count_;
    auto put = [&](std::uint64_t value, unsigned n) {
        bits |= value << count;
        count += n;
        for (unsigned k = 0; k < 8; ++k) out[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
        at += count >> 3;
        bits >>= count & ~7u;
        count &= 7;
    };
    for (const std::uint32_t* t = tokens_.data(); t != tokens_end; ++t) {
        const std::uint64_t item = item_entry[*t & 0x1FF], slot = slot_entry[*t >> 9];
        const auto item_bits = static_cast<unsigned>(item >> 32);
        put((item & 0xFFFFFFFF) | (slot & 0xFFFFFFFF) << item_bits, item_bits + static_cast<unsigned>(slot >> 32));
    }
    put(lit_code[256], lit_len[256]);
    out_.resize(at);
    bits_ = bits;
    bit_count_ = count;
    PutBits(0, 0);  // whole bytes out of the bit buffer
    start_ = end;
}

}  // namespace quill
