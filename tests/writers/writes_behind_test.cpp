#include "writers/writes_behind.h"

#include "base/errors.h"
#include "base/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace quill {
namespace {

using test::TempDir;

// A maker of `bytes`, kept alive by `owner`; it runs on the writing thread.
std::function<BytesBehind()> Ready(std::string_view bytes, std::shared_ptr<const void> owner) {
    return [bytes, owner] { return BytesBehind{bytes, Crc32(bytes), owner}; };
}

// More files than the queue holds, empty to larger than the sink's buffer:
// each ends up whole on disk, entered with its size and checksum.
TEST(WritesBehind, EveryQueuedFileIsWrittenWhole) {
    TempDir dir;
    auto bytes = std::make_shared<std::string>();
    for (int i = 0; i < 300'000; ++i) *bytes += static_cast<char>(i * 7);
    FileSums sums;
    WritesBehind behind;
    for (int i = 0; i < 20; ++i) {
        const std::string_view part = std::string_view(*bytes).substr(0, static_cast<std::size_t>(i) * 15'000);
        const std::string path = dir / (std::to_string(i) + ".bmp");
        behind.Queue(std::make_unique<FileSink>(path), Ready(part, bytes), &sums);
        EXPECT_TRUE(sums.count(path)) << "entered at once: " << path;
    }
    behind.Finish();
    for (int i = 0; i < 20; ++i) {
        const std::string path = dir / (std::to_string(i) + ".bmp");
        const std::string on_disk = ReadFile(path);
        EXPECT_EQ(on_disk, std::string_view(*bytes).substr(0, static_cast<std::size_t>(i) * 15'000)) << path;
        ASSERT_TRUE(sums.count(path)) << path;
        EXPECT_EQ(sums[path].size, on_disk.size());
        EXPECT_EQ(sums[path].crc, Crc32(on_disk));
    }
}

// Bytes that cannot be made fail their file as a failed write does: the
// run learns why, and that file and those queued after it are gone.
TEST(WritesBehind, BytesThatCannotBeMadeEndTheRunLikeAFailedWrite) {
    TempDir dir;
    auto bytes = std::make_shared<const std::string>(1000, 'a');
    FileSums sums;
    std::string error;
    {
        WritesBehind behind;
        try {
            behind.Queue(std::make_unique<FileSink>(dir / "0.bmp"), Ready(*bytes, bytes), &sums);
            behind.Queue(
                std::make_unique<FileSink>(dir / "1.bmp"),
                []() -> BytesBehind { throw std::runtime_error("no memory for the picture"); }, &sums);
            for (int i = 2; i < 12; ++i)
                behind.Queue(std::make_unique<FileSink>(dir / (std::to_string(i) + ".bmp")), Ready(*bytes, bytes), &sums);
            behind.Finish();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error, "no memory for the picture");
    EXPECT_TRUE(EntryExists(dir / "0.bmp"));
    ASSERT_TRUE(sums.count(dir / "0.bmp"));
    EXPECT_EQ(sums[dir / "0.bmp"].crc, Crc32(*bytes));
    for (int i = 1; i < 12; ++i) {
        const std::string path = dir / (std::to_string(i) + ".bmp");
        EXPECT_FALSE(EntryExists(path)) << path;
        EXPECT_FALSE(sums.count(path)) << path;
    }
}

#ifndef _WIN32
// A disk that fills up (a file-size limit on this process) under a queued
// file: the run learns of it with the file's name, and neither that file
// nor any queued after it stays behind or stays entered.
TEST(WritesBehind, AFailedWriteEndsTheRunAndLeavesNoFileAfterIt) {
    TempDir dir;
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit small = old_limit;
    small.rlim_cur = 100'000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    auto fits = std::make_shared<const std::string>(50'000, 'a');
    auto too_big = std::make_shared<const std::string>(200'000, 'b');
    FileSums sums;
    std::string error;
    {
        WritesBehind behind;
        try {
            behind.Queue(std::make_unique<FileSink>(dir / "0.bmp"), Ready(*fits, fits), &sums);
            behind.Queue(std::make_unique<FileSink>(dir / "1.bmp"), Ready(*too_big, too_big), &sums);
            for (int i = 2; i < 40; ++i)
                behind.Queue(std::make_unique<FileSink>(dir / (std::to_string(i) + ".bmp")), Ready(*fits, fits), &sums);
            behind.Finish();
        } catch (const FileError& e) {
            error = e.what();
        }
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(error.find(dir / "1.bmp"), std::string::npos) << error;
    EXPECT_TRUE(EntryExists(dir / "0.bmp"));
    EXPECT_TRUE(sums.count(dir / "0.bmp"));
    for (int i = 1; i < 40; ++i) {
        const std::string path = dir / (std::to_string(i) + ".bmp");
        EXPECT_FALSE(EntryExists(path)) << path;
        EXPECT_FALSE(sums.count(path)) << path;
    }
}
#endif

}  // namespace
}  // namespace quill
