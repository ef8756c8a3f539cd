#include "writers/packed.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace quill {
namespace {

// A gzip stream of `bytes`, with a file name and an extra field in its
// header when `named`.
std::string Gzip(const std::string& bytes, bool named) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    gz_header header{};
    char name[] = "font.ttf";
    unsigned char extra[] = {'Q', 'L', 2, 0, 1, 2};
    if (named) {
        header.name = reinterpret_cast<Bytef*>(name);
        header.extra = extra;
        header.extra_len = sizeof extra;
        EXPECT_EQ(deflateSetHeader(&stream, &header), Z_OK);
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What the build carries comes back whole, whatever its header holds; a
// stream that is damaged, cut short or not gzip at all is refused.
TEST(Gunzip, InflatesWhatGzipWroteAndRefusesDamage) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "строка " + std::to_string(i * 7919 % 1000) + "\n";
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "plain");
        const std::string packed = Gzip(text, named);
        EXPECT_EQ(Gunzip(packed).View(), text);
        EXPECT_EQ(Gunzip(Gzip("", named)).View(), "");

        std::string bad_crc = packed;
        bad_crc[bad_crc.size() - 8] ^= 1;
        std::string bad_size = packed;
        bad_size[bad_size.size() - 4] ^= 1;
        std::string bad_data = packed;
        bad_data[bad_data.size() / 2] ^= 0x55;
        for (const std::string& bad : {bad_crc, bad_size, bad_data, packed.substr(0, packed.size() / 2),
                                       packed.substr(0, 12), std::string("PK\3\4 not a gzip stream at all")})
            EXPECT_THROW(Gunzip(bad), std::runtime_error);
    }
}

}  // namespace
}  // namespace quill
