// The texts planted into the Linux viewers: a trailer appended after the
// last byte of the ELF program, which the loader never reads. The viewer
// reads it back from its own file (/proc/self/exe).
//
// Layout, integers little-endian:
//
//   "QUILLTX1"                      start magic (format 1)
//   for each entry:
//     u8   name length (1..255)     name: capitals, digits and "_"
//     name bytes
//     u32  data length
//     data bytes
//   u32  number of entries
//   u32  trailer size               from the start magic to the end magic, both included
//   "QUILLEND"                      end magic, the file's last eight bytes
//
// Portable, without exceptions: the viewers compile this file too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::elf {

inline constexpr std::string_view kTrailerStart = "QUILLTX1";
inline constexpr std::string_view kTrailerEnd = "QUILLEND";

struct TrailerEntry {
    std::string name;
    std::string data;
};

struct Trailer {
    std::size_t program_size = 0;       // the bytes before the trailer: the file's size when it has none
    std::vector<TrailerEntry> entries;  // in file order
};

// True for a name the trailer can hold: 1 to 255 of "A"-"Z", "0"-"9", "_".
bool IsEntryName(std::string_view name);

// Reads the trailer at the end of `file` into `out`. Returns "" when the
// file has a well-formed trailer or none at all (its last eight bytes are
// not the end magic: no entries), else says what is wrong, and `out` then
// holds no entries.
std::string ReadTrailer(std::string_view file, Trailer& out);

// The data of the entry `name`, or null when there is none.
const std::string* FindEntry(const Trailer& trailer, std::string_view name);

// Replaces the data of the entry `name`, or appends the entry at the end.
void SetEntry(Trailer& trailer, std::string_view name, std::string data);

// `program` followed by a trailer holding `entries` in their order. Every
// name must pass IsEntryName and stand once; every data must be shorter
// than 4 GiB.
std::string AppendTrailer(std::string_view program, const std::vector<TrailerEntry>& entries);

// "" when `program` is a 64-bit little-endian ELF file whose headers,
// segments and sections all lie within its bytes (so a trailer after them
// touches none), else what is wrong.
std::string CheckElfProgram(std::string_view program);

}  // namespace quill::elf
