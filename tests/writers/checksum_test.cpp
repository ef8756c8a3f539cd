#include "writers/checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quill {
namespace {

// Every length around the block sizes (16, 64) and the points where the
// Adler-32 sums are reduced (5552 bytes), from every offset in a block, on
// bytes that make the sums large (0xFF) and on random ones, continued from
// a start other than the first: the values are zlib's.
TEST(Checksum, SumsAsZlibDoes) {
    std::mt19937 random(7);
    std::vector<unsigned char> noise(3 * 5552 + 200);
    for (auto& byte : noise) byte = static_cast<unsigned char>(random());
    const std::vector<unsigned char> ones(noise.size(), 0xFF);
    const std::vector<const std::vector<unsigned char>*> inputs = {&noise, &ones};
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 200; ++n) sizes.push_back(n);
    for (std::size_t n : {5552u, 5553u, 5567u, 5568u, 5569u, 2u * 5552u + 16u, 3u * 5552u + 100u}) sizes.push_back(n);
    for (const auto* bytes : inputs)
        for (std::size_t offset = 0; offset < 16; ++offset)
            for (std::size_t size : sizes) {
                if (offset + size > bytes->size()) continue;
                SCOPED_TRACE("offset " + std::to_string(offset) + ", size " + std::to_string(size));
                const unsigned char* p = bytes->data() + offset;
                const auto n = static_cast<uInt>(size);
                for (std::uint32_t start : {0u, 0x12345678u, 0xFFFFFFFFu})
                    ASSERT_EQ(Crc32Update(start, p, size), crc32(start, p, n));
                for (std::uint32_t start : {1u, 0xFFF0FFF0u, 0x0001FFF0u})
                    ASSERT_EQ(Adler32Update(start, p, size), adler32(start, p, n));
            }
}

}  // namespace
}  // namespace quill
