// A zlib stream (deflate inside the zlib wrapper) made for filtered PNG
// rows: it looks for repeats only at a few distances the caller names (for
// pictures the previous byte and the previous pixel), greedily taking the
// longest, which finds the runs of filtered rows at a fraction of a general
// compressor's cost. Each block of kDeflateBlock input bytes gets its own
// Huffman codes, or the fixed codes, or is stored as it is, whichever is
// smallest. The output depends on the input and the distances alone (not on
// how the input is handed over): integers only, the same bytes on every
// platform, with or without SSE2.
#pragma once

#include "writers/image/picture_memory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

// The most a stored block holds; blocks half as long gave 0.5% fewer bytes
// for 5% more time.
inline constexpr std::size_t kDeflateBlock = 65535;
// The most distances a deflater looks at.
inline constexpr std::size_t kMaxDistances = 8;

class RowDeflater {
public:
    // `distances`: the distances (1 … 32768) at which repeats are looked
    // for, best first when two repeats are as long; others, and any after
    // the first kMaxDistances, are dropped.
    explicit RowDeflater(std::vector<std::size_t> distances);

    // Starts a new stream with the same distances, whatever the state of
    // this one, keeping the buffers: a deflater kept for the next picture
    // needs no fresh memory, which costs a page fault per 4 KB.
    void Reset();

    // Takes `size` bytes of input. Blocks that are complete are compressed
    // into output() as input arrives.
    void Write(const std::uint8_t* data, std::size_t size);
    // Room for the next `size` bytes of input, to be filled by the caller
    // before any other call: the same as Write without a copy.
    std::uint8_t* Next(std::size_t size);
    // Compresses what is left, ends the stream and appends the checksum;
    // output() then holds the rest of the stream. Nothing may follow.
    void Finish();

    // The compressed bytes made so far and not yet dropped.
    using Bytes = std::vector<std::uint8_t, PictureAllocator<std::uint8_t>>;
    const Bytes& output() const { return out_; }
    // Drops the first `count` bytes of output() (at most its size).
    void DropOutput(std::size_t count);

private:
    void CompressBlock(std::size_t end, bool last);
    void PutBits(std::uint32_t bits, unsigned count);
    void AlignToByte();

    std::vector<std::size_t> distances_;
    std::size_t farthest_ = 0;
    // Input: up to 32 KB already compressed (for repeats), then the bytes
    // not yet compressed from start_ to end_, then slack for 8-byte loads.
    Bytes in_;
    std::size_t start_ = 0, end_ = 0;
    std::uint32_t adler_ = 1;
    std::vector<std::uint32_t, PictureAllocator<std::uint32_t>> tokens_;
    Bytes out_;
    std::uint64_t bits_ = 0;
    unsigned bit_count_ = 0;
    bool finished_ = false;
};

}  // namespace quill
