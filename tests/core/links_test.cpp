// Links inside an exercise's tree: nothing read, written or deleted through
// one may leave the tree. Natively the links are made here; under Wine a
// Windows program cannot make them, so links_wine.py makes them and names
// the prepared folder in QUILL_LINKED_TREE.
#include "base/errors.h"
#include "base/files.h"
#include "base/rooted_folder.h"
#include "core/generator.h"
#include "core/steps.h"
#include "core/tree.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "writers/sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

// base/tree/inside/f.txt          a plain folder of the tree
// base/tree/out-link  -> base/outside   a link to a folder outside the tree
// base/tree/dangling.txt -> base/outside/nowhere.txt   a link to nothing
// base/outside/keep.txt, base/outside/sub/
struct LinkedTree : ::testing::Test {
    void SetUp() override {
        if (const char* prepared = std::getenv("QUILL_LINKED_TREE")) {
            base = prepared;
            return;
        }
#ifdef _WIN32
        GTEST_SKIP() << "links are made by links_wine.py (QUILL_LINKED_TREE)";
#else
        base = dir.path();
        ASSERT_TRUE(CreateFolder(Tree()));
        ASSERT_TRUE(CreateFolder(Tree("inside")));
        test::WriteFileBytes(Tree("inside") + kDelim + "f.txt", "f");
        ASSERT_TRUE(CreateFolder(Outside()));
        ASSERT_TRUE(CreateFolder(Outside("sub")));
        test::WriteFileBytes(Outside("keep.txt"), "keep");
        std::filesystem::create_directory_symlink(ToPath(Outside()), ToPath(Tree("out-link")));
        std::filesystem::create_symlink(ToPath(Outside("nowhere.txt")), ToPath(Tree("dangling.txt")));
#endif
    }
    std::string Tree(const std::string& name = "") const {
        return WithDelim(base) + "tree" + (name.empty() ? "" : kDelim + name);
    }
    std::string Outside(const std::string& name = "") const {
        return WithDelim(base) + "outside" + (name.empty() ? "" : kDelim + name);
    }
    void ExpectOutsideUntouched() const {
        EXPECT_EQ(ReadFile(Outside("keep.txt")), "keep");
        EXPECT_TRUE(FolderExists(Outside("sub")));
        EXPECT_FALSE(Exists(Outside("nowhere.txt")));
    }

    TempDir dir;
    std::string base;
    RecordingUi ui;
    Generator g{ui, 5};
};

TEST_F(LinkedTree, ReadingTheTreeLeavesOutFoldersReachedThroughLinks) {
    ReadTree(g, Tree());
    EXPECT_EQ(g.SLDirs, Lines{Tree("inside")});
}

TEST_F(LinkedTree, ANewFileIsNeverWrittenThroughALink) {
    EXPECT_THROW(WriteNewFile(Tree("dangling.txt"), "x"), FileError);
    EXPECT_THROW(WriteNewFile(Tree("out-link"), "x"), FileError);
    ExpectOutsideUntouched();
}

// What check, repair and replace do in an exercise goes through real
// folders only: a link in the way is refused, never followed.
TEST_F(LinkedTree, AHeldFolderNeverGoesThroughALink) {
    RootedFolder tree;
    ASSERT_EQ(RootedFolder::Open(Tree(), tree), 0);
    RootedFolder::Info info;
    ASSERT_EQ(tree.Look("out-link", info), 0);
    EXPECT_EQ(info.kind, native::EntryKind::Other);
    EXPECT_EQ(tree.MakeFolder("out-link/new"), ELOOP);
    EXPECT_EQ(tree.Write("out-link/new.txt", "x", false), ELOOP);
    EXPECT_EQ(tree.Write("out-link/keep.txt", "x", true), ELOOP);
    EXPECT_EQ(tree.Move("inside/f.txt", tree, "out-link/f.txt"), ELOOP);
    EXPECT_EQ(tree.RemoveTree("out-link/sub"), ELOOP);
    std::string bytes;
    EXPECT_EQ(tree.ReadWhole("out-link/keep.txt", 100, bytes), ELOOP);
    RootedFolder through;
    EXPECT_EQ(tree.OpenSub("out-link", through), ELOOP);
    EXPECT_EQ(RootedFolder::Open(Tree("out-link"), through), ELOOP);
    for (const WalkItem& item : tree.Walk()) EXPECT_EQ(item.path.rfind("out-link/", 0), std::string::npos) << item.path;
    ExpectOutsideUntouched();
}

TEST_F(LinkedTree, DeletingTheTreeNeverEntersALink) {
    DeleteDirectory(Tree());
    ExpectOutsideUntouched();
    EXPECT_FALSE(Exists(Tree("inside")));
#ifndef _WIN32
    // Natively the links go as links, and the tree with them.
    EXPECT_FALSE(EntryExists(Tree()));
#endif
}

#ifndef _WIN32
TEST_F(LinkedTree, ATreeThatIsItselfALinkIsRemovedAsALink) {
    std::filesystem::create_directory_symlink(ToPath(Outside()), ToPath(WithDelim(base) + "linked-root"));
    EXPECT_TRUE(DeleteDirectory(WithDelim(base) + "linked-root"));
    EXPECT_FALSE(EntryExists(WithDelim(base) + "linked-root"));
    ExpectOutsideUntouched();
}

// A prepared tree whose every first-choice name is a dangling link: the files
// and decoys steps take those names as taken and write only inside the tree.
TEST(DanglingLinks, TheStepsWriteNothingOutsideTheTree) {
    TempDir dir;
    const std::string quill = dir / "QuillTest", outside = dir / "outside";
    ASSERT_TRUE(CreateFolder(quill));
    ASSERT_TRUE(CreateFolder(outside));
    for (const std::string folder : {"a", "b"}) {
        ASSERT_TRUE(CreateFolder(quill + kDelim + folder));
        for (const char* ext : {"txt", "bmp", "png", "jpg", "docx", "htm", "exe", "rtf", "mp4"})
            std::filesystem::create_symlink(ToPath(outside + kDelim + folder + "." + ext),
                                            ToPath(quill + kDelim + folder + kDelim + "new." + ext));
    }
    RecordingUi ui;
    Generator g{ui, 9};
    g.settings.start_dir = dir.path();
    g.settings.file_names = {"new"};
    ASSERT_TRUE(ReadDir(g));
    DoFiles(g);
    DoBlank(g);
    EXPECT_FALSE(FolderHasEntries(outside));
    EXPECT_EQ(ui.Log().find("ОШИБКА"), std::string::npos) << ui.Log();
    EXPECT_NE(ui.Log().find("Cоздано файлов пустышек: 150, ошибок создания: 0"), std::string::npos);
}
#endif

}  // namespace
}  // namespace quill
