// SHA-256 (FIPS 180-4), HMAC-SHA-256 (RFC 2104) and PBKDF2-HMAC-SHA-256
// (RFC 8018): the hash that lets the task program check a typed phrase
// without carrying the phrase. Portable, small and without exceptions: the
// viewers build this file too, so generator and viewers hash alike.
//
//   Sha256         the hash, fed in pieces
//   HmacSha256     a keyed hash of one message
//   Pbkdf2Sha256   a key stretched from a password and a salt
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quill {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything fed so far; the object is spent afterwards.
    Sha256Digest Final();
    // The eight state words after the whole blocks fed so far.
    void State(std::uint32_t* words) const;

private:
    void Block(const unsigned char* block);

    std::uint32_t state_[8];
    unsigned char buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes fed
};

Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// PBKDF2 with HMAC-SHA-256 and `rounds` iterations (at least 1); `out`
// receives the first out_size bytes of the derived key (any length).
void Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t rounds, unsigned char* out,
                  std::size_t out_size);

}  // namespace quill
