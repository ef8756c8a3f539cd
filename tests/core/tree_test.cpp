#include "base/files.h"
#include "core/generator.h"
#include "core/tree.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <set>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

struct TreeFixture : ::testing::Test {
    RecordingUi ui;
    Generator g{ui, 1};
    TempDir dir;
};

TEST_F(TreeFixture, WidthOneDepthOneMakesExactlyOneFolder) {
    MakeTree(g, dir.path(), 1, 1, 1);
    ASSERT_EQ(g.SLDirs.size(), 1u);
    EXPECT_TRUE(FolderExists(g.SLDirs[0]));
}

TEST_F(TreeFixture, DepthOneMakesOnlyFirstLevelFolders) {
    MakeTree(g, dir.path(), 7, 7, 1);
    EXPECT_EQ(g.SLDirs.size(), 7u);  // 18 names leave free ones within the picks
    for (const std::string& folder : g.SLDirs) EXPECT_EQ(folder.rfind(WithDelim(dir.path()), 0), 0u);
    EXPECT_EQ(ListVisibleSubfolders(dir.path()).size(), 7u);
}

TEST_F(TreeFixture, OneNameMakesOneFolderOutOfThreeAttempts) {
    g.settings.dir_names = {"only"};
    MakeTree(g, dir.path(), 3, 3, 1);
    EXPECT_EQ(g.SLDirs, Lines{dir / "only"});
}

TEST_F(TreeFixture, EmptyNamesListMakesNoFolder) {
    g.settings.dir_names = {};
    MakeTree(g, dir.path(), 5, 5, 3);
    EXPECT_TRUE(g.SLDirs.empty());
}

TEST_F(TreeFixture, NamesThatLeaveTheFolderAreNeverUsed) {
    g.settings.dir_names = {"..", "../escape", "a/b", "C:", "."};
    MakeTree(g, dir.path(), 10, 3, 2);
    EXPECT_TRUE(g.SLDirs.empty());
    EXPECT_FALSE(FolderHasEntries(dir.path()));
}

TEST_F(TreeFixture, FolderListIsDepthFirst) {
    MakeTree(g, dir.path(), 4, 4, 4);
    ASSERT_GT(g.SLDirs.size(), 10u);
    // Every folder comes after its parent, and a sub-tree is never interrupted:
    // once the walk leaves a folder's sub-tree it does not come back to it.
    std::set<std::string> closed;
    std::vector<std::string> open;  // the current path of ancestors
    for (const std::string& folder : g.SLDirs) {
        const std::string parent = folder.substr(0, folder.rfind(kDelim));
        while (!open.empty() && open.back() != parent) {
            closed.insert(open.back());
            open.pop_back();
        }
        if (parent != dir.path()) {
            ASSERT_FALSE(open.empty()) << folder << " comes before or away from its parent";
        }
        EXPECT_FALSE(closed.count(parent)) << folder << " returns to a finished sub-tree";
        open.push_back(folder);
    }
}

TEST_F(TreeFixture, ReadTreeFindsTheSameFoldersAndSkipsHiddenOnes) {
    g.settings.dir_names = {"a", "b", "home"};
    MakeTree(g, dir.path(), 3, 3, 3);
    const std::set<std::string> made(g.SLDirs.begin(), g.SLDirs.end());
#ifndef _WIN32
    ASSERT_TRUE(CreateFolder(dir / ".hidden"));
#endif
    g.SLDirs.clear();
    ReadTree(g, dir.path());
    EXPECT_EQ(std::set<std::string>(g.SLDirs.begin(), g.SLDirs.end()), made);
}

struct CheckPathsCase {
    const char* name;
    bool ok;
    const char* log;  // "%s" is the folder; empty when nothing is logged
};

TEST_F(TreeFixture, CheckPathsRefusesWhatCouldLeaveTheParentFolder) {
    const CheckPathsCase cases[] = {
        {"QuillTest", true, ""},
        {"  QuillTest\t", true, ""},
        {"", false, "Не задано название каталога."},
        {"   ", false, "Не задано название каталога."},
        {"..", false, "Недопустимый каталог: %s"},
        {".", false, "Недопустимый каталог: %s"},
        {"a/b", false, "Недопустимый каталог: %s"},
        {"a\\b", false, "Недопустимый каталог: %s"},
    };
    for (const CheckPathsCase& c : cases) {
        ui.lines.clear();
        g.settings.start_dir = " " + dir.path() + " ";
        g.settings.quill_name = c.name;
        EXPECT_EQ(CheckPaths(g), c.ok) << c.name;
        EXPECT_EQ(g.StartDir, dir.path());
        if (c.ok) {
            EXPECT_EQ(g.Quill, WithDelim(dir.path()) + Trim(c.name));
            EXPECT_TRUE(ui.lines.empty());
        } else {
            EXPECT_EQ(ui.Log(), Format(c.log, {g.Quill})) << c.name;
        }
    }
}

TEST_F(TreeFixture, CheckPathsWithMissingParentDoesNotLookAtTheName) {
    g.settings.start_dir = dir / "missing";
    g.settings.quill_name = "";
    EXPECT_FALSE(CheckPaths(g));
    EXPECT_EQ(ui.Log(), "Путь " + (dir / "missing") + " не существует.");
}

TEST_F(TreeFixture, CheckPathsRefusesSystemFolders) {
#ifdef _WIN32
    g.settings.start_dir = "C:\\";
    for (const char* name : {"Windows", "windows", "USERS", "Program Files"}) {
        g.settings.quill_name = name;
        EXPECT_FALSE(CheckPaths(g)) << name;
    }
#else
    g.settings.start_dir = "/";
    for (const char* name : {"bin", "etc", "usr", "home", "var"}) {
        g.settings.quill_name = name;
        ui.lines.clear();
        EXPECT_FALSE(CheckPaths(g)) << name;
        EXPECT_EQ(ui.Log(), std::string("Недопустимый каталог: /") + name);
    }
    g.settings.quill_name = "tmp";
    EXPECT_TRUE(CheckPaths(g));
    // A parent that climbs out of itself is followed to where it really is.
    g.settings.start_dir = dir.path() + "/../../../../../../../..";
    g.settings.quill_name = "usr";
    EXPECT_FALSE(CheckPaths(g));
#endif
}

// Every spelling of a forbidden folder is refused; folders of one's own are not.
TEST(ForbiddenFolder, ComparesCanonicalPaths) {
    TempDir dir;
    const std::string home = HomeFolders().empty() ? std::string() : HomeFolders()[0];
    ASSERT_FALSE(home.empty());
    struct Case {
        std::string folder;
        bool forbidden;
    };
    std::vector<Case> cases = {
        {home, true},
        {WithDelim(home), true},
        {home + kDelim + "." + kDelim, true},
        {dir.path(), false},
        {WithDelim(dir.path()), false},
        {dir / "missing" + kDelim + "deeper", false},
#ifdef _WIN32
        {"C:\\", true},
        {"C:/", true},
        {"\\", true},
        {"C:\\Windows\\", true},
        {"c:/WINDOWS", true},
        {"C:\\Windows\\.", true},
        {"C:\\Windows.", true},
        {"C:\\\\Windows\\\\", true},
        {"C:\\Windows\\System32\\..", true},
        {"C:\\Users\\..\\Program Files", true},
        {"C:\\Users", true},
        {"C:\\uSERS\\", true},
#else
        {"/", true},
        {"//", true},
        {"/usr", true},
        {"/usr/", true},
        {"//usr", true},
        {"/usr/.", true},
        {"/./usr//", true},
        {"/home/teacher/x/../../../usr", true},
        {"/tmp/../etc", true},
        {"/bin", true},
        {"/usr/local", false},
        {"/tmp", false},
#endif
    };
#ifdef _WIN32
    // The short name of a forbidden folder, as the system gives it.
    wchar_t short_name[MAX_PATH] = {};
    if (GetShortPathNameW(L"C:\\Program Files", short_name, MAX_PATH) > 0)
        cases.push_back({FromPath(std::filesystem::path(short_name)), true});
#endif
    // The folder that holds the home folder holds a forbidden one.
    const std::string above_home = FromPath(ToPath(home).parent_path());
    cases.push_back({above_home, true});
#ifndef _WIN32
    // A link's own name is not what counts, but where it leads.
    std::error_code ec;
    std::filesystem::create_directory_symlink("/usr", ToPath(dir / "to-usr"), ec);
    ASSERT_FALSE(ec) << ec.message();
    cases.push_back({dir / "to-usr", true});
    cases.push_back({dir / "to-usr" + "/local", false});
#endif
    for (const Case& c : cases) EXPECT_EQ(IsForbiddenFolder(c.folder), c.forbidden) << c.folder;
}

TEST(DeleteDirectoryTest, RemovesTheFolderWithEverythingInIt) {
    TempDir dir;
    ASSERT_TRUE(CreateFolder(dir / "x"));
    ASSERT_TRUE(CreateFolder(dir / "x" + kDelim + "y"));
    test::WriteFileBytes(dir / "x" + kDelim + "y" + kDelim + "f.txt", "abc");
    EXPECT_TRUE(DeleteDirectory(dir / "x"));
    EXPECT_FALSE(Exists(dir / "x"));
    EXPECT_FALSE(DeleteDirectory(dir / "x"));
}

TEST(TreeSize, TheMostFoldersOfASettingDecideBeforeAnythingIsMade) {
    EXPECT_EQ(MostFolders(7, 4), 2800);
    EXPECT_EQ(MostFolders(1, 10), 10);
    EXPECT_EQ(MostFolders(10, 4), 11110);
    EXPECT_GT(MostFolders(10, 10), kMostFolders);  // cut short, but over the limit
    EXPECT_GT(MostFolders(4, 7), kMostFolders);
    EXPECT_LE(MostFolders(7, 5), kMostFolders);
}

// A tree whose folders differ only in letter case is one tree everywhere:
// the second spelling is taken, as it is on Windows.
TEST_F(TreeFixture, NamesDifferingInLetterCaseAreOneFolder) {
    g.settings.dir_names = {"Дом", "дом", "ΣΟΦΊΑ", "σοφία"};
    MakeTree(g, dir.path(), 4, 4, 1);
    EXPECT_EQ(g.SLDirs.size(), 2u);
    EXPECT_EQ(ListVisibleSubfolders(dir.path()).size(), 2u);
}

TEST_F(TreeFixture, DotNamesAreLeftOutOfTheListAndCostNoPlace) {
    // Drawn, "." or ".." would waste the one attempt two times out of three.
    g.settings.dir_names = {".", "..", "a"};
    for (int run = 0; run < 10; ++run) {
        TempDir fresh;
        g.SLDirs.clear();
        g.made.clear();
        MakeTree(g, fresh.path(), 1, 1, 1);
        EXPECT_EQ(g.SLDirs, Lines{fresh / "a"});
    }
}

}  // namespace
}  // namespace quill
