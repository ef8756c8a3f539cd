#include "writers/image/picture_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quill {
namespace {

// More blocks than the pool's region holds, half of them given back and
// taken again: every block in use is its own, whole, whatever it came from.
TEST(PictureMemory, BlocksInUseNeverOverlap) {
    struct Held {
        unsigned char* block;
        unsigned char mark;
    };
    std::vector<Held> held;
    unsigned char next_mark = 0;
    const auto take = [&] {
        auto* block = static_cast<unsigned char*>(TakePictureMemory(kPictureBlockBytes));
        std::memset(block, ++next_mark, kPictureBlockBytes);
        held.push_back({block, next_mark});
    };
    for (int i = 0; i < 70; ++i) take();
    std::vector<Held> kept;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i % 2) kept.push_back(held[i]);
        else GivePictureMemory(held[i].block, kPictureBlockBytes);
    }
    held = kept;
    for (int i = 0; i < 35; ++i) take();
    for (const Held& h : held) {
        EXPECT_EQ(h.block[0], h.mark);
        EXPECT_EQ(h.block[kPictureBlockBytes - 1], h.mark);
    }
    for (const Held& h : held) GivePictureMemory(h.block, kPictureBlockBytes);
}

// Sizes outside a block's come from the ordinary heap, down to a byte.
TEST(PictureMemory, OtherSizesAreServedToo) {
    for (std::size_t bytes : {std::size_t{1}, kPictureBlockBytes / 2, kPictureBlockBytes + 1, 3 * kPictureBlockBytes}) {
        auto* p = static_cast<unsigned char*>(TakePictureMemory(bytes));
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5);
        GivePictureMemory(p, bytes);
    }
}

}  // namespace
}  // namespace quill
