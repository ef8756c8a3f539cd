// Our own resource update for Windows program images (PE32 and PE32+),
// portable, in place of the Win32 BeginUpdateResourceW / UpdateResourceW /
// EndUpdateResourceW.
//
// An image is read whole: headers, sections and the full resource tree
// (types, names, languages, data). A caller adds or replaces entries, and the
// image is written back with a rebuilt resource section. Every other
// resource keeps its bytes. When the new resource section needs more room,
// the sections after it (MinGW puts .reloc there) move, and the section
// headers, data directories, SizeOfImage, SizeOfInitializedData, the symbol
// table pointer and the checksum follow.
//
//   PeImage image = ReadPeImage(bytes);                 // throws PeError
//   SetResource(image.resources, kRtRcData, ResourceId::Named("LIST"), 1049, text);
//   std::string out = WritePeImage(image);               // throws PeError
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quill::pe {

// A malformed image, or an edit the image has no room for. The text says what.
class PeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource type, name or language: a number or a UTF-16 name.
struct ResourceId {
    bool is_name = false;
    std::uint16_t number = 0;  // when !is_name
    std::u16string name;       // when is_name

    static ResourceId Number(std::uint16_t n);
    // From UTF-8 text; resource names are conventionally in capitals.
    static ResourceId Named(std::string_view utf8);
    // "10" for a number, the name as UTF-8 otherwise (for messages and tests).
    std::string ToString() const;
    bool operator==(const ResourceId& other) const = default;
};

// The order of entries in a resource directory: names first, by UTF-16
// code units, then numbers ascending (the loader searches them binarily).
bool ResourceIdLess(const ResourceId& a, const ResourceId& b);

constexpr std::uint16_t kRtRcData = 10;

// The header fields of a resource directory table, kept as read.
struct ResourceDirInfo {
    std::uint32_t characteristics = 0;
    std::uint32_t time_date_stamp = 0;
    std::uint16_t major_version = 0;
    std::uint16_t minor_version = 0;
};

struct ResourceLanguage {
    std::uint16_t language = 0;
    std::uint32_t code_page = 0;
    std::string data;
};

struct ResourceName {
    ResourceId id;
    ResourceDirInfo info;
    std::vector<ResourceLanguage> languages;  // in directory order
};

struct ResourceType {
    ResourceId id;
    ResourceDirInfo info;
    std::vector<ResourceName> names;  // in directory order
};

// The three levels of a resource tree: type, name, language.
struct ResourceTree {
    ResourceDirInfo info;
    std::vector<ResourceType> types;  // in directory order
};

// Adds an entry, or replaces the data of the entry with the same type, name
// and language (never a second one). New types and names go in at their
// sorted place; a new language of an existing name goes after the others
// in ascending order.
void SetResource(ResourceTree& tree, const ResourceId& type, const ResourceId& name, std::uint16_t language,
                 std::string data);

// The data of one entry, or null when there is none.
const std::string* FindResource(const ResourceTree& tree, const ResourceId& type, const ResourceId& name,
                                std::uint16_t language);

struct Section {
    std::string name;  // up to 8 characters
    std::uint32_t virtual_size = 0;
    std::uint32_t virtual_address = 0;
    std::uint32_t size_of_raw_data = 0;
    std::uint32_t pointer_to_raw_data = 0;
    std::uint32_t characteristics = 0;
};

struct PeImage {
    std::string bytes;              // the image as read
    bool pe32_plus = false;         // PE32+ (64-bit) rather than PE32
    std::uint32_t pe_offset = 0;    // file offset of "PE\0\0"
    std::uint32_t section_alignment = 0;
    std::uint32_t file_alignment = 0;
    std::vector<Section> sections;  // in header order
    int resource_section = -1;      // index into sections; -1 when the image has no resources
    ResourceTree resources;
};

// Reads an image. Throws PeError saying what is wrong when it is not a PE32
// or PE32+ image or anything it refers to lies out of range: truncated
// headers, a section past the end of the file, a resource tree that reaches
// one directory twice (a loop) or is deeper than three levels.
PeImage ReadPeImage(std::string_view bytes);

// The image with `image.resources` as its resource section. Throws PeError
// when the image has no resource section, or when the grown section would
// have to move a section that the program addresses (one that is not
// discardable, unlike .reloc).
std::string WritePeImage(const PeImage& image);

// The checksum of the optional header over `image` (its own field skipped).
std::uint32_t PeChecksum(std::string_view image, std::uint32_t checksum_offset);

}  // namespace quill::pe
