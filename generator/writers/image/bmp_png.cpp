#include "encoders.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace quill {

namespace {

void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put32Big(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(ByteSink& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
    std::string head;
    Put32Big(head, static_cast<std::uint32_t>(size));
    head.append(type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    std::string tail;
    Put32Big(tail, static_cast<std::uint32_t>(crc));
    out.Write(head);
    if (size) out.Write(data, size);
    out.Write(tail);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters one row with PNG filter `type` into `dest`; returns the sum of the
// output bytes read as signed values, libpng's measure of how well a filter
// will compress. `prior` is the row above (all zero for the first row).
long FilterRowWith(int type, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* dest) {
    constexpr std::size_t bpp = 3;
    long sum = 0;
    auto put = [&](std::size_t i, int predicted) {
        const auto v = static_cast<std::uint8_t>(row[i] - predicted);
        dest[i] = v;
        sum += v < 128 ? v : 256 - v;
    };
    // One loop per filter, so the compiler sees a plain loop each time.
    switch (type) {
        case 0: for (std::size_t i = 0; i < n; ++i) put(i, 0); break;
        case 1:
            for (std::size_t i = 0; i < n; ++i) put(i, i >= bpp ? row[i - bpp] : 0);
            break;
        case 2: for (std::size_t i = 0; i < n; ++i) put(i, prior[i]); break;
        case 3:
            for (std::size_t i = 0; i < n; ++i) put(i, ((i >= bpp ? row[i - bpp] : 0) + prior[i]) / 2);
            break;
        default:
            for (std::size_t i = 0; i < bpp; ++i) put(i, prior[i]);
            for (std::size_t i = bpp; i < n; ++i) put(i, Paeth(row[i - bpp], prior[i], prior[i - bpp]));
            break;
    }
    return sum;
}

// Writes the filter type and the filtered bytes of one row into `dest`
// (1 + n bytes), choosing the filter with the smallest signed sum.
void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* dest,
               std::array<std::vector<std::uint8_t>, 5>& trial) {
    long best_sum = -1;
    int best = 0;
    for (int type = 0; type < 5; ++type) {
        const long sum = FilterRowWith(type, row, prior, n, trial[static_cast<std::size_t>(type)].data());
        if (best_sum < 0 || sum < best_sum) {
            best_sum = sum;
            best = type;
        }
    }
    dest[0] = static_cast<std::uint8_t>(best);
    const std::vector<std::uint8_t>& chosen = trial[static_cast<std::size_t>(best)];
    std::copy(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(n), dest + 1);
}

// Owns a deflate stream for its lifetime.
struct Deflater {
    z_stream z{};
    Deflater() {
        // Level 1: any level but 0 gives the run-length strategy the same output.
        if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
            throw std::runtime_error("zlib cannot start compressing.");
    }
    ~Deflater() { deflateEnd(&z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

}  // namespace

void EncodeBmp(const Canvas& canvas, ByteSink& out) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(canvas.width) * 3 + 3) & ~3u;
    const std::uint32_t image_size = stride * static_cast<std::uint32_t>(canvas.height);
    std::string head;
    head += "BM";
    Put32(head, 54 + image_size);  // file size
    Put32(head, 0);                // reserved
    Put32(head, 54);               // offset of the pixels
    Put32(head, 40);               // BITMAPINFOHEADER
    Put32(head, static_cast<std::uint32_t>(canvas.width));
    Put32(head, static_cast<std::uint32_t>(canvas.height));  // positive: bottom-up
    Put16(head, 1);                // planes
    Put16(head, 24);               // bits per pixel
    Put32(head, 0);                // BI_RGB
    Put32(head, image_size);
    Put32(head, 3780);             // 96 pixels per inch, in pixels per metre
    Put32(head, 3780);
    Put32(head, 0);                // colours used
    Put32(head, 0);                // important colours
    out.Write(head);

    // Rows go out in blocks of about 64 KB: few writes, no picture-sized buffer.
    const std::size_t rows_per_block = std::max<std::size_t>(1, (1 << 16) / stride);
    std::vector<std::uint8_t> block(rows_per_block * stride, 0);
    std::size_t used = 0;
    for (int y = canvas.height - 1; y >= 0; --y) {
        const std::uint8_t* src = canvas.Row(y);
        std::uint8_t* dest = block.data() + used;
        for (int x = 0; x < canvas.width * 3; x += 3) {
            dest[x] = src[x + 2];
            dest[x + 1] = src[x + 1];
            dest[x + 2] = src[x];
        }
        used += stride;
        if (used == block.size() || y == 0) {
            out.Write(block.data(), used);
            used = 0;
        }
    }
}

void EncodePng(const Canvas& canvas, ByteSink& out) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.Write(kSignature, sizeof kSignature);

    std::string ihdr;
    Put32Big(ihdr, static_cast<std::uint32_t>(canvas.width));
    Put32Big(ihdr, static_cast<std::uint32_t>(canvas.height));
    ihdr += '\x08';  // bits per channel
    ihdr += '\x02';  // truecolour
    ihdr += '\x00';  // deflate
    ihdr += '\x00';  // adaptive filtering
    ihdr += '\x00';  // not interlaced
    PutChunk(out, "IHDR", reinterpret_cast<const unsigned char*>(ihdr.data()), ihdr.size());

    const std::size_t n = static_cast<std::size_t>(canvas.width) * 3;
    std::vector<std::uint8_t> filtered(n + 1), zero(n, 0);
    std::array<std::vector<std::uint8_t>, 5> trial;
    for (auto& t : trial) t.resize(n);
    std::vector<unsigned char> chunk(kPngChunkSize);

    Deflater deflater;
    z_stream& z = deflater.z;
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    auto flush_chunk = [&] {
        const std::size_t used = chunk.size() - z.avail_out;
        if (used) PutChunk(out, "IDAT", chunk.data(), used);
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
    };
    for (int y = 0; y <= canvas.height; ++y) {
        const bool last = y == canvas.height;
        if (!last) {
            FilterRow(canvas.Row(y), y ? canvas.Row(y - 1) : zero.data(), n, filtered.data(), trial);
            z.next_in = filtered.data();
            z.avail_in = static_cast<uInt>(filtered.size());
        }
        for (;;) {
            const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("zlib failed while compressing a picture.");
            if (z.avail_out == 0) {
                flush_chunk();
                continue;
            }
            if (last ? status == Z_STREAM_END : z.avail_in == 0) break;
        }
    }
    flush_chunk();
    PutChunk(out, "IEND", nullptr, 0);
}

}  // namespace quill
