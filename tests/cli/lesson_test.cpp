// The command line through a teacher's week: a variant code, the printable
// key, replacing last lesson's exercise, checking and repairing it.
#include "cli.h"
#include "run_cli.h"

#include "core/answer_key.h"
#include "base/files.h"
#include "core/settings.h"
#include "core/build_config.h"
#include "core/record.h"
#include "base/text.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace quill {
namespace {

using test::TempDir;
using test::WriteFileBytes;

using Result = test::CliResult;

Result Cli(const std::vector<std::string>& args, const std::string& input = "", bool terminal = false) {
    return test::RunCli(args, input, terminal);
}

// A small exercise: one folder name list, two phrases, a shallow tree.
struct Lesson : ::testing::Test {
    TempDir dir;
    std::string settings = dir / "урок.ini";
    std::string ex = dir / "7класс";
    void SetUp() override {
        WriteFileBytes(settings, "[Quill]\r\nCountSubDir=2\r\nCountSubLevel=2\r\nText=\"Мама мыла|раму\",Кот|ловил|мышей\r\n");
    }
    Result Make(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--yes", "--settings", settings};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(ex);
        return Cli(args);
    }
};

TEST_F(Lesson, ARunWithoutASeedDrawsACodeThatGivesTheSameExerciseAgain) {
    const Result first = Make({});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string last = SplitLines(first.out).back();
    ASSERT_EQ(last.rfind("Код варианта: ", 0), 0u) << last;
    const std::string code = last.substr(std::string("Код варианта: ").size());
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    const std::string record = ReadFile(ex + kDelim + kRecordName);
    ASSERT_TRUE(DeleteDirectory(ex));

    // The code typed back, on the command line or in the settings file.
    const Result again = Make({"--seed", code});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(ReadFile(ex + kDelim + kRecordName), record);
    ASSERT_TRUE(DeleteDirectory(ex));
    WriteFileBytes(settings, ReadFile(settings) + "Seed=" + code + "\r\n");
    const Result from_file = Make({});
    EXPECT_EQ(from_file.out, first.out);
    EXPECT_EQ(ReadFile(ex + kDelim + kRecordName), record);

    WriteFileBytes(settings, "[Quill]\r\nSeed=12a\r\n");
    const Result bad = Make({});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Seed=12a: код варианта — это число"), std::string::npos) << bad.err;
}

TEST_F(Lesson, ReplaceAnswersTheQuestionAndYesAloneDoesNot) {
    ASSERT_EQ(Make({"--seed", "1"}).status, 0);
    const ExerciseRecord before = *ReadRecord(ex);
    const std::string folder = JoinRelative(ex, before.entries.front().path);
    WriteFileBytes(folder + kDelim + "мой.txt", "мой");

    const Result yes = Make({"--seed", "2"});
    EXPECT_EQ(yes.status, 1);
    EXPECT_NE(yes.out.find("Не пустой каталог: "), std::string::npos) << yes.out;
    EXPECT_EQ(ReadRecord(ex)->code, 1u);

    const Result replaced = Make({"--seed", "2", "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.err << replaced.out;
    EXPECT_NE(replaced.out.find("Удаляем прежний тренажёр (код варианта 1)"), std::string::npos) << replaced.out;
    EXPECT_EQ(ReadRecord(ex)->code, 2u);
    EXPECT_FALSE(Exists(folder + kDelim + "мой.txt"));

    WriteFileBytes(ex + kDelim + "план.txt", "учителя");
    const Result refused = Make({"--seed", "3", "--replace"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(ReadFile(ex + kDelim + "план.txt"), "учителя");
    EXPECT_EQ(ReadRecord(ex)->code, 2u);
}

TEST_F(Lesson, CheckTellsWhatChangedAndRepairPutsItBack) {
    EXPECT_EQ(Cli({"check", ex}).status, 2);
    ASSERT_TRUE(CreateFolder(ex));
    const Result none = Cli({"check", ex});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("В каталоге нет записи о тренажёре"), std::string::npos);
    ASSERT_TRUE(DeleteDirectory(ex));

    ASSERT_EQ(Make({"--seed", "9"}).status, 0);
    const Result clean = Cli({"check", "--settings", settings, ex});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, "Тренажёр с кодом варианта 9: " + WithDelim(ex) +
                             "\nВсё на месте: тренажёр такой, каким его сделал код варианта.\n");
    // Without the exercise's phrases (the defaults are others) the verdict
    // rests on the record alone, and says so.
    const Result on_record = Cli({"check", ex});
    EXPECT_EQ(on_record.status, 0) << on_record.out;
    EXPECT_NE(on_record.out.find("\nФразы не те, с которыми сделан тренажёр"), std::string::npos) << on_record.out;
    EXPECT_NE(on_record.out.find("\nВсё на месте по записи о тренажёре"), std::string::npos) << on_record.out;

    const ExerciseRecord record = *ReadRecord(ex);
    std::string file;
    for (const RecordEntry& e : record.entries)
        if (!e.folder && e.path.find('/') != std::string::npos) file = e.path;
    const std::string bytes = ReadFile(JoinRelative(ex, file));
    RemoveFile(JoinRelative(ex, file));
    const Result worn = Cli({"check", ex});
    EXPECT_EQ(worn.status, 1);
    EXPECT_NE(worn.out.find("Нет файла: " + JoinRelative("", file).substr(1) + "\nИзменений: 1\n"), std::string::npos)
        << worn.out;

    // The phrases of the settings file are needed to write the file again.
    const Result wrong = Cli({"check", "--repair", ex});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.out.find("Фразы не те"), std::string::npos) << wrong.out;
    const Result repaired = Cli({"check", "--repair", "--settings", settings, ex});
    EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find("Тренажёр восстановлен."), std::string::npos) << repaired.out;
    EXPECT_TRUE(ReadFile(JoinRelative(ex, file)) == bytes);
}

// Every entry of a folder and, for a file, its bytes: what "nothing touched" compares.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const WalkItem& item : WalkFolder(folder))
        entries[item.path] = item.kind == WalkItem::Kind::File ? ReadFile(JoinRelative(folder, item.path)) : "/";
    return entries;
}

// A record edited to name another version: check says so and still finds
// what pupils changed; another major or minor version makes other files for
// the same code, so repair and replace refuse and touch nothing, while a
// record of the same minor version, or of a version before versions were
// recorded, repairs as ever.
TEST_F(Lesson, ARecordOfAnotherVersionIsCheckedAndOnlyItsOwnMinorVersionRewritesIt) {
    const struct {
        const char* version;  // the record's; nullptr: no version line
        bool rewritten;
    } cases[] = {{"1.0", false}, {"2.1.0", false}, {"1.1.9", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "no version");
        ASSERT_TRUE(!FolderExists(ex) || DeleteDirectory(ex));
        ASSERT_EQ(Make({"--seed", "3"}).status, 0);
        const std::string record_path = ex + kDelim + kRecordName;
        std::string record = ReadFile(record_path);
        const std::string ours = "version " + std::string(kVersion) + "\n";
        ASSERT_NE(record.find(ours), std::string::npos) << record;
        record.replace(record.find(ours), ours.size(), c.version ? "version " + std::string(c.version) + "\n" : "");
        WriteWholeFile(record_path, record);
        std::string file;
        const ExerciseRecord edited = *ReadRecord(ex);
        for (const RecordEntry& e : edited.entries)
            if (!e.folder && e.path.find('/') != std::string::npos) file = e.path;
        RemoveFile(JoinRelative(ex, file));

        const std::string other = c.version ? "Тренажёр создан версией " + std::string(c.version) +
                                                  ", эта программа — версия " + kVersion + "."
                                            : "Тренажёр создан версией";
        const Result check = Cli({"check", "--settings", settings, ex});
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_EQ(check.out.find(other) != std::string::npos, c.version != nullptr && std::string(c.version) != kVersion)
            << check.out;
        EXPECT_NE(check.out.find("Нет файла: "), std::string::npos) << check.out;

        const std::map<std::string, std::string> before = Snapshot(ex);
        const Result repair = Cli({"check", "--repair", "--settings", settings, ex});
        const bool repaired = Exists(JoinRelative(ex, file));
        const Result replace = Make({"--seed", "4", "--replace"});
        if (c.rewritten) {
            EXPECT_EQ(repair.status, 0) << repair.out;
            EXPECT_TRUE(repaired);
            EXPECT_EQ(replace.status, 0) << replace.out;
            EXPECT_EQ(ReadRecord(ex)->code, 4u);
        } else {
            const std::string refused = "Тренажёр не тронут: восстановить или заменить его может программа версии " +
                                        std::string(c.version) + ".";
            EXPECT_EQ(repair.status, 2) << repair.out;
            EXPECT_NE(repair.out.find(refused), std::string::npos) << repair.out;
            EXPECT_NE(replace.status, 0) << replace.out;
            EXPECT_NE(replace.out.find(other + "\n" + refused), std::string::npos) << replace.out;
            EXPECT_TRUE(Snapshot(ex) == before) << "nothing touched";
        }
    }
}

// Read back with poppler's pdftotext: the code, the folder, the date, each
// chain's first file and whole phrase.
TEST_F(Lesson, TheAnswersFolderGetsAPrintableKey) {
    const Result r = Make({"--seed", "77", "--answers", dir / "ключ"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = dir / "ключ" + kDelim + "Ответы.pdf";
    ASSERT_TRUE(Exists(pdf));
#ifdef _WIN32
    GTEST_SKIP() << "pdftotext is read on Linux";
#else
    const std::string text_file = dir / "key.txt";
    const std::string command = "pdftotext '" + pdf + "' '" + text_file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFile(text_file);
    EXPECT_NE(text.find("Код варианта: 77"), std::string::npos) << text;
    EXPECT_NE(text.find("Мама мыла раму"), std::string::npos) << text;
    EXPECT_NE(text.find("Кот ловил мышей"), std::string::npos) << text;
    EXPECT_NE(text.find("Страница 1 из 1"), std::string::npos) << text;
    const std::string answers = ReadFile(dir / "ключ" + kDelim + "Ответы.txt");
    // The first file of each chain, as Ответы.txt names it, is in the table
    // (its cell may wrap: compare without blanks and line breaks).
    std::string flat;
    for (char c : text)
        if (c != ' ' && c != '\n') flat += c;
    for (const std::string& line : SplitLines(answers.substr(3))) {
        if (line.rfind("[Мама мыла] - [", 0) != 0 && line.rfind("[Кот] - [", 0) != 0) continue;
        const std::string path = line.substr(line.find(" - [") + 4, line.size() - line.find(" - [") - 5);
        std::string flat_path;
        for (char c : path)
            if (c != ' ') flat_path += c;
        EXPECT_NE(flat.find(flat_path), std::string::npos) << path << "\n" << text;
    }
#endif
}

// An exercise whose task program checks answers, through the week: its
// answer keys give the completion code, the record keeps the setting, and
// check, repair and replace treat it as any other.
TEST_F(Lesson, AnExerciseThatChecksAnswersGoesThroughTheWeek) {
    const Lines phrases = {"Мама мыла|раму", "Кот|ловил|мышей"};
    const std::string line = CompletionCodeLine(41, phrases);
    ASSERT_EQ(line.rfind("Код «Все фразы найдены»: ", 0), 0u) << line;
    const Result r = Make({"--seed", "41", "--answer-check", "--answers", dir / "ключ"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Lines answers = SplitLines(ReadFile(dir / "ключ" + kDelim + "Ответы.txt").substr(3));
    ASSERT_GE(answers.size(), 3u);
    EXPECT_EQ(answers[0], line);
    EXPECT_EQ(answers[1], "");
    EXPECT_EQ(answers[2], "1) Мама мыла|раму");
    EXPECT_TRUE(ReadRecord(ex)->answer_check);
    // The window's "Сохранить ответы..." prints it too, from the record.
    test::RecordingUi ui;
    ASSERT_TRUE(SaveAnswerSheetOfFolder(ui, ex, phrases, dir / "again.pdf"));
#ifndef _WIN32
    for (const std::string& pdf : {dir / "ключ" + kDelim + "Ответы.pdf", dir / "again.pdf"}) {
        ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
        EXPECT_NE(ReadFile(pdf + ".txt").find(line), std::string::npos) << pdf << ": " << ReadFile(pdf + ".txt");
    }
#endif

    const std::string task = WithDelim(ex) + "Задания.exe";
    const std::string program = ReadFile(task);
    EXPECT_EQ(Cli({"check", ex}).status, 0);
    RemoveFile(task);
    const Result repaired = Cli({"check", "--repair", "--settings", settings, ex});
    EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    EXPECT_TRUE(ReadFile(task) == program);

    const Result replaced = Make({"--seed", "42", "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.err << replaced.out;
    EXPECT_FALSE(ReadRecord(ex)->answer_check) << "the new exercise's own setting";
    const Result plain = Cli({"--seed", "42", "--yes", "--settings", settings, "--answers", dir / "ключ2", dir / "другой"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(ReadFile(dir / "ключ2" + kDelim + "Ответы.txt").find("Все фразы найдены"), std::string::npos);
}

#ifndef _WIN32
// Pages of the key, as pdfinfo counts them, and its text.
int PdfPages(const std::string& pdf, std::string& text) {
    const std::string out = pdf + ".txt";
    if (std::system(("pdftotext '" + pdf + "' '" + out + "'").c_str()) != 0) return -1;
    text = ReadFile(out);
    const std::string info = pdf + ".info";
    if (std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()) != 0) return -1;
    const std::string lines = ReadFile(info);
    const size_t at = lines.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(lines.c_str() + at + 6);
}

TEST(AnswerSheet, TenPhrasesWithLongPathsFitOnePageAndMoreGoOnWithTheFooter) {
    TempDir dir;
    const std::string folder = "C:\\Users\\Учительница\\Documents\\Уроки информатики\\7 класс\\";
    Lines first_files;
    for (int i = 0; i < 10; ++i)
        first_files.push_back(folder + "system\\good\\friend\\music\\" + std::to_string(i) + "\\proba.docx");
    SaveAnswerSheetFile(dir / "ten.pdf", 123456, folder, Settings::DefaultPhrases(), first_files, "01.09.2026");
    std::string text;
    EXPECT_EQ(PdfPages(dir / "ten.pdf", text), 1);
    EXPECT_NE(text.find("Дата: 01.09.2026"), std::string::npos) << text;
    EXPECT_NE(text.find("Страница 1 из 1"), std::string::npos) << text;

    Lines phrases, many_files;
    for (int i = 1; i <= 45; ++i) {
        phrases.push_back("Фраза номер " + std::to_string(i) + "|с продолжением");
        many_files.push_back(folder + std::to_string(i) + ".txt");
    }
    SaveAnswerSheetFile(dir / "many.pdf", 1, folder, phrases, many_files, "01.09.2026");
    const int pages = PdfPages(dir / "many.pdf", text);
    EXPECT_GE(pages, 2);
    EXPECT_NE(text.find("Страница 2 из " + std::to_string(pages)), std::string::npos) << text;
    EXPECT_NE(text.find("Фраза номер 45 с продолжением"), std::string::npos) << text;
}
#endif

}  // namespace
}  // namespace quill
