#include "core/exercise_check.h"

#include "exercise_fixture.h"

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quill {
namespace {

using test::ExerciseFixture;
using test::kPhrases;
using test::WriteFileBytes;

// A record path as the report shows it.
std::string Shown(const std::string& path) { return JoinRelative("", path).substr(1); }

// A table of what pupils do, each reported as one line and then repaired.
TEST_F(ExerciseFixture, PupilsChangesAreReportedOneByOneAndRepaired) {
    struct Case {
        const char* what;
        std::function<void(ExerciseFixture&)> act;
        std::function<std::string(ExerciseFixture&)> expected;  // the report's one line
    };
    const auto files_in = [](ExerciseFixture& f, const std::string& folder) {
        long long n = 0;
        for (const RecordEntry& e : f.Record().entries)
            if (!e.folder && e.path.rfind(folder + "/", 0) == 0) ++n;
        return std::to_string(n);
    };
    const Case cases[] = {
        {"delete", [](ExerciseFixture& f) { RemoveFile(f.P(f.FileAt(2))); },
         [](ExerciseFixture& f) { return "Нет файла: " + Shown(f.FileAt(2)); }},
        {"edit", [](ExerciseFixture& f) { WriteWholeFile(f.P(f.FileAt(2)), "исправлено"); },
         [](ExerciseFixture& f) { return "Изменён файл: " + Shown(f.FileAt(2)); }},
        {"rename",
         [](ExerciseFixture& f) {
             const std::string from = f.FileAt(2);
             ASSERT_TRUE(MoveEntry(f.P(from), f.P(from.substr(0, from.rfind('/')) + "/новое имя.txt")));
         },
         [](ExerciseFixture& f) {
             const std::string from = f.FileAt(2);
             return "Переименован файл: " + Shown(from) + " → " + Shown(from.substr(0, from.rfind('/')) + "/новое имя.txt");
         }},
        {"move",
         [](ExerciseFixture& f) { ASSERT_TRUE(MoveEntry(f.P(f.FileAt(2)), f.P(f.FolderAt(0) + "/взял.bin"))); },
         [](ExerciseFixture& f) { return "Перемещён файл: " + Shown(f.FileAt(2)) + " → " + Shown(f.FolderAt(0) + "/взял.bin"); }},
        {"add", [](ExerciseFixture& f) { WriteFileBytes(f.P(f.FolderAt(1) + "/мой.txt"), "мой"); },
         [](ExerciseFixture& f) { return "Добавлен файл: " + Shown(f.FolderAt(1) + "/мой.txt"); }},
        {"add a folder with files",
         [](ExerciseFixture& f) {
             ASSERT_TRUE(CreateFolder(f.P(f.FolderAt(0) + "/Новая папка")));
             WriteFileBytes(f.P(f.FolderAt(0) + "/Новая папка/а.txt"), "а");
             WriteFileBytes(f.P(f.FolderAt(0) + "/Новая папка/б.txt"), "б");
         },
         [](ExerciseFixture& f) { return "Добавлена папка: " + Shown(f.FolderAt(0) + "/Новая папка") + " (с файлами в ней: 2)"; }},
        {"delete a folder", [](ExerciseFixture& f) { ASSERT_TRUE(DeleteDirectory(f.P(f.FolderAt(0)))); },
         [&](ExerciseFixture& f) {
             return "Нет папки: " + Shown(f.FolderAt(0)) + " (с файлами в ней: " + files_in(f, f.FolderAt(0)) + ")";
         }},
        {"rename a folder", [](ExerciseFixture& f) { ASSERT_TRUE(MoveEntry(f.P(f.FolderAt(0)), f.P("переименована"))); },
         [](ExerciseFixture& f) { return "Переименована папка: " + Shown(f.FolderAt(0)) + " → переименована"; }},
        {"move a folder into another",
         [](ExerciseFixture& f) { ASSERT_TRUE(MoveEntry(f.P(f.FolderAt(1)), f.P(f.FolderAt(0, 1) + "/унесла"))); },
         [](ExerciseFixture& f) {
             return "Перемещена папка: " + Shown(f.FolderAt(1)) + " → " + Shown(f.FolderAt(0, 1) + "/унесла");
         }},
        {"a file in place of a folder",
         [](ExerciseFixture& f) {
             ASSERT_TRUE(DeleteDirectory(f.P(f.FolderAt(1))));
             WriteFileBytes(f.P(f.FolderAt(1)), "x");
         },
         [](ExerciseFixture& f) { return "Вместо папки: " + Shown(f.FolderAt(1)) + " (там файл)"; }},
        {"a folder in place of a file",
         [](ExerciseFixture& f) {
             RemoveFile(f.P(f.FileAt(2)));
             ASSERT_TRUE(CreateFolder(f.P(f.FileAt(2))));
             WriteFileBytes(f.P(f.FileAt(2) + "/внутри.txt"), "x");
         },
         [](ExerciseFixture& f) { return "Вместо файла: " + Shown(f.FileAt(2)) + " (там папка)"; }},
#ifndef _WIN32
        {"a link in place of a folder",
         [](ExerciseFixture& f) {
             ASSERT_TRUE(DeleteDirectory(f.P(f.FolderAt(0))));
             std::filesystem::create_directory_symlink(ToPath(f.dir.path()), ToPath(f.P(f.FolderAt(0))));
         },
         [](ExerciseFixture& f) { return "Вместо папки: " + Shown(f.FolderAt(0)) + " (там ссылка или не обычный файл)"; }},
        {"a pipe in place of a file",
         [](ExerciseFixture& f) {
             RemoveFile(f.P(f.FileAt(1)));
             ASSERT_EQ(mkfifo(f.P(f.FileAt(1)).c_str(), 0644), 0);
         },
         [](ExerciseFixture& f) { return "Вместо файла: " + Shown(f.FileAt(1)) + " (там ссылка или не обычный файл)"; }},
#endif
    };
    Make(303);
    const auto made = test::Files(ex);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = c.expected(*this);
        c.act(*this);
        const Lines lines = ReportLines(Check());
        ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], expected);
        EXPECT_EQ(lines[1], "Изменений: 1");
        EXPECT_EQ(CheckAndRepairNow(RepairMode::Repair), 0) << ui.Log();
        EXPECT_EQ(ui.lines.back(), "Тренажёр восстановлен.");
        EXPECT_TRUE(test::Files(ex) == made) << "byte for byte as the run made it";
    }
    EXPECT_EQ(CheckAndRepairNow(RepairMode::ReportOnly), 0);
    EXPECT_EQ(ui.lines.back(), "Всё на месте: тренажёр такой, каким его сделал код варианта.");
}

// Decoys of the same bytes are common: a renamed one is matched in its own
// folder, not with a deleted twin elsewhere.
TEST_F(ExerciseFixture, ARenamedFileIsNotTakenForItsDeletedTwin) {
    Make(606);
    const ExerciseRecord record = Record();
    const RecordEntry* first = nullptr;
    const RecordEntry* twin = nullptr;
    for (const RecordEntry& a : record.entries)
        for (const RecordEntry& b : record.entries)
            if (!first && !a.folder && !b.folder && a.crc == b.crc && a.size == b.size &&
                a.path.substr(0, a.path.rfind('/')) != b.path.substr(0, b.path.rfind('/'))) {
                first = &a;
                twin = &b;
            }
    ASSERT_TRUE(first && twin) << "two identical decoys in different folders";
    const std::string renamed = twin->path.substr(0, twin->path.rfind('/')) + "/другое имя.dat";
    RemoveFile(P(first->path));
    ASSERT_TRUE(MoveEntry(P(twin->path), P(renamed)));
    const CheckReport report = Check(record);
    EXPECT_EQ(report.missing, Lines{first->path});
    ASSERT_EQ(report.moved.size(), 1u);
    EXPECT_EQ(report.moved[0].from, twin->path);
    EXPECT_EQ(report.moved[0].to, renamed);
}

// Notes before the report: what the check could not hold against the code,
// and what makes the exercise other than its code made it without a file
// being touched.
TEST_F(ExerciseFixture, TheCheckSaysWhatItsVerdictRestsOn) {
    Make(505);
    EXPECT_EQ(CheckAndRepairNow(RepairMode::ReportOnly, {"другие|фразы"}), 0);
    EXPECT_EQ(ui.lines, (Lines{"Тренажёр с кодом варианта 505: " + WithDelim(ex),
                               std::string(msg::kOnRecordAlone), std::string(msg::kAllInPlaceByRecord)}));
    EXPECT_EQ(CheckAndRepairNow(RepairMode::ReportOnly, {""}), 0) << "no phrases at all";
    EXPECT_EQ(ui.lines.back(), msg::kAllInPlaceByRecord);

    // A moved exercise still names its old folder in every chain file.
    const std::string moved = dir / "перенесён";
    ASSERT_TRUE(MoveEntry(ex, moved));
    ui.lines.clear();
    EXPECT_EQ(CheckAndRepair(ui, moved, kPhrases, RepairMode::Repair), 2);
    ASSERT_GE(ui.lines.size(), 3u);
    EXPECT_EQ(ui.lines[1].rfind("Тренажёр перенесён: он сделан в " + WithDelim(ex) + ", а лежит в " + WithDelim(moved), 0), 0u)
        << ui.Log();
    EXPECT_EQ(ui.lines[2], "Изменений: 1");
    EXPECT_EQ(ui.lines.back().rfind("Тренажёр сделан в каталоге", 0), 0u) << ui.Log();
    ASSERT_TRUE(MoveEntry(moved, ex));

    // Repair needs the phrases the exercise was made with.
    RemoveFile(P(FileAt(2)));
    WriteFileBytes(P(FolderAt(0) + "/мой.txt"), "мой");
    const auto before = test::Files(ex);
    EXPECT_EQ(CheckAndRepairNow(RepairMode::Repair, {"другие|фразы"}), 2);
    EXPECT_EQ(ui.lines.back(), msg::kOtherPhrases);
    EXPECT_TRUE(test::Files(ex) == before) << "refused before anything was touched";

    EXPECT_EQ(CheckAndRepairNow(RepairMode::ReportOnly), 1);
    EXPECT_EQ(CheckAndRepair(ui, "  ", kPhrases, RepairMode::ReportOnly), 2);
    EXPECT_EQ(ui.lines.back(), msg::kNoFolderGiven);
}

#ifndef _WIN32
// A Linux exercise's programs start only with their execute bits: a copy or
// a pupil that takes them is a change, and repair gives them back.
TEST_F(ExerciseFixture, ALostExecuteBitIsAChangeAndIsRepaired) {
    Make(707, Target::Linux);
    const std::string task = P("Задания");
    ASSERT_EQ(chmod(task.c_str(), 0644), 0);
    const Lines lines = ReportLines(Check());
    EXPECT_EQ(lines, (Lines{"Программа перестала быть исполняемой: Задания", "Изменений: 1"}));
    EXPECT_EQ(CheckAndRepairNow(RepairMode::Repair), 0) << ui.Log();
    struct stat st;
    ASSERT_EQ(stat(task.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}
#endif

}  // namespace
}  // namespace quill
