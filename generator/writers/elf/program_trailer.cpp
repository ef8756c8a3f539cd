#include "program_trailer.h"

#include <cstdint>

namespace quill::elf {
namespace {

constexpr std::size_t kFooterSize = 4 + 4 + 8;  // count, size, end magic

std::uint64_t Get(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// True when [offset, offset + size) lies within `total` bytes, without overflow.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
    return offset <= total && size <= total - offset;
}

std::string Numbered(const char* what, std::size_t index, const char* problem) {
    return std::string(what) + " " + std::to_string(index + 1) + problem;
}

std::string Parse(std::string_view file, Trailer& out) {
    if (file.size() < kTrailerEnd.size() || file.substr(file.size() - kTrailerEnd.size()) != kTrailerEnd) return {};
    if (file.size() < kTrailerStart.size() + kFooterSize) return "the trailer is shorter than its two magics and its footer";
    const std::size_t footer = file.size() - kFooterSize;
    const std::uint64_t count = Get(file, footer, 4);
    const std::uint64_t size = Get(file, footer + 4, 4);
    if (size < kTrailerStart.size() + kFooterSize) return "the trailer's size is smaller than its two magics and its footer";
    if (size > file.size()) return "the trailer's size is larger than the file";
    const std::size_t start = file.size() - static_cast<std::size_t>(size);
    if (file.substr(start, kTrailerStart.size()) != kTrailerStart) return "the trailer does not begin with its start magic";

    std::size_t at = start + kTrailerStart.size();
    while (at < footer) {
        const std::size_t index = out.entries.size();
        const std::size_t name_length = static_cast<unsigned char>(file[at++]);
        if (!Within(at, name_length, footer)) return Numbered("entry", index, ": its name runs past the entries");
        const std::string_view name = file.substr(at, name_length);
        if (!IsEntryName(name)) return Numbered("entry", index, ": its name is empty or holds a character other than A-Z, 0-9 and _");
        if (FindEntry(out, name)) return "the name " + std::string(name) + " stands twice";
        at += name_length;
        if (!Within(at, 4, footer)) return "entry " + std::string(name) + ": its data length runs past the entries";
        const std::uint64_t data_length = Get(file, at, 4);
        at += 4;
        if (!Within(at, data_length, footer)) return "entry " + std::string(name) + ": its data runs past the entries";
        out.entries.push_back({std::string(name), std::string(file.substr(at, static_cast<std::size_t>(data_length)))});
        at += static_cast<std::size_t>(data_length);
    }
    if (out.entries.size() != count)
        return "the trailer holds " + std::to_string(out.entries.size()) + " entries, its footer says " + std::to_string(count);
    out.program_size = start;
    return {};
}

}  // namespace

bool IsEntryName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string ReadTrailer(std::string_view file, Trailer& out) {
    out = Trailer{file.size(), {}};
    std::string error = Parse(file, out);
    if (!error.empty()) out = Trailer{file.size(), {}};
    return error;
}

const std::string* FindEntry(const Trailer& trailer, std::string_view name) {
    for (const TrailerEntry& entry : trailer.entries)
        if (entry.name == name) return &entry.data;
    return nullptr;
}

void SetEntry(Trailer& trailer, std::string_view name, std::string data) {
    for (TrailerEntry& entry : trailer.entries) {
        if (entry.name == name) {
            entry.data = std::move(data);
            return;
        }
    }
    trailer.entries.push_back({std::string(name), std::move(data)});
}

std::string AppendTrailer(std::string_view program, const std::vector<TrailerEntry>& entries) {
    std::string out(program);
    const std::size_t start = out.size();
    out += kTrailerStart;
    for (const TrailerEntry& entry : entries) {
        out.push_back(static_cast<char>(entry.name.size()));
        out += entry.name;
        Put32(out, static_cast<std::uint32_t>(entry.data.size()));
        out += entry.data;
    }
    Put32(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(out.size() - start + 4 + kTrailerEnd.size()));
    out += kTrailerEnd;
    return out;
}

std::string CheckElfProgram(std::string_view program) {
    constexpr std::size_t kHeaderSize = 64, kSegmentSize = 56, kSectionSize = 64;
    if (program.size() < kHeaderSize || program.substr(0, 4) != "\x7F" "ELF") return "not an ELF file";
    if (program[4] != 2 || program[5] != 1) return "not a 64-bit little-endian ELF file";
    const std::uint64_t phoff = Get(program, 0x20, 8), shoff = Get(program, 0x28, 8);
    const std::uint64_t phentsize = Get(program, 0x36, 2), phnum = Get(program, 0x38, 2);
    const std::uint64_t shentsize = Get(program, 0x3A, 2);
    std::uint64_t shnum = Get(program, 0x3C, 2);
    const std::uint64_t size = program.size();

    if (phnum != 0) {
        if (phentsize != kSegmentSize) return "the program headers are not 56 bytes each";
        if (!Within(phoff, phnum * kSegmentSize, size)) return "the program headers lie past the end of the file";
        for (std::uint64_t i = 0; i < phnum; ++i) {
            const std::size_t at = static_cast<std::size_t>(phoff + i * kSegmentSize);
            if (!Within(Get(program, at + 8, 8), Get(program, at + 32, 8), size))
                return Numbered("segment", static_cast<std::size_t>(i), " lies past the end of the file");
        }
    }
    if (shoff != 0) {
        if (shentsize != kSectionSize) return "the section headers are not 64 bytes each";
        if (!Within(shoff, kSectionSize, size)) return "the section headers lie past the end of the file";
        if (shnum == 0) shnum = Get(program, static_cast<std::size_t>(shoff) + 32, 8);  // extended numbering
        if (shnum > size / kSectionSize || !Within(shoff, shnum * kSectionSize, size))
            return "the section headers lie past the end of the file";
        for (std::uint64_t i = 0; i < shnum; ++i) {
            const std::size_t at = static_cast<std::size_t>(shoff + i * kSectionSize);
            constexpr std::uint64_t kNoBits = 8;  // SHT_NOBITS: takes no bytes of the file
            if (Get(program, at + 4, 4) == kNoBits) continue;
            if (!Within(Get(program, at + 24, 8), Get(program, at + 32, 8), size))
                return Numbered("section", static_cast<std::size_t>(i), " lies past the end of the file");
        }
    }
    return {};
}

}  // namespace quill::elf
