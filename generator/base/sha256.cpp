#include "sha256.h"

#include <cstring>

namespace quill {

namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

constexpr std::size_t kBlockSize = 64;

// One 64-byte block into the eight state words.
void Compress(std::uint32_t* state, const unsigned char* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// The state words as the digest's bytes, big-endian.
void PutWords(const std::uint32_t* state, unsigned char* out) {
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<unsigned char>(state[i] >> (24 - 8 * k));
}

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      buffer_{} {}

void Sha256::Block(const unsigned char* block) { Compress(state_, block); }

void Sha256::Update(std::string_view bytes) {
    if (bytes.empty()) return;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    length_ += n;
    if (buffered_ > 0) {
        const std::size_t take = n < kBlockSize - buffered_ ? n : kBlockSize - buffered_;
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        n -= take;
        if (buffered_ < kBlockSize) return;
        Block(buffer_);
        buffered_ = 0;
    }
    for (; n >= kBlockSize; p += kBlockSize, n -= kBlockSize) Block(p);
    if (n > 0) std::memcpy(buffer_, p, n);
    buffered_ = n;
}

Sha256Digest Sha256::Final() {
    const std::uint64_t bits = length_ * 8;
    buffer_[buffered_++] = 0x80;
    if (buffered_ > kBlockSize - 8) {
        std::memset(buffer_ + buffered_, 0, kBlockSize - buffered_);
        Block(buffer_);
        buffered_ = 0;
    }
    std::memset(buffer_ + buffered_, 0, kBlockSize - 8 - buffered_);
    for (int i = 0; i < 8; ++i) buffer_[kBlockSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    Block(buffer_);
    Sha256Digest digest;
    PutWords(state_, digest.data());
    return digest;
}

namespace {

std::string_view View(const Sha256Digest& digest) {
    return std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// HMAC's two hashes with the key's pads already fed, so that a message costs
// only its own blocks: PBKDF2 repeats that for every round.
struct KeyedHashes {
    Sha256 inner, outer;
    std::uint32_t inner_state[8], outer_state[8];  // the same, as state words

    explicit KeyedHashes(std::string_view key) {
        unsigned char block[kBlockSize] = {};
        if (key.size() > kBlockSize) {
            Sha256 long_key;
            long_key.Update(key);
            const Sha256Digest digest = long_key.Final();
            std::memcpy(block, digest.data(), digest.size());
        } else if (!key.empty()) {
            std::memcpy(block, key.data(), key.size());
        }
        unsigned char pad[kBlockSize];
        for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ 0x36);
        inner.Update(std::string_view(reinterpret_cast<const char*>(pad), kBlockSize));
        inner.State(inner_state);
        for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ 0x5c);
        outer.Update(std::string_view(reinterpret_cast<const char*>(pad), kBlockSize));
        outer.State(outer_state);
    }

    Sha256Digest Of(std::string_view first, std::string_view second = {}) const {
        Sha256 in = inner;
        in.Update(first);
        in.Update(second);
        Sha256 out = outer;
        out.Update(View(in.Final()));
        return out.Final();
    }

    // The HMAC of a 32-byte message in place: one block for each hash, its
    // padding laid out once (the message after a pad block: 96 bytes, 768 bits).
    void Round(unsigned char* message) const {
        unsigned char block[kBlockSize] = {};
        std::memcpy(block, message, 32);
        block[32] = 0x80;
        block[62] = 0x03;  // 768 = 0x0300
        std::uint32_t state[8];
        std::memcpy(state, inner_state, sizeof state);
        Compress(state, block);
        PutWords(state, block);
        std::memcpy(state, outer_state, sizeof state);
        Compress(state, block);
        PutWords(state, message);
    }
};

}  // namespace

void Sha256::State(std::uint32_t* words) const { std::memcpy(words, state_, sizeof state_); }

Sha256Digest HmacSha256(std::string_view key, std::string_view message) { return KeyedHashes(key).Of(message); }

void Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t rounds, unsigned char* out,
                  std::size_t out_size) {
    const KeyedHashes prf(password);
    for (std::uint32_t block = 1; out_size > 0; ++block) {
        const char index[4] = {static_cast<char>(block >> 24), static_cast<char>(block >> 16),
                               static_cast<char>(block >> 8), static_cast<char>(block)};
        Sha256Digest u = prf.Of(salt, std::string_view(index, 4));
        Sha256Digest t = u;
        for (std::uint32_t r = 1; r < rounds; ++r) {
            prf.Round(u.data());
            for (std::size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
        }
        const std::size_t take = out_size < t.size() ? out_size : t.size();
        std::memcpy(out, t.data(), take);
        out += take;
        out_size -= take;
    }
}

}  // namespace quill
