#include "writers/image/picture_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quill {
namespace {

// More memory than the pool's regions hold, in blocks and in pieces of
// several sizes, half of it given back and taken again: all memory in use
// is its own, whole, whatever it came from.
TEST(PictureMemory, MemoryInUseNeverOverlaps) {
    struct Held {
        unsigned char* memory;
        std::size_t bytes;
        unsigned char mark;
    };
    const std::size_t sizes[] = {kPictureBlockBytes, 40000, 65536, 65537, 300000, kPictureBlockBytes / 2 + 1};
    std::vector<Held> held;
    unsigned char next_mark = 0;
    const auto take = [&](std::size_t bytes) {
        auto* memory = static_cast<unsigned char*>(TakePictureMemory(bytes));
        std::memset(memory, ++next_mark, bytes);
        held.push_back({memory, bytes, next_mark});
    };
    for (int i = 0; i < 70; ++i)
        for (std::size_t bytes : sizes) take(bytes);
    std::vector<Held> kept;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if ((i / 3) % 2) kept.push_back(held[i]);
        else GivePictureMemory(held[i].memory, held[i].bytes);
    }
    held = kept;
    for (int i = 0; i < 35; ++i)
        for (std::size_t bytes : sizes) take(bytes);
    for (const Held& h : held) {
        EXPECT_EQ(h.memory[0], h.mark);
        EXPECT_EQ(h.memory[h.bytes - 1], h.mark);
    }
    for (const Held& h : held) GivePictureMemory(h.memory, h.bytes);
}

// Sizes the pools do not hold come from the ordinary heap, down to a byte.
TEST(PictureMemory, OtherSizesAreServedToo) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{32767}, kPictureBlockBytes + 1, 3 * kPictureBlockBytes}) {
        auto* p = static_cast<unsigned char*>(TakePictureMemory(bytes));
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5);
        GivePictureMemory(p, bytes);
    }
}

}  // namespace
}  // namespace quill
