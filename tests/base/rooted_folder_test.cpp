#include "base/errors.h"
#include "base/rooted_folder.h"
#include "base/text.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quill {
namespace {

using test::TempDir;
using test::WriteFileBytes;

struct HeldFolder : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(CreateFolder(dir / "ex"));
        ASSERT_TRUE(CreateFolder(dir / "ex" + kDelim + "a"));
        WriteFileBytes(dir / "ex" + kDelim + "a" + kDelim + "f.txt", "файл");
        WriteFileBytes(dir / "keep.txt", "keep");
        ASSERT_EQ(RootedFolder::Open(dir / "ex", ex), 0);
    }
    TempDir dir;
    RootedFolder ex;
};

TEST_F(HeldFolder, MovesAndNewFilesNeverTakeAPlaceThatIsTaken) {
    WriteFileBytes(dir / "ex" + kDelim + "b.txt", "b");
    EXPECT_EQ(ex.Move("a/f.txt", ex, "b.txt"), EEXIST);
    EXPECT_EQ(ex.Write("b.txt", "new", false), EEXIST);
    EXPECT_EQ(ReadFile(dir / "ex" + kDelim + "b.txt"), "b");
    EXPECT_EQ(ex.Write("b.txt", "new", true), 0);
    EXPECT_EQ(ReadFile(dir / "ex" + kDelim + "b.txt"), "new");
    EXPECT_EQ(ex.Move("a/f.txt", ex, "c.txt"), 0);
    EXPECT_EQ(ex.MakeFolder("a/x/y"), ENOENT);
    EXPECT_EQ(ex.MakeFolder("c.txt/y"), ENOTDIR);
    std::string bytes;
    EXPECT_EQ(ex.ReadWhole("c.txt", 100, bytes), 0);
    EXPECT_EQ(bytes, "файл");
    EXPECT_EQ(ex.ReadWhole("c.txt", 3, bytes), kTooLarge);
    EXPECT_EQ(ex.ReadWhole("a", 100, bytes), kNotRegular);
}

#ifndef _WIN32
// A pipe is never opened for reading (it would wait for a writer), and a
// file written over a link replaces the link, never what it names.
TEST_F(HeldFolder, APipeIsNotReadAndALinkIsReplacedNotWrittenThrough) {
    const std::string pipe = dir / "ex" + kDelim + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string bytes;
    EXPECT_EQ(ex.ReadWhole("pipe", 100, bytes), kNotRegular);
    EXPECT_THROW(ReadFile(pipe), FileError);
    EXPECT_THROW(ReadFile("/dev/zero", 100), FileError);

    std::filesystem::create_symlink(ToPath(dir / "keep.txt"), ToPath(dir / "ex" + kDelim + "link.txt"));
    EXPECT_EQ(ex.ReadWhole("link.txt", 100, bytes), kNotRegular);
    EXPECT_EQ(ex.Write("link.txt", "x", false), EEXIST);
    EXPECT_EQ(ex.Write("link.txt", "x", true), 0);
    EXPECT_EQ(ReadFile(dir / "keep.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(ToPath(dir / "ex" + kDelim + "link.txt")));

    std::filesystem::create_directory_symlink(ToPath(dir.path()), ToPath(dir / "ex" + kDelim + "up"));
    EXPECT_EQ(ex.Move("up", ex, "a/up"), 0) << "a link moves as a link";
    EXPECT_TRUE(std::filesystem::is_symlink(ToPath(dir / "ex" + kDelim + "a" + kDelim + "up")));
    EXPECT_EQ(ex.RemoveTree("a"), 0);
    EXPECT_EQ(ReadFile(dir / "keep.txt"), "keep");
}

TEST_F(HeldFolder, ProgramsGetTheirModeWhateverTheUmask) {
    EXPECT_EQ(ex.Write("prog", "\x7f" "ELF", false, true), 0);
    struct stat st;
    ASSERT_EQ(stat((dir / "ex" + kDelim + "prog").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(chmod((dir / "ex" + kDelim + "prog").c_str(), 0600), 0);
    RootedFolder::Info info;
    ASSERT_EQ(ex.Look("prog", info), 0);
    EXPECT_FALSE(info.executable);
    EXPECT_EQ(ex.MakeExecutable("prog"), 0);
    ASSERT_EQ(ex.Look("prog", info), 0);
    EXPECT_TRUE(info.executable);
}
#endif

}  // namespace
}  // namespace quill
