#include "writers/document/subset.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace quill::document {

namespace {

struct Reader {
    std::string_view bytes;
    std::uint32_t U16(std::size_t at) const {
        if (at + 2 > bytes.size()) throw std::runtime_error("TrueType font cut short");
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 8) |
               static_cast<unsigned char>(bytes[at + 1]);
    }
    std::uint32_t U32(std::size_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}
void Set32(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v >> 24);
    out[at + 1] = static_cast<char>((v >> 16) & 0xFF);
    out[at + 2] = static_cast<char>((v >> 8) & 0xFF);
    out[at + 3] = static_cast<char>(v & 0xFF);
}

std::uint32_t Checksum(std::string_view data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

}  // namespace

std::string SubsetFont(std::string_view font, const std::set<int>& wanted) {
    const Reader r{font};
    std::map<std::string, std::string_view> tables;
    const std::uint32_t table_count = r.U16(4);
    for (std::uint32_t i = 0; i < table_count; ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::uint32_t offset = r.U32(entry + 8), length = r.U32(entry + 12);
        if (offset > font.size() || length > font.size() - offset) throw std::runtime_error("TrueType table outside the file");
        tables[std::string(font.substr(entry, 4))] = font.substr(offset, length);
    }
    for (const char* tag : {"head", "hhea", "hmtx", "loca", "glyf", "maxp"})
        if (!tables.count(tag)) throw std::runtime_error(std::string("TrueType font without ") + tag + " table");

    const Reader head{tables["head"]}, maxp{tables["maxp"]}, loca{tables["loca"]}, glyf{tables["glyf"]};
    const bool long_loca = head.U16(50) != 0;
    const std::uint32_t glyph_count = maxp.U16(4);
    auto glyph_range = [&](std::uint32_t g) {
        std::uint32_t begin = long_loca ? loca.U32(4 * g) : 2 * loca.U16(2 * g);
        std::uint32_t end = long_loca ? loca.U32(4 * g + 4) : 2 * loca.U16(2 * g + 2);
        if (begin > end || end > glyf.bytes.size()) throw std::runtime_error("TrueType glyph outside glyf");
        return std::pair{begin, end};
    };

    // The glyphs to keep: the wanted ones, .notdef, and composite parts.
    std::set<std::uint32_t> keep = {0};
    std::vector<std::uint32_t> pending;
    for (int g : wanted)
        if (g >= 0 && static_cast<std::uint32_t>(g) < glyph_count) pending.push_back(static_cast<std::uint32_t>(g));
    pending.push_back(0);
    while (!pending.empty()) {
        const std::uint32_t g = pending.back();
        pending.pop_back();
        keep.insert(g);
        const auto [begin, end] = glyph_range(g);
        if (end - begin < 10 || (glyf.U16(begin) & 0x8000) == 0) continue;  // empty or simple glyph
        std::size_t at = begin + 10;
        for (;;) {
            const std::uint32_t flags = glyf.U16(at), part = glyf.U16(at + 2);
            if (part < glyph_count && !keep.count(part)) pending.push_back(part);
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8) at += 2;
            else if (flags & 0x40) at += 4;
            else if (flags & 0x80) at += 8;
            if (!(flags & 0x20)) break;
        }
    }

    std::string new_glyf, new_loca;
    for (std::uint32_t g = 0; g < glyph_count; ++g) {
        Put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
        if (!keep.count(g)) continue;
        const auto [begin, end] = glyph_range(g);
        new_glyf += glyf.bytes.substr(begin, end - begin);
        while (new_glyf.size() % 4) new_glyf += '\0';
    }
    Put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));

    std::string new_head(tables["head"]);
    Set32(new_head, 8, 0);                             // checkSumAdjustment, set below
    new_head[50] = 0, new_head[51] = 1;                // long loca offsets
    std::string new_post(tables.count("post") ? tables["post"].substr(0, 32) : std::string_view{});
    if (new_post.size() == 32) Set32(new_post, 0, 0x00030000);  // no glyph names

    std::map<std::string, std::string> out_tables;
    for (const char* tag : {"cmap", "cvt ", "fpgm", "gasp", "hhea", "hmtx", "maxp", "name", "OS/2", "prep"})
        if (tables.count(tag)) out_tables[tag] = std::string(tables[tag]);
    out_tables["glyf"] = std::move(new_glyf);
    out_tables["loca"] = std::move(new_loca);
    out_tables["head"] = std::move(new_head);
    if (new_post.size() == 32) out_tables["post"] = std::move(new_post);

    const auto n = static_cast<std::uint32_t>(out_tables.size());
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= n) power *= 2, ++log2;
    std::string file;
    Put32(file, 0x00010000);
    Put16(file, n);
    Put16(file, power * 16);
    Put16(file, log2);
    Put16(file, n * 16 - power * 16);
    std::size_t offset = 12 + 16 * n;
    std::size_t head_offset = 0;
    for (const auto& [tag, data] : out_tables) {  // std::map: sorted by tag, as the format asks
        file += tag;
        Put32(file, Checksum(data));
        Put32(file, static_cast<std::uint32_t>(offset));
        Put32(file, static_cast<std::uint32_t>(data.size()));
        if (tag == "head") head_offset = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& entry : out_tables) {
        file += entry.second;
        while (file.size() % 4) file += '\0';
    }
    Set32(file, head_offset + 8, 0xB1B0AFBAu - Checksum(file));
    return file;
}

}  // namespace quill::document
