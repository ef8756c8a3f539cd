#include "packed.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace quill {

std::string Gunzip(std::string_view packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib cannot start inflating");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    // The stream ends with the size of what it holds (modulo 4 GB): room for
    // that at once, so a carried file takes no more memory than its bytes.
    std::size_t expected = 0;
    if (packed.size() >= 4)
        for (int i = 1; i <= 4; ++i) expected = (expected << 8) | static_cast<unsigned char>(packed[packed.size() - i]);
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t done = out.size();
        out.resize(done + std::max<std::size_t>(expected > done ? expected - done : 0, 1u << 16) + 1);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("an embedded file cannot be inflated");
    return out;
}

}  // namespace quill
