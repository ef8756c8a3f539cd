// A small ZIP writer for OOXML packages and the release archive: deflated
// entries (zlib), CRC-32, and fixed times, so that the same files give the
// same bytes.
#pragma once

#include "writers/sink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::document {

// 1980-01-01 00:00:00, the earliest MS-DOS date: the time of every part of
// a document.
inline constexpr std::uint16_t kZipEarliestDate = (0 << 9) | (1 << 5) | 1;

// How an entry is dated and named beyond its path.
struct ZipEntryOptions {
    std::uint16_t dos_date = kZipEarliestDate;  // MS-DOS date and time, as the entry shows them
    std::uint16_t dos_time = 0;
    // The name as readers that know no UTF-8 names show it (the bytes of
    // the unpacking system's code page). When set, these bytes are the
    // entry's name and the UTF-8 path goes into an Info-ZIP Unicode path
    // field, which later readers take instead.
    std::string legacy_name;
};

struct ZipEntry {
    std::string name;        // the name field: the ASCII path, or its legacy name
    std::string extra;       // the extra field
    std::uint32_t crc = 0;   // CRC-32 of the uncompressed bytes
    std::uint32_t size = 0;  // uncompressed size
    std::string data;        // the raw deflate stream
    std::uint32_t offset = 0;
    std::uint16_t dos_date = kZipEarliestDate, dos_time = 0;
};

// The MS-DOS date and time of `seconds` since 1970 (UTC): two seconds
// apart at best, 1980 to 2107. Throws std::out_of_range outside them.
void DosDateTime(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time);

// Collects entries in memory; Finish writes the archive in one go.
class ZipWriter {
public:
    // Adds a file named `name` (its "/" separated path, ASCII unless
    // `options` gives a legacy name) holding `bytes`, deflated at the best
    // level. Throws std::length_error beyond the 4 GB limits of a plain ZIP.
    void Add(std::string_view name, std::string_view bytes, const ZipEntryOptions& options = {});

    // Writes the local headers with their data, the central directory and
    // its end record to `out`.
    void Finish(ByteSink& out);

private:
    std::vector<ZipEntry> entries_;
};

}  // namespace quill::document
