// The two checksums the file formats ask for, with the values zlib gives:
//   Crc32Update     CRC-32 (zip entries, PNG chunks, gzip, the exercise record)
//   Adler32Update   Adler-32 (the end of a zlib stream)
// A run sums some 60 MB (every bitmap and picture it keeps, every PNG it
// compresses); zlib's portable loops were a twentieth of its time. Where the
// processor has the instructions (checked at run time for carry-less
// multiplication, which older school PCs lack) whole blocks are summed in
// vector registers; elsewhere zlib sums them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

// The CRC-32 of `size` bytes at `data`, continued from `crc` (0 to start):
// zlib's crc32(crc, data, size) for any size.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

// The Adler-32 of `size` bytes at `data`, continued from `adler` (1 to
// start): zlib's adler32(adler, data, size) for any size.
std::uint32_t Adler32Update(std::uint32_t adler, const void* data, std::size_t size);

}  // namespace quill
