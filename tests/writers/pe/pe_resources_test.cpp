#include "base/files.h"
#include "writers/pe/pe_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

namespace quill::pe {
namespace {

const char* const kArchs[] = {"i686", "x86_64"};

std::string Fixture(const std::string& arch, const std::string& name) {
    return ReadFile(std::string(QUILL_FIXTURES_DIR) + arch + "/" + name);
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// One resource, flattened: "type/name/language" and its data.
using Flat = std::vector<std::pair<std::string, std::string>>;
Flat Flatten(const ResourceTree& tree) {
    Flat flat;
    for (const ResourceType& t : tree.types)
        for (const ResourceName& n : t.names)
            for (const ResourceLanguage& l : n.languages)
                flat.push_back({t.id.ToString() + "/" + n.id.ToString() + "/" + std::to_string(l.language), l.data});
    return flat;
}

const Section& SectionNamed(const PeImage& image, const std::string& name) {
    for (const Section& s : image.sections)
        if (s.name == name) return s;
    throw std::runtime_error("no section " + name);
}

std::uint32_t OptionalField(const PeImage& image, const std::string& bytes, std::uint32_t offset) {
    return Get32(bytes, image.pe_offset + 24 + offset);
}

TEST(PeResources, ReadsEveryResourceOfTheFixtureInDirectoryOrder) {
    for (const char* arch : kArchs) {
        SCOPED_TRACE(arch);
        const PeImage image = ReadPeImage(Fixture(arch, "resfixture.exe"));
        EXPECT_EQ(image.pe32_plus, std::string(arch) == "x86_64");
        std::vector<std::string> keys;
        for (const auto& [key, data] : Flatten(image.resources)) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"CUSTOM/THING/1033", "3/1/1033", "6/1/1033", "10/ALPHA/1033",
                                                  "10/ALPHA/1049", "10/BETA/1049", "10/7/1033", "14/1/1033",
                                                  "16/1/1033", "24/1/1033"}));
        const ResourceId rcdata = ResourceId::Number(kRtRcData);
        EXPECT_EQ(*FindResource(image.resources, rcdata, ResourceId::Named("ALPHA"), 1049), "alpha in Russian");
        EXPECT_EQ(*FindResource(image.resources, rcdata, ResourceId::Number(7), 1033), "numbered seven");
        EXPECT_EQ(*FindResource(image.resources, rcdata, ResourceId::Named("BETA"), 1049), " ");
        EXPECT_EQ(FindResource(image.resources, rcdata, ResourceId::Named("BETA"), 1033), nullptr);
    }
}

// Each edit, applied to the fixture, written, read back: exactly the
// expected resources, in the loader's order, the others unchanged.
TEST(PeResources, EditsRoundTripThroughTheWrittenImage) {
    const ResourceId rcdata = ResourceId::Number(kRtRcData);
    struct Case {
        const char* what;
        ResourceId type, name;
        std::uint16_t language;
        std::string key;           // where the entry must stand afterwards
        std::size_t position;      // its index among all entries
        bool adds;                 // a new entry rather than a replaced one
    } cases[] = {
        {"replaces a placeholder", rcdata, ResourceId::Named("BETA"), 1049, "10/BETA/1049", 5, false},
        {"adds a language", rcdata, ResourceId::Named("ALPHA"), 1031, "10/ALPHA/1031", 3, true},
        {"adds a name among the names", rcdata, ResourceId::Named("LIST"), 1049, "10/LIST/1049", 6, true},
        {"adds a number after the names", rcdata, ResourceId::Number(9), 1049, "10/9/1049", 7, true},
        {"adds a type", ResourceId::Number(99), ResourceId::Named("X"), 0, "99/X/0", 10, true},
        {"adds a named type first", ResourceId::Named("AAA"), ResourceId::Number(1), 1049, "AAA/1/1049", 0, true},
    };
    for (const char* arch : kArchs) {
        const std::string original = Fixture(arch, "resfixture.exe");
        const Flat before = Flatten(ReadPeImage(original).resources);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(arch) + ": " + c.what);
            PeImage image = ReadPeImage(original);
            SetResource(image.resources, c.type, c.name, c.language, "new data");
            const PeImage back = ReadPeImage(WritePeImage(image));
            Flat expected = before;
            if (c.adds) {
                expected.insert(expected.begin() + static_cast<long>(c.position), {c.key, "new data"});
            } else {
                expected[c.position].second = "new data";
            }
            EXPECT_EQ(Flatten(back.resources), expected);
        }
    }
}

TEST(PeResources, RewritingWithoutEditsKeepsTheImageWorking) {
    for (const char* arch : kArchs) {
        SCOPED_TRACE(arch);
        const std::string original = Fixture(arch, "resfixture.exe");
        const PeImage image = ReadPeImage(original);
        const std::string out = WritePeImage(image);
        EXPECT_EQ(out.size(), original.size());  // the tree fits its old room
        const PeImage back = ReadPeImage(out);
        EXPECT_EQ(Flatten(back.resources), Flatten(image.resources));
        // Only the resource section and the checksum may differ.
        const Section& rsrc = image.sections[static_cast<std::size_t>(image.resource_section)];
        const std::uint32_t headers = OptionalField(image, original, 60);
        EXPECT_EQ(out.substr(headers, rsrc.pointer_to_raw_data - headers),
                  original.substr(headers, rsrc.pointer_to_raw_data - headers));
        EXPECT_EQ(out.substr(rsrc.pointer_to_raw_data + rsrc.size_of_raw_data),
                  original.substr(rsrc.pointer_to_raw_data + rsrc.size_of_raw_data));
    }
}

// A 64 KB text makes the section outgrow its room: .reloc moves behind it in
// memory and in the file, and every header that counts follows.
TEST(PeResources, GrowingSectionMovesRelocAndFixesTheHeaders) {
    for (const char* arch : kArchs) {
        SCOPED_TRACE(arch);
        const std::string original = Fixture(arch, "chainlink.exe");
        PeImage image = ReadPeImage(original);
        const Section old_rsrc = SectionNamed(image, ".rsrc"), old_reloc = SectionNamed(image, ".reloc");
        const std::string big(65536, 'z');
        SetResource(image.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049, big);
        const std::string out = WritePeImage(image);
        const PeImage back = ReadPeImage(out);
        const Section& rsrc = SectionNamed(back, ".rsrc");
        const Section& reloc = SectionNamed(back, ".reloc");

        EXPECT_GE(rsrc.virtual_size, big.size());
        EXPECT_GE(reloc.virtual_address, rsrc.virtual_address + rsrc.virtual_size);
        EXPECT_EQ(reloc.virtual_address % image.section_alignment, 0u);
        EXPECT_EQ(reloc.pointer_to_raw_data, rsrc.pointer_to_raw_data + rsrc.size_of_raw_data);
        EXPECT_EQ(out.substr(reloc.pointer_to_raw_data, reloc.size_of_raw_data),
                  original.substr(old_reloc.pointer_to_raw_data, old_reloc.size_of_raw_data));

        const std::uint32_t directories = image.pe32_plus ? 112 : 96;
        EXPECT_EQ(OptionalField(back, out, directories + 2 * 8), rsrc.virtual_address);
        EXPECT_EQ(OptionalField(back, out, directories + 2 * 8 + 4), rsrc.virtual_size);
        EXPECT_EQ(OptionalField(back, out, directories + 5 * 8), reloc.virtual_address);  // base relocations
        EXPECT_EQ(OptionalField(back, out, 56),
                  reloc.virtual_address + (reloc.virtual_size + image.section_alignment - 1) / image.section_alignment *
                                              image.section_alignment);  // SizeOfImage
        EXPECT_EQ(OptionalField(back, out, 8) - OptionalField(image, original, 8),
                  rsrc.size_of_raw_data - old_rsrc.size_of_raw_data);  // SizeOfInitializedData
        EXPECT_EQ(OptionalField(back, out, 64), PeChecksum(out, back.pe_offset + 24 + 64));
        EXPECT_EQ(*FindResource(back.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049), big);
        EXPECT_EQ(*FindResource(back.resources, ResourceId::Number(kRtRcData), ResourceId::Named("COUNT"), 1049), " ");
    }
}

TEST(PeResources, RefusesToMoveASectionTheProgramAddresses) {
    const std::string original = Fixture("i686", "chainlink.exe");
    PeImage image = ReadPeImage(original);
    // Make .reloc look like ordinary data: it must then stay where it is.
    std::string bytes = original;
    const std::size_t table = image.pe_offset + 24 + (image.pe32_plus ? 240u : 224u);
    for (std::size_t i = 0; i < image.sections.size(); ++i)
        if (image.sections[i].name == ".reloc") Put32(bytes, table + 40 * i + 36, 0x40000040);
    image = ReadPeImage(bytes);

    SetResource(image.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049, "fits");
    EXPECT_NO_THROW(WritePeImage(image));
    SetResource(image.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049,
                std::string(65536, 'z'));
    try {
        WritePeImage(image);
        FAIL() << "grew into .reloc";
    } catch (const PeError& e) {
        EXPECT_NE(std::string(e.what()).find("\".reloc\""), std::string::npos) << e.what();
    }
}

TEST(PeResources, WritingAnImageWithoutResourcesIsRefused) {
    PeImage image = ReadPeImage(Fixture("i686", "wine_update.exe"));
    ASSERT_EQ(image.resource_section, -1);
    EXPECT_THROW(WritePeImage(image), PeError);
}

// File offsets of every data entry of the resource tree at `root`.
std::vector<std::uint32_t> DataEntries(const std::string& b, std::uint32_t root, std::uint32_t table = 0,
                                       int depth = 0) {
    std::vector<std::uint32_t> found;
    const std::uint32_t at = root + table;
    const std::uint32_t count = (Get32(b, at + 12) & 0xFFFF) + (Get32(b, at + 12) >> 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t target = Get32(b, at + 20 + 8 * i) & 0x7FFFFFFF;
        if (depth == 2) {
            found.push_back(root + target);
        } else {
            for (std::uint32_t e : DataEntries(b, root, target, depth + 1)) found.push_back(e);
        }
    }
    return found;
}

// Damaged images, each refused with a message that names the fault.
TEST(PeResources, RefusesMalformedImagesWithAClearError) {
    const std::string good = Fixture("i686", "resfixture.exe");
    const PeImage image = ReadPeImage(good);
    const std::uint32_t pe = image.pe_offset, opt = pe + 24;
    const std::uint32_t table = opt + 224;
    const Section& rsrc = image.sections[static_cast<std::size_t>(image.resource_section)];
    const std::uint32_t root = rsrc.pointer_to_raw_data;
    // The first leaf: root entry 0 -> type table -> name table -> data entry.
    const std::uint32_t type_table = root + (Get32(good, root + 20) & 0x7FFFFFFF);
    const std::uint32_t name_table = root + (Get32(good, type_table + 20) & 0x7FFFFFFF);
    const std::uint32_t data_entry = root + (Get32(good, name_table + 20) & 0x7FFFFFFF);

    ASSERT_EQ(image.sections[4].size_of_raw_data, 0u) << image.sections[4].name;

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "DOS header lies past the end"},
        {"no MZ", [](std::string& b) { b[0] = 'X'; }, "no \"MZ\""},
        {"PE header offset out of range", [](std::string& b) { Put32(b, 0x3C, 0xFFFFFFF0); }, "PE header lies past"},
        {"no PE signature", [&](std::string& b) { b[pe + 1] = 'X'; }, "no \"PE\""},
        {"cut inside the optional header", [&](std::string& b) { b.resize(opt + 100); }, "optional header lies past"},
        {"cut inside the section table", [&](std::string& b) { b.resize(table + 50); }, "section table lies past"},
        {"unknown optional header", [&](std::string& b) { b[opt] = 0x77; }, "neither PE32 nor PE32+"},
        {"too many sections", [&](std::string& b) { b[pe + 6] = static_cast<char>(200); }, "more than 96 sections"},
        {"file alignment not a power of two", [&](std::string& b) { Put32(b, opt + 36, 0x300); }, "alignment"},
        {"too many data directories", [&](std::string& b) { Put32(b, opt + 92, 40); }, "data directories"},
        {"section past the end", [&](std::string& b) { Put32(b, table + 20, 0x7FFFFF00); }, "section's data lies past"},
        {"cut inside the last section", [&](std::string& b) { b.resize(b.size() - 10); }, "section's data lies past"},
        {"resource directory outside the sections",
         [&](std::string& b) { Put32(b, opt + 96 + 16, 0x7FFF0000); }, "resource directory lies outside"},
        {"a directory that holds itself", [&](std::string& b) { Put32(b, root + 20, 0x80000000); }, "loop"},
        {"a name table pointing back at its type table",
         [&](std::string& b) { Put32(b, type_table + 20, 0x80000000 | (Get32(b, root + 20) & 0x7FFFFFFF)); },
         "loop"},
        {"entry count past the section", [&](std::string& b) { Put32(b, root + 12, 0xFFFFFFFF); },
         "entries lies outside the resource section"},
        {"directory offset past the section", [&](std::string& b) { Put32(b, root + 20, 0x8FFFFFF0); },
         "resource directory lies outside"},
        {"name offset past the section", [&](std::string& b) { Put32(b, root + 16, 0xFFFFFFF0); },
         "resource name lies outside"},
        {"data where a type belongs", [&](std::string& b) { Put32(b, root + 20, Get32(b, root + 20) & 0x7FFFFFFF); },
         "data where a type directory belongs"},
        {"a fourth level", [&](std::string& b) { Put32(b, name_table + 20, 0x80000000); }, "deeper than three"},
        {"data outside the sections", [&](std::string& b) { Put32(b, data_entry, 0x7FFFFFF0); },
         "data lies outside the sections"},
        {"data longer than its section", [&](std::string& b) { Put32(b, data_entry + 4, 0x100000); },
         "data lies outside the sections"},
        {"empty data in a section with no bytes in the file",
         [&](std::string& b) {
             const std::size_t bss = table + 40 * 4;  // no raw data, so its file offset goes unchecked
             Put32(b, bss + 20, 0x7FFFFF00);
             Put32(b, data_entry, Get32(b, bss + 12));
             Put32(b, data_entry + 4, 0);
         },
         "data lies past the end"},
        {"number above 65535", [&](std::string& b) { Put32(b, type_table + 16, 0x12345); }, "larger than 65535"},
        {"every entry's data is the whole .text",
         [&](std::string& b) {
             for (std::uint32_t entry : DataEntries(b, root)) {
                 Put32(b, entry, image.sections[0].virtual_address);
                 Put32(b, entry + 4, image.sections[0].size_of_raw_data);
             }
         },
         "add up to more than the file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        try {
            ReadPeImage(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const PeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Whatever the length a file is cut to, it is read or refused, never
// read out of bounds (the sanitizers watch).
TEST(PeResources, EveryTruncationIsReadOrRefused) {
    const std::string good = Fixture("x86_64", "chainlink.exe");
    for (std::size_t size = 0; size < good.size(); size += size < 1024 ? 1 : 61) {
        try {
            ReadPeImage(std::string_view(good).substr(0, size));
        } catch (const PeError&) {
        }
    }
}

// Inputs the fuzz target once crashed on.
TEST(PeResources, RegressionInputsAreReadOrRefused) {
    for (const auto& entry : std::filesystem::directory_iterator(QUILL_REGRESSIONS_DIR)) {
        if (entry.path().filename() == "README") continue;
        SCOPED_TRACE(entry.path().string());
        try {
            PeImage image = ReadPeImage(ReadFile(FromPath(entry.path())));
            SetResource(image.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049, "x");
            ReadPeImage(WritePeImage(image));
        } catch (const PeError&) {
        }
    }
}

// Sixteen-bit words with their carries folded back, the checksum field
// skipped, plus the file's length.
TEST(PeResources, ChecksumFoldsCarriesAndAddsTheLength) {
    EXPECT_EQ(PeChecksum(std::string(10, '\0'), 4), 10u);
    EXPECT_EQ(PeChecksum(std::string("\x01\x00\xFF\xFF\x02\x00", 6), 100), 3u + 6u);
    EXPECT_EQ(PeChecksum(std::string("\x01\x00\xFF\xFF\x02\x00", 6), 2), 1u + 6u);  // the field at 2..5 skipped
    EXPECT_EQ(PeChecksum(std::string("\x01\x02\x03", 3), 100), 0x0201u + 0x03u + 3u);  // odd length
}

}  // namespace
}  // namespace quill::pe
