#include "writers/document/zip.h"

#include "writers/checksum.h"
#include "writers/kept_for_next.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace quill::document {

namespace {

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A raw deflate stream kept from entry to entry: a new one takes some 270 KB
// of fresh memory (window and hash tables) to zero and fault in, more than
// deflating a small entry costs. Reset, it deflates as a new one would.
struct RawDeflate {
    z_stream z{};
    RawDeflate() {
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
    }
    ~RawDeflate() { deflateEnd(&z); }
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;
};

std::string Deflate(std::string_view bytes) {
    KeptForNext<RawDeflate> kept([] { return std::make_unique<RawDeflate>(); });
    z_stream& z = kept->z;
    if (deflateReset(&z) != Z_OK) throw std::runtime_error("deflateReset failed");
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

// The fields that the local header and the central directory share, from
// "version needed" to the extra field length.
void PutCommon(std::string& out, const ZipEntry& e) {
    Put16(out, 20);  // version needed: deflate
    Put16(out, 0);   // flags
    Put16(out, 8);   // method: deflate
    Put16(out, e.dos_time);
    Put16(out, e.dos_date);
    Put32(out, e.crc);
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    Put32(out, e.size);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, static_cast<std::uint32_t>(e.extra.size()));
}

// Info-ZIP's Unicode path field: version 1, the CRC-32 of the name field it
// stands for (a reader ignores it when the name was changed since), the path.
std::string UnicodePathField(std::string_view name_field, std::string_view path) {
    std::string field;
    Put16(field, 0x7075);
    Put16(field, static_cast<std::uint32_t>(5 + path.size()));
    field += '\x01';
    Put32(field, Crc32Update(0, name_field.data(), name_field.size()));
    field += path;
    return field;
}

}  // namespace

void DosDateTime(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time) {
    // Days to a civil date: Howard Hinnant's algorithm, in whole numbers.
    if (seconds < 315532800 || seconds >= 4354819200) throw std::out_of_range("a time outside 1980 to 2107");
    const std::int64_t days = seconds / 86400, second = seconds % 86400;
    const std::int64_t z = days + 719468, era = z / 146097, day_of_era = z - era * 146097;
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;
    const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    date = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
    time = static_cast<std::uint16_t>((second / 3600) << 11 | (second / 60 % 60) << 5 | (second % 60) / 2);
}

void ZipWriter::Add(std::string_view name, std::string_view bytes, const ZipEntryOptions& options) {
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    if (bytes.size() >= kMax || name.size() >= 0x7FFF || options.legacy_name.size() >= 0x7FFF ||
        entries_.size() >= 0xFFFF)
        throw std::length_error("zip entry too large");
    ZipEntry e;
    if (options.legacy_name.empty()) {
        e.name = std::string(name);
    } else {
        e.name = options.legacy_name;
        e.extra = UnicodePathField(e.name, name);
    }
    e.dos_date = options.dos_date;
    e.dos_time = options.dos_time;
    e.size = static_cast<std::uint32_t>(bytes.size());
    e.crc = Crc32Update(0, bytes.data(), bytes.size());
    e.data = Deflate(bytes);
    entries_.push_back(std::move(e));
}

void ZipWriter::Finish(ByteSink& out) {
    std::string archive;
    for (ZipEntry& e : entries_) {
        if (archive.size() >= 0xFFFFFFFFu) throw std::length_error("zip archive too large");
        e.offset = static_cast<std::uint32_t>(archive.size());
        Put32(archive, 0x04034B50);
        PutCommon(archive, e);
        archive += e.name;
        archive += e.extra;
        archive += e.data;
    }
    const auto directory_offset = static_cast<std::uint32_t>(archive.size());
    for (const ZipEntry& e : entries_) {
        Put32(archive, 0x02014B50);
        Put16(archive, 20);  // made by: MS-DOS, version 2.0
        PutCommon(archive, e);
        Put16(archive, 0);  // comment length
        Put16(archive, 0);  // disk number
        Put16(archive, 0);  // internal attributes
        Put32(archive, 0);  // external attributes
        Put32(archive, e.offset);
        archive += e.name;
        archive += e.extra;
    }
    const auto directory_size = static_cast<std::uint32_t>(archive.size() - directory_offset);
    Put32(archive, 0x06054B50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(entries_.size()));
    Put16(archive, static_cast<std::uint32_t>(entries_.size()));
    Put32(archive, directory_size);
    Put32(archive, directory_offset);
    Put16(archive, 0);  // comment length
    out.Write(archive);
}

}  // namespace quill::document
