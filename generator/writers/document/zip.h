// A small ZIP writer for OOXML packages: deflated entries (zlib), CRC-32,
// and one fixed timestamp so that the same parts give the same bytes.
#pragma once

#include "writers/sink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::document {

struct ZipEntry {
    std::string name;        // path inside the archive, "/" separated, ASCII
    std::uint32_t crc = 0;   // CRC-32 of the uncompressed bytes
    std::uint32_t size = 0;  // uncompressed size
    std::string data;        // the raw deflate stream
    std::uint32_t offset = 0;
};

// Collects entries in memory; Finish writes the archive in one go.
class ZipWriter {
public:
    // Adds a file named `name` holding `bytes`, deflated at the best level.
    // Throws std::length_error beyond the 4 GB limits of a plain ZIP.
    void Add(std::string_view name, std::string_view bytes);

    // Writes the local headers with their data, the central directory and
    // its end record to `out`.
    void Finish(ByteSink& out);

private:
    std::vector<ZipEntry> entries_;
};

}  // namespace quill::document
