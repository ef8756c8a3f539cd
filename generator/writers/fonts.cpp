#include "fonts.h"

#include "embedded/dejavu_sans.h"
#include "embedded/liberation_sans_bold.h"
#include "embedded/liberation_sans_regular.h"
#include "embedded/liberation_serif_regular.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace quill::fonts {

namespace {

// The bytes of a gzip stream.
std::string Gunzip(std::string_view packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib cannot start inflating");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t done = out.size();
        out.resize(done + (1u << 20));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("an embedded font cannot be inflated");
    return out;
}

}  // namespace

std::string_view ArialRegular() { return embedded::liberation_sans_regular(); }
std::string_view ArialBold() { return embedded::liberation_sans_bold(); }
std::string_view TimesNewRomanRegular() { return embedded::liberation_serif_regular(); }

std::string_view FallbackSans() {
    static const std::string bytes = Gunzip(embedded::dejavu_sans());
    return bytes;
}

}  // namespace quill::fonts
