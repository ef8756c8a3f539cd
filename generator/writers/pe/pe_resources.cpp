/*
 * Parses a PE32 or PE32+ image into headers, sections and a resource tree, and writes it back with
 * a freshly built resource section. ReadPeImage checks the ranges it reads, then has TreeReader
 * walk the tree from file offsets into owned strings. SetResource and FindResource work on that
 * tree alone, so nothing reaches the image bytes until WritePeImage calls BuildResourceSection.
 * The writer splices the new section over the old one and then shifts the addresses and file
 * offsets stored after it. It depends on what ReadPeImage established (header bounds, power-of-two
 * alignments, the index of the resource section), so a PeImage should come from there.
 */
#include "pe_resources.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace quill::pe {

namespace {

// Offsets of the fields we read or change, as the PE/COFF format lays them out.
constexpr std::uint32_t kCoffPointerToSymbolTable = 8;
// The kCoff offsets count from the COFF header, 4 bytes after pe_offset, and the kOpt ones from
// the optional header, 24 bytes after it. With pe_offset 0x80, SizeOfImage is at 0x80 + 24 + 56 =
// 0xD0. The kOpt fields used here sit at the same place in PE32 and PE32+, so no case split is
// needed for them.
constexpr std::uint32_t kCoffNumberOfSections = 2;
constexpr std::uint32_t kCoffSizeOfOptionalHeader = 16;
constexpr std::uint32_t kOptSizeOfInitializedData = 8;
constexpr std::uint32_t kOptSectionAlignment = 32;
constexpr std::uint32_t kOptFileAlignment = 36;
constexpr std::uint32_t kOptSizeOfImage = 56;
constexpr std::uint32_t kOptSizeOfHeaders = 60;
constexpr std::uint32_t kOptCheckSum = 64;
constexpr std::uint32_t kSectionHeaderSize = 40;
// The kDir values are indexes into the data directories, whose entries are 8 bytes each: an
// address, then a size.
constexpr std::uint32_t kDirResource = 2;
constexpr std::uint32_t kDirSecurity = 4;  // a file offset, not an address
constexpr std::uint32_t kDirDebug = 6;
constexpr std::uint32_t kScnInitializedData = 0x00000040;
constexpr std::uint32_t kScnDiscardable = 0x02000000;
constexpr std::uint32_t kMaxSections = 96;

// Offsets are 64-bit to keep sums from wrapping; every one is checked against
// the buffer before use, so it fits size_t on 32-bit hosts too.
std::size_t At(std::uint64_t offset) { return static_cast<std::size_t>(offset); }

// Little-endian whatever the host: bytes 4D 5A give 0x5A4D. The casts to unsigned char keep bytes
// of 0x80 and up from being sign-extended where char is signed. There is no range check here, so
// callers check first.
std::uint16_t Get16(std::string_view b, std::uint64_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[At(at)]) |
                                      static_cast<unsigned char>(b[At(at + 1)]) << 8);
}
std::uint32_t Get32(std::string_view b, std::uint64_t at) {
    return static_cast<std::uint32_t>(Get16(b, at)) | static_cast<std::uint32_t>(Get16(b, at + 2)) << 16;
}
// Writes the low 16 bits of `v` and drops the rest. The two bytes must already exist in `b`, since
// nothing is appended.
void Put16(std::string& b, std::uint64_t at, std::uint32_t v) {
    b[At(at)] = static_cast<char>(v & 0xFF);
    b[At(at + 1)] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint64_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Divides rather than masks, so the alignment must not be zero; ReadPeImage rejects images where
// it is. AlignUp(0x250, 0x200) is 0x44F / 0x200 * 0x200 = 0x400, and a value already aligned, zero
// included, stays as it is.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

bool IsPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

[[noreturn]] void Fail(const std::string& what) { throw PeError("not a valid program image: " + what); }

// Compares by subtraction after checking `at`, so a huge size cannot wrap a sum and slip through.
// Zero bytes exactly at the end of the file pass.
void Need(std::string_view bytes, std::uint64_t at, std::uint64_t size, const char* what) {
    if (at > bytes.size() || size > bytes.size() - at) Fail(std::string(what) + " lies past the end of the file");
}

// The 24 bytes are the 4-byte signature plus the 20-byte COFF header. The directories start 16
// bytes later in PE32+, and their count is the 32-bit field just before them.
std::uint32_t DataDirectoryOffset(const PeImage& image) {
    return image.pe_offset + 24 + (image.pe32_plus ? 112u : 96u);
}
std::uint32_t NumberOfDirectoriesOffset(const PeImage& image) {
    return image.pe_offset + 24 + (image.pe32_plus ? 108u : 92u);
}

// File offset of `size` bytes at `rva`, when a section's raw data holds them all.
bool RvaToOffset(const std::vector<Section>& sections, std::uint64_t rva, std::uint64_t size, std::uint64_t& offset) {
    // The first section that fits wins, and raw size counts rather than virtual size, because only
    // raw data has a place in the file. For a section at 0x5000 with raw data at 0x1400, address
    // 0x5010 maps to 0x1410. The `<=` lets an empty range sit right at the section's end.
    for (const Section& s : sections) {
        if (rva >= s.virtual_address && rva - s.virtual_address <= s.size_of_raw_data &&
            size <= s.size_of_raw_data - (rva - s.virtual_address)) {
            offset = s.pointer_to_raw_data + (rva - s.virtual_address);
            return true;
        }
    }
    return false;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // Joins a surrogate pair into one code point: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, and the ++i consumes the second half. A surrogate without its partner falls
        // through to the three-byte branch, and Utf8ToUtf16 turns those bytes back into the same
        // unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        std::uint32_t c = b;
        std::size_t n = 1;
        // The lead byte gives both the sequence length and its top payload bits. Bytes below 0xC0
        // are taken as they are, one at a time.
        if (b >= 0xF0) c = b & 0x07u, n = 4;
        else if (b >= 0xE0) c = b & 0x0Fu, n = 3;
        else if (b >= 0xC0) c = b & 0x1Fu, n = 2;
        // A sequence cut off by the end of the text is decoded from the bytes that are there, so
        // the loop below does not read past it.
        if (i + n > text.size()) n = text.size() - i;
        for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += n;
        // Code points above 0xFFFF need two units: 0x1F600 leaves 0xF600, which splits into 0xD800
        // + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Reads the resource tree out of the resource section.
class TreeReader {
public:
    // `base` is the file offset of the root directory and `limit` the end of the section's raw
    // data. NeedInSection subtracts them, so base must not exceed limit.
    TreeReader(std::string_view bytes, const std::vector<Section>& sections, std::uint64_t base, std::uint64_t limit)
        : bytes_(bytes), sections_(sections), base_(base), limit_(limit) {}

    // Walks exactly three levels with nested loops instead of recursion, so the depth is bounded
    // by the code itself. An entry of the wrong kind for its level ends the read with an error.
    // Entries keep the order they have in the file.
    ResourceTree Read() {
        ResourceTree tree;
        std::vector<Entry> types = Directory(0, tree.info);
        for (const Entry& t : types) {
            if (!t.is_directory) Fail("the resource tree holds data where a type directory belongs");
            ResourceType type{t.id, {}, {}};
            for (const Entry& n : Directory(t.offset, type.info)) {
                if (!n.is_directory) Fail("the resource tree holds data where a name directory belongs");
                ResourceName name{n.id, {}, {}};
                ResourceDirInfo ignored;
                for (const Entry& l : Directory(n.offset, ignored)) {
                    if (l.is_directory) Fail("the resource tree is deeper than three levels");
                    if (l.id.is_name) Fail("a resource language is given by a name");
                    name.languages.push_back(Data(l.offset, l.id.number));
                }
                type.names.push_back(std::move(name));
            }
            tree.types.push_back(std::move(type));
        }
        return tree;
    }

private:
    // `offset` counts from the root directory and has the flag bit already removed. It leads to
    // another directory or to a data entry, depending on is_directory.
    struct Entry {
        ResourceId id;
        bool is_directory;
        std::uint32_t offset;
    };

    void NeedInSection(std::uint64_t offset, std::uint64_t size, const char* what) const {
        if (offset > limit_ - base_ || size > limit_ - base_ - offset)
            Fail(std::string(what) + " lies outside the resource section");
    }

    std::vector<Entry> Directory(std::uint32_t offset, ResourceDirInfo& info) {
        // Recorded before anything is read, so a second entry that leads to the same table fails
        // at once instead of having its subtree read again.
        if (!directories_.insert(offset).second) Fail("the resource tree reaches one directory twice (a loop)");
        NeedInSection(offset, 16, "a resource directory");
        const std::uint64_t at = base_ + offset;
        info.characteristics = Get32(bytes_, at);
        info.time_date_stamp = Get32(bytes_, at + 4);
        info.major_version = Get16(bytes_, at + 8);
        info.minor_version = Get16(bytes_, at + 10);
        // Named and numbered entries follow each other in one array, so the two counts are simply
        // added. The sum is 32-bit because two 16-bit counts can reach 131070.
        const std::uint32_t count = std::uint32_t{Get16(bytes_, at + 12)} + Get16(bytes_, at + 14);
        NeedInSection(offset + 16ull, count * 8ull, "a resource directory's entries");
        std::vector<Entry> entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t e = at + 16 + 8ull * i;
            const std::uint32_t name = Get32(bytes_, e), target = Get32(bytes_, e + 4);
            // The top bit of the target says directory or data; the other 31 bits are the offset.
            // 0x80000018 is a directory at 0x18, and 0x00000048 a data entry at 0x48.
            Entry entry{{}, (target & 0x80000000u) != 0, target & 0x7FFFFFFFu};
            // The same bit in the first field marks a name, stored elsewhere in the section as a
            // 16-bit length in code units and then the units, with no terminator. The length has
            // to be checked and read before the extent of the text can be checked.
            if (name & 0x80000000u) {
                const std::uint32_t s = name & 0x7FFFFFFFu;
                NeedInSection(s, 2, "a resource name");
                const std::uint16_t length = Get16(bytes_, base_ + s);
                NeedInSection(s + 2ull, length * 2ull, "a resource name");
                entry.id.is_name = true;
                for (std::uint32_t k = 0; k < length; ++k)
                    entry.id.name += static_cast<char16_t>(Get16(bytes_, base_ + s + 2 + 2ull * k));
            } else {
                if (name > 0xFFFF) Fail("a resource number is larger than 65535");
                entry.id.number = static_cast<std::uint16_t>(name);
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    ResourceLanguage Data(std::uint32_t offset, std::uint16_t language) {
        // Data entries have their own set because they are a different kind of record from
        // directories.
        if (!data_entries_.insert(offset).second) Fail("the resource tree reaches one data entry twice");
        NeedInSection(offset, 16, "a resource data entry");
        const std::uint64_t at = base_ + offset;
        // Unlike the other offsets in the tree, this is an address in the loaded image, so it goes
        // through the section table and may lie in a section other than the resource one.
        const std::uint32_t rva = Get32(bytes_, at), size = Get32(bytes_, at + 4);
        std::uint64_t file_offset = 0;
        if (!RvaToOffset(sections_, rva, size, file_offset)) Fail("a resource's data lies outside the sections");
        // A section without raw data has an unchecked file offset; empty data may still point there.
        Need(bytes_, file_offset, size, "a resource's data");
        // Entries sharing their bytes could multiply a small file into gigabytes.
        total_data_ += size;
        // Tested before the copy below is made, so the copies held by the tree never add up to
        // more than the file's own size.
        if (total_data_ > bytes_.size()) Fail("the resources' data add up to more than the file holds");
        return {language, Get32(bytes_, at + 8), std::string(bytes_.substr(At(file_offset), size))};
    }

    std::string_view bytes_;
    // A reference, so the vector must outlive the reader; ReadPeImage uses the reader as a
    // temporary within one expression.
    const std::vector<Section>& sections_;
    std::uint64_t base_, limit_;
    std::set<std::uint32_t> directories_, data_entries_;
    std::uint64_t total_data_ = 0;
};

// Lays a resource tree out as the contents of a section at `rva`: the
// directory tables level by level, the name strings, the data entries, then
// the data, each aligned to 8 bytes.
std::string BuildResourceSection(const ResourceTree& tree, std::uint32_t rva) {
    // A table is a 16-byte header plus 8 bytes per entry. Both the sizing pass and the writing
    // pass use this, which keeps their offsets in step.
    auto table_size = [](std::size_t entries) { return 16 + 8 * entries; };
    std::uint64_t size = table_size(tree.types.size());
    std::size_t leaves = 0;
    for (const ResourceType& t : tree.types) {
        size += table_size(t.names.size());
        for (const ResourceName& n : t.names) {
            size += table_size(n.languages.size());
            leaves += n.languages.size();
        }
    }
    // Worked through for one type 10, one name "LIST" and one language with 5 bytes of data: three
    // tables of 24 bytes put the strings at 72, the name takes 2 + 8 bytes up to 82, the data
    // entry starts at 88, the data at 104, and the section ends at 109.
    const std::uint64_t strings_at = size;
    std::uint64_t strings = 0;
    auto add_string = [&](const ResourceId& id) {
        if (id.is_name) strings += 2 + 2 * id.name.size();
    };
    for (const ResourceType& t : tree.types) {
        add_string(t.id);
        for (const ResourceName& n : t.names) add_string(n.id);
    }
    const std::uint64_t entries_at = AlignUp(strings_at + strings, 8);
    // Already a multiple of 8, since entries_at is aligned and data entries are 16 bytes each.
    std::uint64_t data_at = entries_at + 16 * leaves;
    std::uint64_t end = data_at;
    for (const ResourceType& t : tree.types)
        for (const ResourceName& n : t.names)
            for (const ResourceLanguage& l : n.languages) end = AlignUp(end, 8) + l.data.size();
    // Checked before the buffer is allocated and before the 32-bit casts below, which would
    // otherwise cut off high bits of sizes and addresses.
    if (rva + end > 0xFFFFFFFFu) throw PeError("the resources are too large for a program image");

    // Filled with zeros, so the padding and the reserved last field of a data entry need no writes
    // of their own.
    std::string out(At(end), '\0');
    // Four cursors, one for each region. They advance as items are written, so the loops below
    // must visit the tree in the order the offsets were handed out.
    std::uint64_t next_table = 0, next_string = strings_at, next_entry = entries_at, next_data = data_at;
    // Writes a table header at next_table, reserves room for its entries and returns the offset of
    // the first one; the caller fills the entries in. The header gives only the counts, so named
    // items must come before numbered ones in the vectors.
    auto put_table = [&](const ResourceDirInfo& info, std::size_t named, std::size_t numbered) {
        const std::uint64_t at = next_table;
        Put32(out, at, info.characteristics);
        Put32(out, at + 4, info.time_date_stamp);
        Put16(out, at + 8, info.major_version);
        Put16(out, at + 10, info.minor_version);
        Put16(out, at + 12, static_cast<std::uint32_t>(named));
        Put16(out, at + 14, static_cast<std::uint32_t>(numbered));
        next_table += table_size(named + numbered);
        return at + 16;
    };
    auto put_id = [&](std::uint64_t entry, const ResourceId& id) {
        if (!id.is_name) {
            Put32(out, entry, id.number);
            return;
        }
        // The name's offset carries the top bit that TreeReader::Directory tests. Each use of a
        // name gets its own copy of the text, matching the sizing pass, which counts equal names
        // separately.
        Put32(out, entry, 0x80000000u | static_cast<std::uint32_t>(next_string));
        Put16(out, next_string, static_cast<std::uint32_t>(id.name.size()));
        for (std::size_t k = 0; k < id.name.size(); ++k) Put16(out, next_string + 2 + 2 * k, id.name[k]);
        next_string += 2 + 2 * id.name.size();
    };
    auto counts = [](const auto& items) {
        std::size_t named = 0;
        for (const auto& item : items) named += item.id.is_name ? 1 : 0;
        return std::pair{named, items.size() - named};
    };

    // Breadth first: the root, every type's table, every name's table.
    auto [root_named, root_numbered] = counts(tree.types);
    std::uint64_t entry = put_table(tree.info, root_named, root_numbered);
    // `child` runs ahead of next_table and predicts where later tables will land. With two types
    // of 1 and 2 names, the root takes 32 bytes, the type tables start at 32 and 56, and the first
    // name table at 88. It is not reset between the first two loops, because the name tables
    // directly follow the type tables.
    std::uint64_t child = next_table;
    for (const ResourceType& t : tree.types) {
        put_id(entry, t.id);
        Put32(out, entry + 4, 0x80000000u | static_cast<std::uint32_t>(child));
        child += table_size(t.names.size());
        entry += 8;
    }
    for (const ResourceType& t : tree.types) {
        auto [named, numbered] = counts(t.names);
        entry = put_table(t.info, named, numbered);
        for (const ResourceName& n : t.names) {
            put_id(entry, n.id);
            Put32(out, entry + 4, 0x80000000u | static_cast<std::uint32_t>(child));
            child += table_size(n.languages.size());
            entry += 8;
        }
    }
    for (const ResourceType& t : tree.types) {
        for (const ResourceName& n : t.names) {
            // Languages are numbers, so the named count is zero.
            entry = put_table(n.info, 0, n.languages.size());
            for (const ResourceLanguage& l : n.languages) {
                Put32(out, entry, l.language);
                // No top bit here: this offset leads to a data entry, not to a directory.
                Put32(out, entry + 4, static_cast<std::uint32_t>(next_entry));
                // The same rounding as in the sizing pass. If the two differed, the last copy
                // could run past the end of `out`.
                next_data = AlignUp(next_data, 8);
                // An address rather than an offset within the section, so the result is valid only
                // for a section loaded at `rva`: data at offset 104 of a section at 0x5000 is
                // stored as 0x5068.
                Put32(out, next_entry, static_cast<std::uint32_t>(rva + next_data));
                Put32(out, next_entry + 4, static_cast<std::uint32_t>(l.data.size()));
                Put32(out, next_entry + 8, l.code_page);
                if (!l.data.empty()) std::memcpy(&out[At(next_data)], l.data.data(), l.data.size());
                next_data += l.data.size();
                next_entry += 16;
                entry += 8;
            }
        }
    }
    return out;
}

}  // namespace

ResourceId ResourceId::Number(std::uint16_t n) { return {false, n, {}}; }

// Letter case is kept as given, and ids are compared exactly, so "list" does not find "LIST".
ResourceId ResourceId::Named(std::string_view utf8) { return {true, 0, Utf8ToUtf16(utf8)}; }

std::string ResourceId::ToString() const { return is_name ? Utf16ToUtf8(name) : std::to_string(number); }

// Comparing code units is not the same as comparing code points: a name starting with the pair
// D83D DE00 sorts before one starting with U+FF21, though its code point is larger.
bool ResourceIdLess(const ResourceId& a, const ResourceId& b) {
    if (a.is_name != b.is_name) return a.is_name;
    return a.is_name ? a.name < b.name : a.number < b.number;
}

void SetResource(ResourceTree& tree, const ResourceId& type, const ResourceId& name, std::uint16_t language,
                 std::string data) {
    // Returns the item with this id, inserting an empty one before the first larger id if needed:
    // 10 goes between 3 and 16. This relies on the items being in ResourceIdLess order. The same
    // braces build a ResourceType or a ResourceName, as both consist of an id, the directory info
    // and a vector.
    auto place = [](auto& items, const ResourceId& id) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->id == id) return it;
            if (ResourceIdLess(id, it->id)) return items.insert(it, {id, {}, {}});
        }
        items.push_back({id, {}, {}});
        return items.end() - 1;
    };
    auto t = place(tree.types, type);
    // `t` stays valid through this call, because only the vector inside the type can grow, not
    // tree.types.
    auto n = place(t->names, name);
    auto& languages = n->languages;
    // Stops at the first language not below the wanted one, which is either the match or the place
    // to insert: 1041 goes in front of 1049 in a list of 1033 and 1049.
    auto l = std::find_if(languages.begin(), languages.end(),
                          [&](const ResourceLanguage& x) { return x.language >= language; });
    if (l != languages.end() && l->language == language) {
        // Only the data changes; the entry keeps its code page. A new entry gets code page 0.
        l->data = std::move(data);
        return;
    }
    languages.insert(l, ResourceLanguage{language, 0, std::move(data)});
}

// Compares items one by one and so does not depend on their order. The pointer refers into the
// tree, and a later SetResource may move or change the string it points to.
const std::string* FindResource(const ResourceTree& tree, const ResourceId& type, const ResourceId& name,
                                std::uint16_t language) {
    for (const ResourceType& t : tree.types) {
        if (!(t.id == type)) continue;
        for (const ResourceName& n : t.names) {
            if (!(n.id == name)) continue;
            for (const ResourceLanguage& l : n.languages)
                if (l.language == language) return &l.data;
        }
    }
    return nullptr;
}

PeImage ReadPeImage(std::string_view bytes) {
    PeImage image;
    Need(bytes, 0, 64, "the DOS header");
    if (bytes.substr(0, 2) != "MZ") Fail("no \"MZ\" signature");
    image.pe_offset = Get32(bytes, 0x3C);
    // Covers the signature and the COFF header, which the next few reads rely on.
    Need(bytes, image.pe_offset, 24, "the PE header");
    if (bytes.substr(image.pe_offset, 4) != std::string_view("PE\0\0", 4)) Fail("no \"PE\" signature");
    const std::uint32_t coff = image.pe_offset + 4;
    const std::uint32_t section_count = Get16(bytes, coff + kCoffNumberOfSections);
    const std::uint32_t optional_size = Get16(bytes, coff + kCoffSizeOfOptionalHeader);
    const std::uint32_t opt = image.pe_offset + 24;
    if (section_count > kMaxSections) Fail("more than 96 sections");
    Need(bytes, opt, optional_size, "the optional header");
    if (optional_size < 2) Fail("the optional header is too short");
    const std::uint16_t magic = Get16(bytes, opt);
    if (magic != 0x10B && magic != 0x20B) Fail("the optional header is neither PE32 nor PE32+");
    image.pe32_plus = magic == 0x20B;
    const std::uint32_t directories_at = image.pe32_plus ? 112u : 96u;
    // This also covers the fixed fields read below, the directory count among them, as they all
    // lie before the directories.
    if (optional_size < directories_at) Fail("the optional header is too short");
    const std::uint32_t directory_count = Get32(bytes, opt + directories_at - 4);
    if (directory_count > 16 || optional_size < directories_at + 8ull * directory_count)
        Fail("the data directories do not fit the optional header");
    image.section_alignment = Get32(bytes, opt + kOptSectionAlignment);
    image.file_alignment = Get32(bytes, opt + kOptFileAlignment);
    // Zero fails the power-of-two test, which matters because AlignUp divides by both values when
    // the image is written.
    if (!IsPowerOfTwo(image.file_alignment) || image.file_alignment > 0x10000 ||
        !IsPowerOfTwo(image.section_alignment) || image.section_alignment < image.file_alignment)
        Fail("the section or file alignment is out of range");
    const std::uint64_t table = opt + optional_size;
    Need(bytes, table, std::uint64_t{kSectionHeaderSize} * section_count, "the section table");
    // WritePeImage requires the resource data to start at or after SizeOfHeaders. Together the two
    // checks keep the section table in the part that is copied ahead of the new section.
    if (table + std::uint64_t{kSectionHeaderSize} * section_count > Get32(bytes, opt + kOptSizeOfHeaders))
        Fail("the section table runs past SizeOfHeaders");

    for (std::uint32_t i = 0; i < section_count; ++i) {
        const std::uint64_t h = table + std::uint64_t{kSectionHeaderSize} * i;
        Section s;
        const std::string_view name = bytes.substr(At(h), 8);
        // A name that fills all 8 bytes has no terminator, hence the bounded length.
        s.name = std::string(name.data(), strnlen(name.data(), 8));
        s.virtual_size = Get32(bytes, h + 8);
        s.virtual_address = Get32(bytes, h + 12);
        s.size_of_raw_data = Get32(bytes, h + 16);
        s.pointer_to_raw_data = Get32(bytes, h + 20);
        s.characteristics = Get32(bytes, h + 36);
        if (s.size_of_raw_data > 0) Need(bytes, s.pointer_to_raw_data, s.size_of_raw_data, "a section's data");
        image.sections.push_back(std::move(s));
    }

    if (directory_count > kDirResource) {
        const std::uint64_t dir = opt + directories_at + 8ull * kDirResource;
        const std::uint32_t rva = Get32(bytes, dir);
        // A zero address means there are no resources: resource_section stays -1, the tree stays
        // empty, and WritePeImage refuses the image.
        if (rva != 0) {
            for (std::size_t i = 0; i < image.sections.size(); ++i) {
                const Section& s = image.sections[i];
                if (rva >= s.virtual_address && rva - s.virtual_address < s.size_of_raw_data) {
                    image.resource_section = static_cast<int>(i);
                    break;
                }
            }
            if (image.resource_section < 0) Fail("the resource directory lies outside the sections");
            const Section& s = image.sections[image.resource_section];
            const std::uint64_t base = s.pointer_to_raw_data + (rva - s.virtual_address);
            image.resources =
                TreeReader(bytes, image.sections, base, std::uint64_t{s.pointer_to_raw_data} + s.size_of_raw_data).Read();
        }
    }
    // The image owns its copy, so the caller's buffer may go away after the read.
    image.bytes = std::string(bytes);
    return image;
}

// Adds the file as 16-bit little-endian words, folding each carry back into the low half, then
// adds the file length: 0xFFFF + 0x0002 = 0x10001 folds to 0x0002. A last odd byte counts as a
// word with a zero high byte. The checksum field is skipped as two words, so its old value has no
// influence; `i` takes even values only, so checksum_offset has to be even.
std::uint32_t PeChecksum(std::string_view image, std::uint32_t checksum_offset) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < image.size(); i += 2) {
        if (i == checksum_offset || i == checksum_offset + 2) continue;
        std::uint32_t word = static_cast<unsigned char>(image[i]);
        if (i + 1 < image.size()) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(image[i + 1])) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + image.size());
}

std::string WritePeImage(const PeImage& image) {
    if (image.resource_section < 0) throw PeError("the program image has no resource section to rebuild");
    const Section& rsrc = image.sections[image.resource_section];
    const std::uint32_t opt = image.pe_offset + 24;
    const std::uint64_t dir_entry = DataDirectoryOffset(image) + 8ull * kDirResource;
    // The new contents replace the section from its first byte, so a tree that starts further in,
    // which ReadPeImage accepts, cannot be rebuilt here.
    if (Get32(image.bytes, dir_entry) != rsrc.virtual_address)
        throw PeError("the resource directory does not start its section");
    if (rsrc.pointer_to_raw_data < Get32(image.bytes, opt + kOptSizeOfHeaders))
        throw PeError("the resource section overlaps the headers");

    // Built for the old address: the resource section itself stays where it is, and only what
    // follows it can move.
    const std::string blob = BuildResourceSection(image.resources, rsrc.virtual_address);
    const std::uint64_t old_raw = rsrc.size_of_raw_data;
    const std::uint64_t old_end = std::uint64_t{rsrc.pointer_to_raw_data} + old_raw;
    // The raw size grows in whole file-alignment steps and does not shrink. With 0x200 bytes of
    // old raw data, a 0x250-byte blob and alignment 0x200, the 0x50 extra bytes become a delta of
    // 0x200. A smaller blob gives 0, and the rest is zero-filled.
    const std::uint64_t file_delta = blob.size() > old_raw ? AlignUp(blob.size() - old_raw, image.file_alignment) : 0;

    // Room in memory: up to the next section, or to its own aligned end.
    std::uint64_t next_va = 0;
    for (const Section& s : image.sections)
        if (s.virtual_address > rsrc.virtual_address && (next_va == 0 || s.virtual_address < next_va))
            next_va = s.virtual_address;
    // For a section at 0x5000 followed by one at 0x6000 the span is 0x1000. A blob of 0x1800 bytes
    // needs 0x2000 at section alignment 0x1000, so va_delta is 0x1000 and addresses from 0x6000 up
    // move. Growth within the span leaves all addresses alone, even if the file gets longer.
    const std::uint64_t old_span =
        next_va ? next_va - rsrc.virtual_address
                : AlignUp(std::max(rsrc.virtual_size, rsrc.size_of_raw_data), image.section_alignment);
    const std::uint64_t need_span = AlignUp(blob.size(), image.section_alignment);
    const std::uint64_t va_delta = need_span > old_span ? AlignUp(need_span - old_span, image.section_alignment) : 0;
    const std::uint64_t moved_from = rsrc.virtual_address + old_span;  // addresses at or above move by va_delta

    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        if (static_cast<int>(i) == image.resource_section) continue;
        const Section& s = image.sections[i];
        // Code and data hold addresses that this writer does not look for, so a section can move
        // only if it is marked discardable. Sections below the resource one are unaffected.
        if (va_delta && s.virtual_address > rsrc.virtual_address && !(s.characteristics & kScnDiscardable))
            throw PeError("the resources need more room, but the section \"" + s.name +
                          "\" after them is addressed by the program and cannot move");
        // Bytes shared with the old resource data would be replaced along with it, so such an
        // image is refused. Sections with no raw data occupy nothing in the file.
        const std::uint64_t s_end = std::uint64_t{s.pointer_to_raw_data} + s.size_of_raw_data;
        if (s.size_of_raw_data && s.pointer_to_raw_data < old_end && s_end > rsrc.pointer_to_raw_data)
            throw PeError("the section \"" + s.name + "\" overlaps the resource section in the file");
    }
    // Checked before any output is built, since file offsets and addresses are stored in 32 bits.
    // The extra 0x10000000 leaves address range above the point where the moved sections start.
    if (old_end + file_delta + (image.bytes.size() - old_end) > 0xFFFFFFFFu ||
        moved_from + va_delta + 0x10000000ull > 0xFFFFFFFFull)
        throw PeError("the resources are too large for a program image");

    std::string out;
    out.reserve(At(image.bytes.size() + file_delta));
    out.append(image.bytes, 0, rsrc.pointer_to_raw_data);
    out.append(blob);
    // Not negative: file_delta is at least the amount by which the blob exceeds the old raw data.
    out.append(At(old_raw + file_delta - blob.size()), '\0');
    // Carries over everything behind the old section, including data past the last section that no
    // section header describes.
    out.append(image.bytes, At(old_end));

    // Both shift helpers change a field of `out` in place, judging it by its old value, so a field
    // must go through them just once. Values before the threshold stay as they are.
    auto shift_file = [&](std::uint64_t at) {
        const std::uint32_t v = Get32(out, at);
        if (v >= old_end) Put32(out, at, static_cast<std::uint32_t>(v + file_delta));
    };
    auto shift_rva = [&](std::uint64_t at) {
        const std::uint32_t v = Get32(out, at);
        if (v >= moved_from) Put32(out, at, static_cast<std::uint32_t>(v + va_delta));
    };

    // Section headers.
    const std::uint64_t table = opt + Get16(out, image.pe_offset + 4 + kCoffSizeOfOptionalHeader);
    // A copy that is brought up to the new layout, because the debug lookup and SizeOfImage below
    // need the new positions while `image` keeps the old ones.
    std::vector<Section> sections = image.sections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::uint64_t h = table + std::uint64_t{kSectionHeaderSize} * i;
        Section& s = sections[i];
        if (static_cast<int>(i) == image.resource_section) {
            // The virtual size is the exact blob length, while the raw size includes the file
            // padding.
            s.virtual_size = static_cast<std::uint32_t>(blob.size());
            s.size_of_raw_data = static_cast<std::uint32_t>(old_raw + file_delta);
            Put32(out, h + 8, s.virtual_size);
            Put32(out, h + 16, s.size_of_raw_data);
            continue;
        }
        if (s.virtual_address > rsrc.virtual_address) shift_rva(h + 12);
        // Without raw data the file pointer locates nothing, so it is left alone.
        if (s.size_of_raw_data) shift_file(h + 20);
        s.virtual_address = Get32(out, h + 12);
        s.pointer_to_raw_data = Get32(out, h + 20);
    }

    // Data directories.
    const std::uint32_t directory_count = Get32(out, NumberOfDirectoriesOffset(image));
    for (std::uint32_t d = 0; d < directory_count; ++d) {
        const std::uint64_t at = DataDirectoryOffset(image) + 8ull * d;
        if (d == kDirResource) {
            // The address still holds, as the section did not move and the tree starts it; only
            // the size is new.
            Put32(out, at + 4, static_cast<std::uint32_t>(blob.size()));
        } else if (d == kDirSecurity) {
            // This directory holds a file offset, so it follows file_delta instead of va_delta.
            // Zero means the directory is absent and must stay zero.
            if (Get32(out, at)) shift_file(at);
        } else if (Get32(out, at)) {
            shift_rva(at);
        }
    }
    // Debug directory entries hold an address and a file offset each.
    if (directory_count > kDirDebug) {
        const std::uint64_t at = DataDirectoryOffset(image) + 8ull * kDirDebug;
        std::uint64_t offset = 0;
        const std::uint32_t size = Get32(out, at + 4);
        // The directory's address was shifted in the loop above, so it has to be looked up in the
        // updated sections, not in image.sections.
        if (Get32(out, at) && RvaToOffset(sections, Get32(out, at), size, offset) && offset + size <= out.size()) {
            // Entries are 28 bytes, with the address at 20 and the file offset at 24; a shorter
            // remainder is ignored. A zero in either field means there is none, so it is not
            // shifted.
            for (std::uint64_t e = offset; e + 28 <= offset + size; e += 28) {
                if (Get32(out, e + 20)) shift_rva(e + 20);
                if (Get32(out, e + 24)) shift_file(e + 24);
            }
        }
    }

    if (Get32(out, image.pe_offset + 4 + kCoffPointerToSymbolTable)) shift_file(image.pe_offset + 4 + kCoffPointerToSymbolTable);
    // The header total counts raw sizes of initialized-data sections, so it grows by file_delta
    // only if this section is flagged as one.
    if (rsrc.characteristics & kScnInitializedData)
        Put32(out, opt + kOptSizeOfInitializedData,
              static_cast<std::uint32_t>(Get32(out, opt + kOptSizeOfInitializedData) + file_delta));
    // The image ends at the highest aligned section end, and not below the aligned headers. A
    // virtual size of zero falls back to the raw size. Sections at 0x5000 with 0x1800 bytes and at
    // 0x7000 with 0x200 give 0x8000 at alignment 0x1000.
    std::uint64_t image_size = 0;
    for (const Section& s : sections)
        image_size = std::max<std::uint64_t>(
            image_size, s.virtual_address + AlignUp(s.virtual_size ? s.virtual_size : s.size_of_raw_data,
                                                    image.section_alignment));
    image_size = std::max<std::uint64_t>(image_size, AlignUp(Get32(out, opt + kOptSizeOfHeaders), image.section_alignment));
    Put32(out, opt + kOptSizeOfImage, static_cast<std::uint32_t>(image_size));
    // Has to stay the last change, since the sum covers all the other bytes of `out`.
    Put32(out, opt + kOptCheckSum, PeChecksum(out, opt + kOptCheckSum));
    return out;
}

}  // namespace quill::pe
