#include "writers/sink.h"

#include "base/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using test::TempDir;

// A file's size and checksum as its sink enters them equal those of the
// bytes on disk, however the pieces came: small ones gathered, large ones
// passed on whole, and bytes whose checksum the caller gave.
TEST(FileSink, EntersTheSizeAndChecksumOfTheBytesOnDisk) {
    const std::string small = "BM small piece";
    const std::string medium(20'000, 'm');  // less than a buffer, but passed on whole when it comes first
    const std::string large(200'000, 'x');  // more than one buffer
    struct Piece {
        const std::string* bytes;
        bool known;  // written with its checksum
    };
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        {"nothing", {}},
        {"small", {{&small, false}}},
        {"large", {{&large, false}}},
        {"medium, then after small", {{&medium, false}, {&small, false}, {&medium, false}, {&large, false}}},
        {"known alone", {{&large, true}}},
        {"known after small", {{&small, false}, {&large, true}, {&small, false}}},
        {"known twice", {{&small, true}, {&large, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "file.bin";
        FileSums sums;
        sums[path] = {1, 2};  // an earlier file at the same path
        FileSink sink(path, FileSink::Mode::CreateNew, nullptr, &sums);
        EXPECT_FALSE(sums.count(path));
        for (const Piece& piece : c.pieces) {
            if (piece.known) sink.Write(*piece.bytes, Crc32(*piece.bytes));
            else sink.Write(*piece.bytes);
        }
        sink.Close();
        const std::string on_disk = ReadFile(path);
        ASSERT_TRUE(sums.count(path));
        EXPECT_EQ(sums[path].size, on_disk.size());
        EXPECT_EQ(sums[path].crc, Crc32(on_disk));
    }
}

// A file that is not closed whole is entered nowhere.
TEST(FileSink, EntersNothingForADiscardedFile) {
    TempDir dir;
    const std::string path = dir / "file.bin";
    FileSums sums;
    {
        FileSink sink(path, FileSink::Mode::CreateNew, nullptr, &sums);
        sink.Write("half");
        sink.Discard();
    }
    {
        FileSink sink(path, FileSink::Mode::CreateNew, nullptr, &sums);
        sink.Write("left open");
    }
    EXPECT_TRUE(sums.empty());
}

}  // namespace
}  // namespace quill
