#include "packed.h"

#include "writers/checksum.h"
#include "writers/image/picture_memory.h"

#include <zlib.h>

#include <stdexcept>

namespace quill {

namespace {

std::uint32_t Little32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Where the deflate data of the gzip member `packed` starts (after the
// header and its optional fields).
std::size_t DeflateStart(std::string_view packed) {
    const auto* p = reinterpret_cast<const unsigned char*>(packed.data());
    const std::size_t n = packed.size();
    if (n < 18 || p[0] != 0x1F || p[1] != 0x8B || p[2] != 8) throw std::runtime_error("an embedded file is not gzip");
    const unsigned flags = p[3];
    std::size_t at = 10;
    if (flags & 4) {  // FEXTRA
        if (at + 2 > n) throw std::runtime_error("an embedded file's gzip header is cut short");
        at += 2 + (p[at] | p[at + 1] << 8);
    }
    for (unsigned field : {8u, 16u})  // FNAME, FCOMMENT: zero-terminated
        if (flags & field) {
            while (at < n && p[at]) ++at;
            ++at;
        }
    if (flags & 2) at += 2;  // FHCRC
    if (at + 8 > n) throw std::runtime_error("an embedded file's gzip header is cut short");
    return at;
}

}  // namespace

void Unpacked::GiveBack::operator()(char* memory) const noexcept { GivePictureMemory(memory, bytes); }

Unpacked Gunzip(std::string_view packed) {
    const std::size_t start = DeflateStart(packed);
    const auto* trailer = reinterpret_cast<const unsigned char*>(packed.data() + packed.size() - 8);
    const std::uint32_t expected_crc = Little32(trailer), expected_size = Little32(trailer + 4);
    // Deflate packs at most 1032 bytes into one: a larger size is damage.
    if (expected_size / 1032 > packed.size()) throw std::runtime_error("an embedded file cannot be inflated");
    Unpacked out;
    // The trailer gives the size (modulo 4 GB; the files carried are small):
    // the buffer is taken once, and not zeroed first.
    const std::size_t room = std::size_t{expected_size} + 1;
    out.bytes_ = {static_cast<char*>(TakePictureMemory(room)), Unpacked::GiveBack{room}};
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("zlib cannot start inflating");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + start));
    stream.avail_in = static_cast<uInt>(packed.size() - start - 8);
    stream.next_out = reinterpret_cast<Bytef*>(out.bytes_.get());
    stream.avail_out = expected_size + 1u;  // one more: a longer stream shows as a wrong size
    const int result = inflate(&stream, Z_FINISH);
    out.size_ = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || out.size_ != expected_size ||
        Crc32Update(0, out.bytes_.get(), out.size_) != expected_crc)
        throw std::runtime_error("an embedded file cannot be inflated");
    return out;
}

}  // namespace quill
