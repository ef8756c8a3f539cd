#include "core/exercise_check.h"
#include "base/files.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/run.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;
using test::WriteFileBytes;

// Two phrases in a narrow tree: a small exercise, quick to make.
const Lines kPhrases = {"Мама мыла | раму", "Кот | ловил | мышей"};

void SmallSettings(Generator& g) {
    g.settings.count_sub_dir.Set(3);
    g.settings.count_sub_level.Set(3);
    g.settings.phrases = kPhrases;
}

struct ExerciseFixture : ::testing::Test {
    TempDir dir;
    RecordingUi ui;
    std::string ex = dir / "урок";

    void Make(std::uint64_t code) {
        Generator g(ui, code);
        SmallSettings(g);
        ui.lines.clear();
        ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    }
    ExerciseRecord Record() { return *ReadRecord(ex); }
    // The record's first file at depth `depth` (1: a top-level folder's file).
    std::string FileAt(int depth, int skip = 0) {
        for (const RecordEntry& e : Record().entries)
            if (!e.folder && std::count(e.path.begin(), e.path.end(), '/') == depth && skip-- == 0) return e.path;
        return "";
    }
    std::string FolderAt(int depth, int skip = 0) {
        for (const RecordEntry& e : Record().entries)
            if (e.folder && std::count(e.path.begin(), e.path.end(), '/') == depth && skip-- == 0) return e.path;
        return "";
    }
    std::string P(const std::string& relative) { return JoinRelative(ex, relative); }
    // Every file under `root` with its bytes, by relative path.
    static std::map<std::string, std::string> Files(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const WalkItem& item : WalkFolder(root))
            files[item.path] = item.kind == WalkItem::Kind::File ? ReadFile(JoinRelative(root, item.path)) : "<dir>";
        return files;
    }
};

TEST_F(ExerciseFixture, AnExerciseWithAPupilsFileInsideIsReplacedAfterTheQuestion) {
    Make(101);
    const std::string folder = FolderAt(1);
    WriteFileBytes(P(folder + "/сочинение.txt"), "моё");
    Generator g(ui, 202);
    SmallSettings(g);
    ui.answer = kIdYes;
    ui.questions.clear();
    ui.lines.clear();
    ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0],
              "Внимание|В каталоге уже есть тренажёр (код варианта 101). Удалить его и создать новый?\r\n"
              "Файлов, добавленных учениками: 1");
    EXPECT_EQ(ui.lines[0], "Удаляем прежний тренажёр (код варианта 101)");
    EXPECT_EQ(Record().code, 202u);
    EXPECT_FALSE(EntryExists(P(folder + "/сочинение.txt")));
    EXPECT_TRUE(CheckExercise(ex, Record()).Clean());
}

TEST_F(ExerciseFixture, AnythingElseIsRefusedAndNothingDeleted) {
    struct Case {
        const char* what;
        std::function<void(ExerciseFixture&)> change;
        int answer;
        size_t questions;
    };
    const Case cases[] = {
        {"a teacher's file at the top", [](ExerciseFixture& f) { WriteFileBytes(f.P("план.docx"), "x"); }, kIdYes, 0},
        {"a folder at the top", [](ExerciseFixture& f) { ASSERT_TRUE(CreateFolder(f.P("фото"))); }, kIdYes, 0},
        {"no record", [](ExerciseFixture& f) { RemoveFile(f.P(kRecordName)); }, kIdYes, 0},
        {"a damaged record", [](ExerciseFixture& f) { WriteFileBytes(f.P(kRecordName), "quill-exercise 1\nx\n"); },
         kIdYes, 0},
        {"a top folder replaced by a file",
         [](ExerciseFixture& f) {
             const std::string top = f.FolderAt(0);
             ASSERT_TRUE(DeleteDirectory(f.P(top)));
             WriteFileBytes(f.P(top), "x");
         },
         kIdYes, 0},
        {"the answer No", [](ExerciseFixture&) {}, kIdNo, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (EntryExists(ex)) {
            ASSERT_TRUE(DeleteDirectory(ex));
        }
        Make(101);
        c.change(*this);
        const auto before = Files(ex);
        Generator g(ui, 202);
        SmallSettings(g);
        ui.lines.clear();
        ui.questions.clear();
        ui.messages.clear();
        ui.answer = c.answer;
        EXPECT_EQ(RunOneClick(g, ex), RunOutcome::Stopped);
        EXPECT_EQ(ui.questions.size(), c.questions);
        EXPECT_EQ(ui.lines, Lines{"Не пустой каталог: " + WithDelim(ex)});
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(Files(ex) == before) << "nothing is deleted";
    }
}

#ifndef _WIN32
TEST_F(ExerciseFixture, ReplacingNeverFollowsALinkOutOfTheTree) {
    Make(101);
    TempDir outside;
    WriteFileBytes(outside / "keep.txt", "keep");
    std::filesystem::create_directory_symlink(ToPath(outside.path()), ToPath(P(FolderAt(1) + "/ссылка")));
    Generator g(ui, 202);
    SmallSettings(g);
    ui.answer = kIdYes;
    ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
}
#endif

// A table of what pupils do, each reported as such and repaired.
TEST_F(ExerciseFixture, PupilsChangesAreReportedOneByOne) {
    struct Case {
        const char* what;
        std::function<void(ExerciseFixture&)> act;
        std::function<std::string(ExerciseFixture&)> expected;  // the report's first line
    };
    const Case cases[] = {
        {"delete", [](ExerciseFixture& f) { RemoveFile(f.P(f.FileAt(2))); },
         [](ExerciseFixture& f) { return "Нет файла: " + JoinRelative("", f.FileAt(2)).substr(1); }},
        {"edit", [](ExerciseFixture& f) { WriteFileBytes(f.P(f.FileAt(2)), "исправлено"); },
         [](ExerciseFixture& f) { return "Изменён файл: " + JoinRelative("", f.FileAt(2)).substr(1); }},
        {"rename",
         [](ExerciseFixture& f) {
             const std::string from = f.FileAt(2);
             ASSERT_TRUE(MoveEntry(f.P(from), f.P(from.substr(0, from.rfind('/')) + "/новое имя.txt")));
         },
         [](ExerciseFixture& f) {
             const std::string from = f.FileAt(2);
             return "Переименован файл: " + JoinRelative("", from).substr(1) + " → " +
                    JoinRelative("", from.substr(0, from.rfind('/')) + "/новое имя.txt").substr(1);
         }},
        {"move",
         [](ExerciseFixture& f) {
             const std::string from = f.FileAt(2);
             ASSERT_TRUE(MoveEntry(f.P(from), f.P(f.FolderAt(0) + "/взял.bin")));
         },
         [](ExerciseFixture& f) {
             return "Перемещён файл: " + JoinRelative("", f.FileAt(2)).substr(1) + " → " +
                    JoinRelative("", f.FolderAt(0) + "/взял.bin").substr(1);
         }},
        {"add", [](ExerciseFixture& f) { WriteFileBytes(f.P(f.FolderAt(1) + "/мой.txt"), "мой"); },
         [](ExerciseFixture& f) { return "Добавлен файл: " + JoinRelative("", f.FolderAt(1) + "/мой.txt").substr(1); }},
        {"add a folder", [](ExerciseFixture& f) { ASSERT_TRUE(CreateFolder(f.P(f.FolderAt(0) + "/Новая папка"))); },
         [](ExerciseFixture& f) { return "Добавлена папка: " + JoinRelative("", f.FolderAt(0) + "/Новая папка").substr(1); }},
    };
    Make(303);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExerciseRecord record = Record();
        const std::string expected = c.expected(*this);
        c.act(*this);
        const CheckReport report = CheckExercise(ex, record);
        EXPECT_EQ(report.Count(), 1u);
        const Lines lines = ReportLines(report);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], expected);
        EXPECT_EQ(lines[1], "Изменений: 1");
        RepairExercise(ex, record, report, kPhrases);
        EXPECT_TRUE(CheckExercise(ex, record).Clean()) << c.what << " repaired";
    }
    EXPECT_EQ(ReportLines(CheckExercise(ex, Record())),
              Lines{"Всё на месте: тренажёр такой, каким его сделал код варианта."});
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
    const CheckReport report = CheckExercise(ex, record);
    EXPECT_EQ(report.missing, Lines{first->path});
    ASSERT_EQ(report.moved.size(), 1u);
    EXPECT_EQ(report.moved[0].from, twin->path);
    EXPECT_EQ(report.moved[0].to, renamed);
}

TEST_F(ExerciseFixture, RepairGivesTheSameBytesAndKeepsWhatPupilsAdded) {
    Make(404);
    const auto made = Files(ex);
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

    const CheckReport report = CheckExercise(ex, record);
    EXPECT_FALSE(report.Clean());
    const Lines log = RepairExercise(ex, record, report, kPhrases);
    EXPECT_FALSE(log.empty());
    EXPECT_TRUE(Files(ex) == made) << "byte for byte as the run made it";

    const std::string aside = AsideFolderFor(ex);  // the next free name now
    const std::string used = WithDelim(dir.path()) + "урок (добавлено учениками)";
    EXPECT_NE(aside, used);
    EXPECT_EQ(ReadFile(JoinRelative(used, FolderAt(0) + "/работа ученика.txt")), "работа");
    EXPECT_EQ(ReadFile(JoinRelative(used, FolderAt(0) + "/Моя папка/рисунок.bmp")), "BM");
}

TEST_F(ExerciseFixture, RepairRefusesAMovedExerciseAndOtherPhrases) {
    Make(505);
    const ExerciseRecord record = Record();
    const std::string deleted = FileAt(2), added = FolderAt(0) + "/мой.txt";
    RemoveFile(P(deleted));
    WriteFileBytes(P(added), "мой");
    const CheckReport report = CheckExercise(ex, record);
    EXPECT_THROW(RepairExercise(ex, record, report, {"другие|фразы"}), RecordError);
    ASSERT_TRUE(MoveEntry(ex, dir / "перенесён"));
    EXPECT_THROW(RepairExercise(dir / "перенесён", record, report, kPhrases), RecordError);
    // Refused before anything was touched.
    EXPECT_FALSE(EntryExists(JoinRelative(dir / "перенесён", deleted)));
    EXPECT_TRUE(EntryExists(JoinRelative(dir / "перенесён", added)));
}

}  // namespace
}  // namespace quill
