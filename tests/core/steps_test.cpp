#include "base/files.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/run.h"
#include "core/steps.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

struct StepsFixture : ::testing::Test {
    StepsFixture() {
        g.settings.start_dir = dir.path();
        g.settings.count_sub_dir.Set(3);
        g.settings.count_sub_level.Set(2);
    }
    std::string Quill() const { return dir / "QuillTest"; }
    int CountLinesStartingWith(const std::string& prefix) const {
        return static_cast<int>(std::count_if(ui.lines.begin(), ui.lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    RecordingUi ui;
    Generator g{ui, 77};
    TempDir dir;
};

TEST_F(StepsFixture, BuildingATreeLogsEveryFolderAndReadingFindsTheSameOnes) {
    ASSERT_TRUE(DoDirs(g));
    const Lines made = g.SLDirs;
    Lines expected = {"Создаём " + Quill(), "Создаем дерево в " + Quill()};
    expected.insert(expected.end(), made.begin(), made.end());
    expected.push_back("Получили путей: " + std::to_string(made.size()));
    EXPECT_EQ(ui.lines, expected);
    EXPECT_TRUE(ui.questions.empty());

    ui.lines.clear();
    ASSERT_TRUE(ReadDir(g));
    EXPECT_EQ(ui.lines.front(), "Считываем дерево в " + Quill());
    Lines read = g.SLDirs, sorted_made = made;
    std::sort(read.begin(), read.end());
    std::sort(sorted_made.begin(), sorted_made.end());
    EXPECT_EQ(read, sorted_made);
}

TEST_F(StepsFixture, AnExistingFolderIsDeletedOnlyAfterYes) {
    ASSERT_TRUE(CreateFolder(Quill()));
    test::WriteFileBytes(Quill() + kDelim + "keep.txt", "x");
    for (int answer : {kIdNo, kIdYes}) {
        ui.lines.clear();
        ui.questions.clear();
        ui.answer = answer;
        const bool made = DoDirs(g);
        ASSERT_EQ(ui.questions, Lines{"Внимание!|Удалить со всем содержимым каталог: " + Quill()});
        if (answer == kIdNo) {
            EXPECT_FALSE(made);
            EXPECT_TRUE(ui.lines.empty());
            EXPECT_TRUE(Exists(Quill() + kDelim + "keep.txt"));
        } else {
            EXPECT_TRUE(made);
            EXPECT_EQ(Lines(ui.lines.begin(), ui.lines.begin() + 2), (Lines{"Удаляем " + Quill(), "Создаём " + Quill()}));
            EXPECT_FALSE(Exists(Quill() + kDelim + "keep.txt"));
        }
    }
}

// A tree that could grow past the bound is refused before the old folder is
// deleted or anything is made: 10 × 10 would be eleven billion folders.
TEST_F(StepsFixture, ATreeTooLargeIsRefusedBeforeAnythingHappens) {
    ASSERT_TRUE(CreateFolder(Quill()));
    test::WriteFileBytes(Quill() + kDelim + "keep.txt", "x");
    g.settings.count_sub_dir.Set(10);
    g.settings.count_sub_level.Set(10);
    EXPECT_FALSE(DoDirs(g));
    const std::string why = "Слишком большое дерево: ширина 10 и глубина 10 дают больше 20000 папок.";
    EXPECT_EQ(ui.lines, Lines{why});
    EXPECT_EQ(ui.messages, Lines{why + "\r\nУменьшите ширину или глубину."});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(Exists(Quill() + kDelim + "keep.txt"));
}

// Pressed again, the files step replaces its three files; a link in their
// place is replaced as a link, and what it pointed to stays untouched.
TEST_F(StepsFixture, TheFilesStepReplacesItsFilesWithoutFollowingLinks) {
    g.settings.count_sub_level.Set(1);
    g.settings.phrases = {"a|b"};
    ASSERT_TRUE(DoDirs(g));
    DoFiles(g);
    DoFiles(g);
    EXPECT_EQ(SplitLines(ReadFile(Quill() + kDelim + "Ответы.txt").substr(3)).size(), 4u);
#ifndef _WIN32
    const std::string outside = dir / "outside.txt";
    test::WriteFileBytes(outside, "keep");
    std::filesystem::remove(ToPath(Quill() + kDelim + "Ответы.txt"));
    std::filesystem::create_symlink(ToPath(outside), ToPath(Quill() + kDelim + "Ответы.txt"));
    DoFiles(g);
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(ToPath(Quill() + kDelim + "Ответы.txt")));
#endif
    for (const auto& entry : std::filesystem::directory_iterator(ToPath(Quill())))
        EXPECT_EQ(FromPath(entry.path().filename()).find(".~"), std::string::npos) << "a temporary file is left";
}

// With an empty file-name list, pupils still see names: the default ones.
TEST_F(StepsFixture, AnEmptyFileNameListGivesTheDefaultNames) {
    g.settings.count_sub_level.Set(1);
    g.settings.file_names = {};
    ASSERT_TRUE(DoDirs(g));
    ui.lines.clear();
    DoFiles(g);
    DoBlank(g);
    EXPECT_EQ(CountLinesStartingWith("Список имен файлов пуст: берем имена по умолчанию."), 2);
    const Lines defaults = Settings::DefaultFileNames();
    for (const std::string& line : g.SLAnswer) {
        if (line.rfind("[", 0) != 0) continue;
        const std::string name = FileNameOf(line.substr(0, line.size() - 1));
        EXPECT_NE(name[0], '.') << line;
        EXPECT_TRUE(std::any_of(defaults.begin(), defaults.end(),
                                [&](const std::string& d) { return name.rfind(d, 0) == 0; }))
            << line;
    }
}

TEST_F(StepsFixture, RefusalsAndMissingFolders) {
    struct Case {
        const char* what;
        std::string start_dir, name;
        bool (*step)(Generator&);
        Lines log;
    };
    const std::string missing = dir / "missing";
    const Case cases[] = {
        {"missing parent", missing, "x", DoDirs, {"Путь " + missing + " не существует."}},
        {"empty name", dir.path(), "  ", ReadDir, {"Не задано название каталога."}},
        {"reading a missing folder", dir.path(), "nothing", ReadDir,
         {"Нет " + dir / "nothing", "", "Получили путей: 0"}},
    };
    for (const Case& c : cases) {
        ui.lines.clear();
        g.settings.start_dir = c.start_dir;
        g.settings.quill_name = c.name;
        g.SLDirs = {"stale"};
        EXPECT_FALSE(c.step(g)) << c.what;
        EXPECT_EQ(ui.lines, c.log) << c.what;
        // A refusal leaves the folder list as it was; a read empties it.
        EXPECT_EQ(g.SLDirs, c.log.size() == 1 ? Lines{"stale"} : Lines{}) << c.what;
    }
}

TEST_F(StepsFixture, FilesStepWritesTheTaskAndTheAnswersAndSetsTheDecoyCount) {
    g.settings.count_sub_level.Set(1);
    ASSERT_TRUE(DoDirs(g));
    ui.lines.clear();
    DoFiles(g);
    const int written = CountLinesStartingWith("Cоздан: ");
    const int failed = CountLinesStartingWith("ОШИБКА создания: ");
    EXPECT_EQ(written + failed, 50);
    EXPECT_EQ(CountLinesStartingWith("1) "), 1);
    EXPECT_EQ(CountLinesStartingWith("10) "), 1);
    EXPECT_EQ(CountLinesStartingWith("Спрятано фраз: 10, создано файлов: " + std::to_string(written)), 1);
    EXPECT_EQ(CountLinesStartingWith("."), 0);  // no progress dots on this page

    const std::string task = ReadFile(Quill() + kDelim + "Задание.txt");
    const std::string answers = ReadFile(Quill() + kDelim + "Ответы.txt");
    EXPECT_EQ(task.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(SplitLines(task.substr(3)).size(), 16u);
    EXPECT_EQ(SplitLines(answers.substr(3)).size(), 70u);
    EXPECT_EQ(answers.substr(answers.size() - 4), "\r\n\r\n");
    EXPECT_TRUE(Exists(Quill() + kDelim + "Задания.exe"));
    EXPECT_EQ(g.settings.count_blank.value(), 3 * written);

    ui.lines.clear();
    DoBlank(g);
    EXPECT_EQ(ui.lines.back(),
              Format("Cоздано файлов пустышек: %d, ошибок создания: %d",
                     {std::to_string(3 * written - CountLinesStartingWith("ОШИБКА")),
                      std::to_string(CountLinesStartingWith("ОШИБКА"))}));
}

TEST_F(StepsFixture, FilesStepWithoutPhrasesOrFolders) {
    DoFiles(g);
    EXPECT_EQ(ui.messages, Lines{"Нет списка путей!"});
    EXPECT_TRUE(ui.lines.empty());

    ASSERT_TRUE(DoDirs(g));
    g.settings.phrases = {};
    DoFiles(g);
    EXPECT_EQ(ReadFile(Quill() + kDelim + "Ответы.txt"), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadFile(Quill() + kDelim + "Задание.txt"),
              "\xEF\xBB\xBF"
              "Для выполнения задания выберите из списка один из файлов.\r\n"
              "Это будет первый файл в цепочке. О нахождении следующих частей вы будете узнавать, последовательно "
              "находя и открывая требуемые файлы.\r\n"
              "\r\n"
              "Варианты заданий:\r\n"
              "\r\n"
              "Запишите имя первого файла цепочки и вперед!\r\n");
    EXPECT_EQ(g.settings.count_blank.value(), 1);  // 3 × 0, clipped up
}

// A user who closes the window mid-run: the run ends after the file in hand.
class StoppingUi : public RecordingUi {
public:
    explicit StoppingUi(int after_dots) : after_dots_(after_dots) {}
    void AddLogText(std::string_view text) override {
        RecordingUi::AddLogText(text);
        ++dots;
    }
    bool StopRequested() override { return dots >= after_dots_; }
    int dots = 0;  // one per file started

private:
    int after_dots_;
};

TEST(Stop, TheRunEndsBetweenFilesWhenAsked) {
    struct Case {
        const char* what;
        int after_dots;
        const char* reached;  // a line of the stage the run stopped in
        const char* not_reached;  // the first line of the stage after it
    };
    const Case cases[] = {
        {"while making the tree", 0, "Создаем дерево в ", "Получили путей: "},
        {"while hiding the phrases", 7, "Сохраняем файлы ", "Спрятано фраз: "},
        {"while writing decoys", 50 + 20, "Создаем пустышки ", "Cоздано файлов пустышек: "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        StoppingUi ui(c.after_dots);
        Generator g(ui, 5);
        g.settings.count_sub_dir.Set(2);
        g.settings.count_sub_level.Set(1);
        EXPECT_EQ(RunOneClick(g, dir.path()), RunOutcome::Stopped) << c.what;
        EXPECT_EQ(ui.lines.back(), "Остановлено.") << c.what;
        EXPECT_EQ(ui.dots, c.after_dots) << c.what;
        const std::string log = ui.Log();
        EXPECT_NE(log.find(c.reached), std::string::npos) << c.what;
        EXPECT_EQ(log.find(c.not_reached), std::string::npos) << c.what;
        EXPECT_EQ(log.find("ГОТОВО!"), std::string::npos) << c.what;
        // Nothing was started after the stop: at most one file per dot, and
        // the task program once the chains are done (and the unfinished
        // record from the start).
        int files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(ToPath(dir.path())))
            if (e.is_regular_file() && e.path().filename() != ToPath("Задания.exe") &&
                e.path().filename() != ToPath(kRecordName))
                ++files;
        EXPECT_FALSE(ReadRecord(dir.path())->finished) << c.what;
        EXPECT_LE(files, c.after_dots) << c.what;
        EXPECT_EQ(Exists(WithDelim(dir.path()) + "Задания.exe"), c.after_dots > 50) << c.what;
    }
}

}  // namespace
}  // namespace quill
