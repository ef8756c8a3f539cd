#include "base/errors.h"
#include "base/files.h"
#include "base/text.h"
#include "support/temp_dir.h"
#include "writers/dispatch.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using test::TempDir;

struct DispatchFixture : ::testing::Test {
    Random random{5};
    WriterEnv env;
    TempDir dir;
    DispatchFixture() { env.random = &random; }
};

TEST_F(DispatchFixture, ExtensionsMatchInAnyCaseAndUnknownOnesWriteNothing) {
    struct Case {
        const char* name;
        bool written;
    };
    const Case cases[] = {
        {"a.txt", true},  {"b.TXT", true},  {"c.Htm", true},   {"d.MP4", true},
        {"e.html", false}, {"f.jpeg", false}, {"g.doc", false}, {"h", false}, {"i.", false},
    };
    for (const Case& c : cases) {
        SaveFragmentFile({"x", dir / c.name, "", 1}, env);
        EXPECT_EQ(Exists(dir / c.name), c.written) << c.name;
    }
}

TEST_F(DispatchFixture, VideoFileHoldsTheTextFileBytes) {
    SaveFragmentFile({"фрагмент", dir / "a.txt", "next", 2}, env);
    SaveFragmentFile({"фрагмент", dir / "a.mp4", "next", 2}, env);
    EXPECT_EQ(ReadFile(dir / "a.txt"), ReadFile(dir / "a.mp4"));
}

// Every chain file and decoy is made new: a file or folder already at its
// path is never written over, whatever the kind.
TEST_F(DispatchFixture, AnExistingEntryIsNeverWrittenOver) {
    ASSERT_TRUE(CreateFolder(dir / "folder.htm"));
    for (const char* name : {"a.txt", "a.mp4", "a.htm", "a.png", "a.bmp", "a.docx", "a.rtf", "a.exe", "folder.htm"}) {
        const std::string path = dir / name;
        if (!FolderExists(path)) test::WriteFileBytes(path, std::string(5000, 'x'));
        try {
            SaveFragmentFile({"x", path, "y", 1}, env);
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        if (FolderExists(path)) continue;
        EXPECT_EQ(ReadFile(path), std::string(5000, 'x')) << name;
    }
    EXPECT_FALSE(FolderHasEntries(dir / "folder.htm"));
}

TEST_F(DispatchFixture, AFileThatCannotBeCreatedRaisesWithItsPath) {
    const std::string path = dir / "missing" + kDelim + "a.htm";
    try {
        SaveFragmentFile({"x", path, "", 0}, env);
        FAIL() << "no error raised";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quill
