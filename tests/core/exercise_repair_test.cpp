#include "core/exercise_repair.h"

#include "core/pupils_folder.h"
#include "exercise_fixture.h"

#include <filesystem>

namespace quill {
namespace {

using test::ExerciseFixture;
using test::WriteFileBytes;

TEST_F(ExerciseFixture, RepairGivesTheSameBytesAndKeepsWhatPupilsAdded) {
    Make(404);
    const auto made = test::Files(ex);
    const ExerciseRecord record = Record();
    // A worn exercise: everything at once, a whole folder gone among it.
    const std::string gone_folder = FolderAt(1);
    ASSERT_TRUE(DeleteDirectory(P(gone_folder)));
    std::string deleted, edited, moved;
    for (const RecordEntry& e : record.entries) {
        if (e.folder || e.path.rfind(gone_folder + "/", 0) == 0 || e.path.find('/') == std::string::npos) continue;
        if (deleted.empty()) deleted = e.path;
        else if (edited.empty()) edited = e.path;
        else if (moved.empty()) moved = e.path;
    }
    RemoveFile(P(deleted));
    RemoveFile(P(edited));
    WriteFileBytes(P(edited), "испорчено");
    ASSERT_TRUE(MoveEntry(P(moved), P(FolderAt(0) + "/копия")));
    WriteFileBytes(P(FolderAt(0) + "/работа ученика.txt"), "работа");
    ASSERT_TRUE(CreateFolder(P(FolderAt(0) + "/Моя папка")));
    WriteFileBytes(P(FolderAt(0) + "/Моя папка/рисунок.bmp"), "BM");

    EXPECT_EQ(CheckAndRepairNow(RepairMode::Repair), 0) << ui.Log();
    EXPECT_TRUE(test::Files(ex) == made) << "byte for byte as the run made it";

    const std::string aside = AsideFolderFor(ex);  // the next free name now
    const std::string used = WithDelim(dir.path()) + "урок (добавлено учениками)";
    EXPECT_NE(aside, used);
    EXPECT_EQ(ReadFile(JoinRelative(used, FolderAt(0) + "/работа ученика.txt")), "работа");
    EXPECT_EQ(ReadFile(JoinRelative(used, FolderAt(0) + "/Моя папка/рисунок.bmp")), "BM");
}

#ifndef _WIN32
// A pupil turns a folder of the exercise into a link to a teacher's folder
// beside it: repair makes nothing there and moves nothing into it. The link
// goes beside the exercise, the folder is made again. (Under Wine the same
// through links_wine.py.)
TEST_F(ExerciseFixture, RepairNeverWritesThroughALink) {
    Make(808);
    const auto made = test::Files(ex);
    const std::string teacher = dir / "Документы";
    ASSERT_TRUE(CreateFolder(teacher));
    WriteFileBytes(teacher + kDelim + "план.txt", "план");
    const std::string top = FolderAt(0);
    std::string deeper;  // in another top-level folder
    for (int i = 0; deeper.empty() || deeper.rfind(top + "/", 0) == 0; ++i) deeper = FolderAt(1, i);
    // One link at the top, one further down, and a file moved out of the
    // tree that repair would put back through it.
    ASSERT_TRUE(DeleteDirectory(P(top)));
    std::filesystem::create_directory_symlink(ToPath(teacher), ToPath(P(top)));
    ASSERT_TRUE(DeleteDirectory(P(deeper)));
    std::filesystem::create_directory_symlink(ToPath(teacher), ToPath(P(deeper)));

    EXPECT_EQ(CheckAndRepairNow(RepairMode::Repair), 0) << ui.Log();
    EXPECT_TRUE(test::Files(teacher) == (std::map<std::string, std::string>{{"план.txt", "план"}}));
    EXPECT_TRUE(test::Files(ex) == made);
    const std::string aside = WithDelim(dir.path()) + "урок (добавлено учениками)";
    EXPECT_TRUE(std::filesystem::is_symlink(ToPath(JoinRelative(aside, top))));
    EXPECT_TRUE(std::filesystem::is_symlink(ToPath(JoinRelative(aside, deeper))));
}
#endif

}  // namespace
}  // namespace quill
