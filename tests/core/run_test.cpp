#include "base/files.h"
#include "core/generator.h"
#include "core/chains.h"
#include "core/record.h"
#include "core/run.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

struct RunFixture : ::testing::Test {
    RecordingUi ui;
    Generator g{ui, 2024};
    TempDir dir;
};

TEST_F(RunFixture, RefusalsStopTheRunAndWriteNothing) {
    struct Case {
        const char* what;
        std::string folder;     // as typed
        int answer;             // to the create question
        Lines log;              // "%s" is the folder with its delimiter
        bool message;           // the not-empty notice
    };
#ifdef _WIN32
    const std::string forbidden = "C:\\Windows";
#else
    const std::string forbidden = "/usr";
#endif
    ASSERT_TRUE(CreateFolder(dir / "hidden-only"));
    test::WriteFileBytes(dir / "hidden-only" + kDelim + ".h", "x");
    const Case cases[] = {
        // Refused as typed; every other line names the folder as the run makes it.
        {"forbidden", forbidden, kIdYes, {"Недопустимый каталог: %t"}, false},
        {"forbidden, spelt otherwise", forbidden + kDelim + "." + kDelim + kDelim, kIdYes, {"Недопустимый каталог: %t"}, false},
        {"a drive root", std::string(1, kDelim), kIdYes, {"Недопустимый каталог: %t"}, false},
        {"hidden file only", dir / "hidden-only", kIdYes, {"Не пустой каталог: %s"}, true},
        {"missing, answer No", dir / "missing", kIdNo, {"Путь %s не существует."}, false},
        {"missing parent",
         dir / "no" + kDelim + "such",
         kIdYes,
         {"Путь %s не существует.", "Создаём %s", "Ошибка создания %s"},
         false},
        {"no folder at all", " ", kIdYes, {"Не задан каталог тренажёра."}, false},
    };
    for (const Case& c : cases) {
        ui.lines.clear();
        ui.messages.clear();
        ui.answer = c.answer;
        EXPECT_EQ(RunOneClick(g, c.folder), RunOutcome::Stopped) << c.what;
        Lines expected;
        // "%s": the folder as the run names it, absolute and canonical; "%t": as typed.
        for (std::string line : c.log) {
            if (const size_t at = line.find("%t"); at != std::string::npos) line.replace(at, 2, WithDelim(c.folder));
            expected.push_back(Format(line, {WithDelim(CanonicalPath(c.folder))}));
        }
        EXPECT_EQ(ui.lines, expected) << c.what;
        EXPECT_EQ(ui.messages.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(ui.messages[0], "В этом каталоге уже есть какие-то данные... Выберите или создайте пустой каталог.");
        }
    }
    EXPECT_FALSE(Exists(dir / "missing"));
    EXPECT_FALSE(Exists(dir / "no"));
    EXPECT_EQ(ReadFile(dir / "hidden-only" + kDelim + ".h"), "x");
}

TEST_F(RunFixture, MoreFragmentsThanARunHidesAreRefusedBeforeTheFolderIsMade) {
    g.settings.phrases = {std::string(2 * kMostFragments, '|')};
    EXPECT_EQ(RunOneClick(g, dir / "new"), RunOutcome::Stopped);
    EXPECT_EQ(ui.lines, Lines{"Слишком много частей фраз: 4001; в одном тренажёре их может быть не больше 2000. "
                              "Уберите часть фраз."});
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(Exists(dir / "new"));
}

// A folder typed relative to the working folder is made absolute before
// anything names it: the record, the task program's list, every chain file.
TEST_F(RunFixture, ARelativeFolderIsMadeAbsoluteFirst) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ToPath(dir.path()));
    const RunOutcome outcome = RunOneClick(g, "ex1");
    std::filesystem::current_path(previous);
    ASSERT_EQ(outcome, RunOutcome::Finished) << ui.Log();
    const std::string absolute = WithDelim(CanonicalPath(dir / "ex1"));
    EXPECT_EQ(g.Quill, absolute);
    EXPECT_EQ(ReadRecord(dir / "ex1")->folder, absolute);
    ASSERT_FALSE(g.SLTextBegin.empty());
    for (const std::string& first : g.SLTextBegin) EXPECT_EQ(first.rfind(absolute, 0), 0u) << first;
}

TEST_F(RunFixture, ATreeTooLargeIsRefusedBeforeTheFolderIsMade) {
    g.settings.count_sub_dir.Set(10);
    g.settings.count_sub_level.Set(10);
    EXPECT_EQ(RunOneClick(g, dir / "new"), RunOutcome::Stopped);
    EXPECT_EQ(ui.lines, Lines{"Слишком большое дерево: ширина 10 и глубина 10 дают больше 20000 папок."});
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(Exists(dir / "new"));
}

TEST_F(RunFixture, MissingFolderIsCreatedAfterYesWithTheQuestionAsked) {
    const std::string folder = dir / "new";
    ASSERT_EQ(RunOneClick(g, "  " + folder + " "), RunOutcome::Finished);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], "Внимание|Путь " + folder + kDelim + " не существует.\r\nПопытаться создать?");
    EXPECT_EQ(ui.lines[0], "Путь " + folder + kDelim + " не существует.");
    EXPECT_EQ(ui.lines[1], "Создаём " + folder + kDelim);
    EXPECT_EQ(ui.opened, Lines{folder + kDelim});
}

TEST_F(RunFixture, ExistingEmptyFolderIsUsedWithoutAQuestion) {
    EXPECT_EQ(RunOneClick(g, dir.path()), RunOutcome::Finished);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.lines[0], "Начинаем работу... Потребуется некоторое время...");
}

// The whole log of a run, line by line. Lines that depend on which writers
// exist are checked against the disk: a chain file or decoy that is missing
// must have its error line exactly where it failed.
TEST_F(RunFixture, CompleteRunLogsEveryStepExactly) {
    g.settings.count_sub_dir.Set(3);
    g.settings.count_sub_level.Set(2);
    g.settings.phrases = {"Раз|два", "", "три|четыре|пять"};
    ASSERT_EQ(RunOneClick(g, dir.path()), RunOutcome::Finished);
    const std::string quill = WithDelim(dir.path());

    Lines expected = {
        "Начинаем работу... Потребуется некоторое время...",
        "Создаем дерево в " + quill,
        "Получили путей: " + std::to_string(g.SLDirs.size()),
    };
    std::string dots = "Сохраняем файлы ";
    int written = 0, failed = 0;
    for (const std::string& line : g.SLAnswer) {
        if (line.rfind("[", 0) != 0) continue;
        const std::string path = line.substr(line.rfind(" - [") + 4, line.size() - line.rfind(" - [") - 5);
        dots += ".";
        if (Exists(path)) {
            ++written;
        } else {
            ++failed;
            expected.push_back(dots);
            dots = "ОШИБКА создания: " + path;
        }
    }
    expected.push_back(dots);
    EXPECT_EQ(written + failed, 5);
    expected.push_back("Спрятано фраз: 2, создано файлов: " + std::to_string(written));
    if (failed) expected.push_back("Ошибок создания файла: " + std::to_string(failed));
    ASSERT_GE(ui.lines.size(), expected.size() + 4);
    EXPECT_EQ(Lines(ui.lines.begin(), ui.lines.begin() + static_cast<long>(expected.size())), expected);

    // The decoy part: the dots line, error lines, the summary, the end.
    const size_t decoys_at = expected.size();
    EXPECT_EQ(ui.lines[decoys_at].rfind("Создаем пустышки ", 0), 0u);
    // The variant code follows "ГОТОВО!"; the lines before it are as they were.
    const Lines tail(ui.lines.end() - 4, ui.lines.end());
    EXPECT_EQ(tail[1], "ГОТОВО!");
    EXPECT_EQ(tail[2], "Код варианта: 2024");
    EXPECT_EQ(tail[3], "Открываем окно с каталогом: " + quill);
    int decoy_dots = 0, decoy_errors = 0;
    for (size_t i = decoys_at; i < ui.lines.size() - 4; ++i) {
        std::string line = ui.lines[i];
        if (i == decoys_at) line = line.substr(std::string("Создаем пустышки ").size());
        if (line.rfind("ОШИБКА создания: ", 0) == 0) {
            ++decoy_errors;
            const size_t end = line.find_last_not_of('.');
            line = line.substr(end + 1);
        }
        EXPECT_EQ(line.find_first_not_of('.'), std::string::npos) << ui.lines[i];
        decoy_dots += static_cast<int>(line.size());
    }
    EXPECT_EQ(decoy_dots + decoy_errors, std::max(1, 10 * written));
    EXPECT_EQ(tail[0], Format("Cоздано файлов пустышек: %d, ошибок создания: %d",
                              {std::to_string(decoy_dots), std::to_string(decoy_errors)}));
}

TEST_F(RunFixture, EmptyPhraseListGivesOneDecoy) {
    g.settings.phrases = {};
    ASSERT_EQ(RunOneClick(g, dir.path()), RunOutcome::Finished);
    EXPECT_EQ(g.settings.count_blank.value(), 1);
    const std::string log = ui.Log();
    EXPECT_NE(log.find("Спрятано фраз: 0, создано файлов: 0"), std::string::npos);
    EXPECT_NE(log.find("Cоздано файлов пустышек: "), std::string::npos);
}

TEST_F(RunFixture, ManyChainFilesCapTheDecoysAtAThousand) {
    g.settings.count_sub_level.Set(1);
    // Lines 20 to 59: eleven fragments each, four or more of them text or web pages.
    g.settings.phrases = Lines(20, "");
    for (int i = 0; i < 40; ++i) g.settings.phrases.push_back("1|2|3|4|5|6|7|8|9|10|11");
    ASSERT_EQ(RunOneClick(g, dir.path()), RunOutcome::Finished);
    EXPECT_EQ(g.settings.count_blank.value(), 1000);
}

}  // namespace
}  // namespace quill
