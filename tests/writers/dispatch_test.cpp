#include "core/errors.h"
#include "core/files.h"
#include "core/text.h"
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

TEST_F(DispatchFixture, WritingOverAFileReplacesItWhole) {
    test::WriteFileBytes(dir / "a.txt", std::string(5000, 'x'));
    SaveFragmentFile({"", dir / "a.txt", "", 0}, env);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "\xEF\xBB\xBFЭТО ПРОСТОЙ ТЕКСТОВЫЙ ФАЙЛ.\r\n\r\n");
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
