#include "core/exercise_replace.h"

#include "exercise_fixture.h"

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quill {
namespace {

using test::ExerciseFixture;
using test::SmallSettings;
using test::WriteFileBytes;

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
    EXPECT_TRUE(Check().Clean());
}

// Only a file with the bytes the run wrote is deleted; a changed one is kept
// beside the exercise, and the question says so.
TEST_F(ExerciseFixture, AChangedFileIsKeptBesideTheExercise) {
    Make(111);
    const std::string edited = FileAt(2);
    WriteWholeFile(P(edited), "сочинение поверх");
    Generator g(ui, 222);
    SmallSettings(g);
    ui.questions.clear();
    ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].find("Изменённых файлов (они будут сохранены в папке рядом): 1"), std::string::npos);
    const std::string kept = JoinRelative(WithDelim(dir.path()) + "урок (добавлено учениками)", edited);
    EXPECT_EQ(ReadFile(kept), "сочинение поверх");
    EXPECT_NE(ui.Log().find("Изменённый файл сохранён: " + JoinRelative("", edited).substr(1) + " → " + kept),
              std::string::npos)
        << ui.Log();
}

TEST_F(ExerciseFixture, AnythingElseIsRefusedAndNothingDeleted) {
    struct Case {
        const char* what;
        std::function<void(ExerciseFixture&)> change;
        int answer;
        size_t questions;
        std::string reason;  // the line before "Не пустой каталог", part of it; empty for none
    };
    const Case cases[] = {
        {"a teacher's file at the top", [](ExerciseFixture& f) { WriteFileBytes(f.P("план.docx"), "x"); }, kIdYes, 0,
         "В каталоге есть «план.docx», которого не было в тренажёре; проверьте его кнопкой «Проверить и "
         "восстановить» на странице «Шаг 1. Каталоги» (quillgen-cli check "},
        {"a folder at the top", [](ExerciseFixture& f) { ASSERT_TRUE(CreateFolder(f.P("фото"))); }, kIdYes, 0,
         "В каталоге есть «фото», которого не было"},
        {"no record", [](ExerciseFixture& f) { RemoveFile(f.P(kRecordName)); }, kIdYes, 0, ""},
        {"a damaged record", [](ExerciseFixture& f) { WriteWholeFile(f.P(kRecordName), "quill-exercise 1\nx\n"); },
         kIdYes, 0, "нельзя прочитать (строка 2: нет значения после «x»)"},
        {"a record that lists a teacher's folder",
         [](ExerciseFixture& f) {
             ASSERT_TRUE(CreateFolder(f.P("teacher_docs")));
             WriteWholeFile(f.P(kRecordName), ReadFile(f.P(kRecordName)) + "dir teacher_docs\n");
         },
         kIdYes, 0, "не совпадает с тем, что делает её код варианта (в ней есть папка «teacher_docs»"},
        {"a file and its line taken out of the record",
         [](ExerciseFixture& f) {
             const std::string file = f.FileAt(2);
             std::string text;
             for (const std::string& line : SplitLines(ReadFile(f.P(kRecordName))))
                 if (line.size() <= file.size() || line.substr(line.size() - file.size() - 1) != " " + file)
                     text += line + "\n";
             WriteWholeFile(f.P(kRecordName), text);
             RemoveFile(f.P(file));
         },
         kIdYes, 0, "(в ней нет файла «"},
        {"a top folder replaced by a file",
         [](ExerciseFixture& f) {
             const std::string top = f.FolderAt(0);
             ASSERT_TRUE(DeleteDirectory(f.P(top)));
             WriteFileBytes(f.P(top), "x");
         },
         kIdYes, 0, "которого не было в тренажёре"},
#ifndef _WIN32
        {"a pipe for a record",
         [](ExerciseFixture& f) {
             RemoveFile(f.P(kRecordName));
             ASSERT_EQ(mkfifo(f.P(kRecordName).c_str(), 0644), 0);
         },
         kIdYes, 0, "нельзя прочитать (это не обычный файл"},
#endif
        {"the answer No", [](ExerciseFixture&) {}, kIdNo, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (EntryExists(ex)) {
            ASSERT_TRUE(DeleteDirectory(ex));
        }
        Make(101);
        c.change(*this);
        const auto before = test::Files(ex);
        Generator g(ui, 202);
        SmallSettings(g);
        ui.lines.clear();
        ui.questions.clear();
        ui.messages.clear();
        ui.answer = c.answer;
        EXPECT_EQ(RunOneClick(g, ex), RunOutcome::Stopped);
        EXPECT_EQ(ui.questions.size(), c.questions);
        ASSERT_EQ(ui.lines.size(), c.reason.empty() ? 1u : 2u) << ui.Log();
        if (!c.reason.empty()) {
            EXPECT_NE(ui.lines[0].find(c.reason), std::string::npos) << ui.lines[0];
        }
        EXPECT_EQ(ui.lines.back(), "Не пустой каталог: " + WithDelim(ex));
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(test::Files(ex) == before) << "nothing is deleted";
    }
}

#ifndef _WIN32
TEST_F(ExerciseFixture, ReplacingNeverFollowsALinkOutOfTheTree) {
    Make(101);
    test::TempDir outside;
    WriteFileBytes(outside / "keep.txt", "keep");
    std::filesystem::create_directory_symlink(ToPath(outside.path()), ToPath(P(FolderAt(1) + "/ссылка")));
    // A listed folder turned into a link too: it goes as a link.
    const std::string deeper = FolderAt(1, 1);
    ASSERT_TRUE(DeleteDirectory(P(deeper)));
    std::filesystem::create_directory_symlink(ToPath(outside.path()), ToPath(P(deeper)));
    Generator g(ui, 202);
    SmallSettings(g);
    ui.answer = kIdYes;
    ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    EXPECT_TRUE(test::Files(outside.path()) == (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
}
#endif

// A run that stopped leaves an unfinished record: the next run replaces
// what it made.
TEST_F(ExerciseFixture, AStoppedRunIsReplacedByTheNext) {
    struct StopAfterTree : test::RecordingUi {
        bool StopRequested() override { return lines.size() > 3; }
    } stopping;
    Generator first(stopping, 31);
    SmallSettings(first);
    ASSERT_EQ(RunOneClick(first, ex), RunOutcome::Stopped);
    ASSERT_FALSE(Record().finished);
    ASSERT_TRUE(FolderHasEntries(ex));
    Generator g(ui, 32);
    SmallSettings(g);
    ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
    EXPECT_EQ(Record().code, 32u);
    EXPECT_TRUE(Check().Clean());
}

}  // namespace
}  // namespace quill
