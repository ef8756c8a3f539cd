#include "base/files.h"
#include "writers/elf/program_trailer.h"

#include <gtest/gtest.h>

#include <functional>

namespace quill::elf {
namespace {

using namespace std::string_literals;

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

std::string Read(std::string_view file, Trailer& trailer) { return ReadTrailer(file, trailer); }

TEST(ProgramTrailer, IsWrittenByteForByte) {
    EXPECT_EQ(AppendTrailer("PROG", {{"AB", "xy"}}),
              "PROG"
              "QUILLTX1"
              "\x02" "AB" "\x02\0\0\0"s "xy"
              "\x01\0\0\0"s "\x21\0\0\0"s
              "QUILLEND");
    EXPECT_EQ(AppendTrailer("", {}), "QUILLTX1" "\0\0\0\0\x18\0\0\0"s "QUILLEND");
}

TEST(ProgramTrailer, ReadsBackWhatWasWrittenAndKeepsTheProgram) {
    const std::string program = "\x7F" "ELF and then some bytes\0\xFF"s;
    const std::vector<TrailerEntry> entries = {
        {"CAPTIONFRAGMENT", "НАЧАЛО:"},
        {"EMPTY", ""},
        {"BINARY_2", "\0QUILLEND\r\n\xFF"s},  // the magics inside data mean nothing
        {std::string(255, 'N'), std::string(70000, 'x')},
    };
    const std::string file = AppendTrailer(program, entries);
    Trailer trailer;
    ASSERT_EQ(Read(file, trailer), "");
    EXPECT_EQ(trailer.program_size, program.size());
    ASSERT_EQ(trailer.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(trailer.entries[i].name, entries[i].name);
        EXPECT_EQ(trailer.entries[i].data, entries[i].data);
    }
    EXPECT_EQ(*FindEntry(trailer, "BINARY_2"), entries[2].data);
    EXPECT_EQ(FindEntry(trailer, "FRAGMENT"), nullptr);

    // Planting again replaces the trailer: the program stays, one trailer follows it.
    SetEntry(trailer, "EMPTY", "now full");
    SetEntry(trailer, "FRAGMENT", "new");
    const std::string again = AppendTrailer(std::string_view(file).substr(0, trailer.program_size), trailer.entries);
    EXPECT_EQ(again.substr(0, program.size()), program);
    Trailer second;
    ASSERT_EQ(Read(again, second), "");
    EXPECT_EQ(second.program_size, program.size());
    ASSERT_EQ(second.entries.size(), 5u);
    EXPECT_EQ(second.entries[1].data, "now full");
    EXPECT_EQ(second.entries[4].name, "FRAGMENT");
}

TEST(ProgramTrailer, AFileWithoutOneHasNoEntries) {
    for (const std::string& file : {""s, "QUILLEN"s, "\x7F" "ELF plain program"s, "QUILLEND plus"s}) {
        Trailer trailer{99, {{"X", "y"}}};
        EXPECT_EQ(Read(file, trailer), "") << file;
        EXPECT_EQ(trailer.program_size, file.size());
        EXPECT_TRUE(trailer.entries.empty());
    }
}

// A well-formed trailer of two entries after a program of 10 bytes, damaged
// one way per case.
TEST(ProgramTrailer, RefusesMalformedTrailersSayingWhy) {
    const std::string program = "0123456789";
    const std::string good = AppendTrailer(program, {{"LIST", "a\r\n"}, {"FRAGMENT", "b"}});
    const std::size_t start = program.size();
    const std::size_t footer = good.size() - 16;
    const std::size_t first_name = start + 8;         // the length byte of "LIST"
    const std::size_t first_length = first_name + 5;  // its data length
    struct Case {
        const char* what;
        std::function<std::string()> file;
        const char* message;
    } cases[] = {
        {"only the end magic", [] { return "QUILLEND"s; }, "the trailer is shorter than its two magics and its footer"},
        {"size below the smallest trailer", [&] { auto f = good; Put32(f, footer + 4, 23); return f; },
         "the trailer's size is smaller than its two magics and its footer"},
        {"size beyond the file", [&] { auto f = good; Put32(f, footer + 4, static_cast<std::uint32_t>(f.size() + 1)); return f; },
         "the trailer's size is larger than the file"},
        {"size a byte too large", [&] { auto f = good; Put32(f, footer + 4, static_cast<std::uint32_t>(f.size() - start + 1)); return f; },
         "the trailer does not begin with its start magic"},
        {"start magic damaged", [&] { auto f = good; f[start + 7] = '2'; return f; },
         "the trailer does not begin with its start magic"},
        {"empty name", [&] { auto f = good; f[first_name] = 0; return f; },
         "entry 1: its name is empty or holds a character other than A-Z, 0-9 and _"},
        {"name in small letters", [&] { auto f = good; f[first_name + 1] = 'l'; return f; },
         "entry 1: its name is empty or holds a character other than A-Z, 0-9 and _"},
        {"name longer than the entries", [&] { auto f = good; f[first_name] = '\xFF'; return f; },
         "entry 1: its name runs past the entries"},
        {"data longer than the entries", [&] { auto f = good; Put32(f, first_length, 1000); return f; },
         "entry LIST: its data runs past the entries"},
        {"data length cut off", [&] {
             std::string f = program + "QUILLTX1" + "\x04LIST\x01\0"s;
             f += "\x01\0\0\0"s;
             std::string size(4, '\0');
             Put32(size, 0, static_cast<std::uint32_t>(f.size() - program.size() + 4 + 8));
             return f + size + "QUILLEND";
         },
         "entry LIST: its data length runs past the entries"},
        {"count too high", [&] { auto f = good; Put32(f, footer, 3); return f; },
         "the trailer holds 2 entries, its footer says 3"},
        {"count too low", [&] { auto f = good; Put32(f, footer, 0); return f; },
         "the trailer holds 2 entries, its footer says 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.file();
        Trailer trailer;
        EXPECT_EQ(Read(file, trailer), c.message);
        EXPECT_TRUE(trailer.entries.empty());
        EXPECT_EQ(trailer.program_size, file.size());
    }
}

TEST(ProgramTrailer, RefusesANameThatStandsTwice) {
    const std::string file = AppendTrailer("p", {{"LIST", "a"}, {"LIST", "b"}});  // against the writer's rule
    Trailer trailer;
    EXPECT_EQ(Read(file, trailer), "the name LIST stands twice");
}

TEST(ProgramTrailer, EntryNames) {
    EXPECT_TRUE(IsEntryName("NEXTFILENAME"));
    EXPECT_TRUE(IsEntryName("A_1"));
    EXPECT_TRUE(IsEntryName(std::string(255, 'A')));
    for (const std::string& bad : {""s, "list"s, "LIST "s, "ЛИСТ"s, "A-B"s, std::string(256, 'A'), "A\0"s})
        EXPECT_FALSE(IsEntryName(bad)) << bad;
}

// This test program is itself a 64-bit ELF file: damaged copies of it.
TEST(ProgramTrailer, ChecksThatAProgramIsAWholeElfFile) {
    const std::string self = ReadFile("/proc/self/exe");
    ASSERT_EQ(CheckElfProgram(self), "");
    const auto get = [&](std::size_t at, int width) {
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(self[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::size_t phoff = get(0x20, 8);
    struct Case {
        const char* what;
        std::function<std::string()> file;
        const char* message;
    } cases[] = {
        {"a text", [] { return "just a text, long enough to hold an ELF header if it were one, but it is not"s; },
         "not an ELF file"},
        {"a 32-bit program", [&] { auto f = self; f[4] = 1; return f; }, "not a 64-bit little-endian ELF file"},
        {"a big-endian program", [&] { auto f = self; f[5] = 2; return f; }, "not a 64-bit little-endian ELF file"},
        {"cut after its header", [&] { return self.substr(0, 64); }, "the program headers lie past the end of the file"},
        {"cut before its section headers", [&] { return self.substr(0, self.size() - 1); },
         "the section headers lie past the end of the file"},
        {"a segment past the end", [&] { auto f = self; Put32(f, phoff + 32, 0xFFFFFFF0u); return f; },
         "segment 1 lies past the end of the file"},
        {"program headers of another size", [&] { auto f = self; f[0x36] = 32; return f; },
         "the program headers are not 56 bytes each"},
        {"section headers of another size", [&] { auto f = self; f[0x3A] = 40; return f; },
         "the section headers are not 64 bytes each"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckElfProgram(c.file()), c.message);
    }
}

}  // namespace
}  // namespace quill::elf
