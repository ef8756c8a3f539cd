#include "cli.h"
#include "run_cli.h"

#include "base/files.h"
#include "base/text.h"
#include "core/build_config.h"
#include "support/temp_dir.h"
#include "writers/code_page.h"
#include "writers/pe/pe_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace quill {
namespace {

using test::TempDir;

using Result = test::CliResult;

Result Cli(const std::vector<std::string>& args, const std::string& input = "", bool terminal = false) {
    return test::RunCli(args, input, terminal);
}

// A program's resources as text, "type/name/language=data" per line: the
// planted paths change the image's layout with the folder's length.
std::string ResourceListing(const std::string& bytes) {
    std::string listing;
    for (const pe::ResourceType& t : pe::ReadPeImage(bytes).resources.types)
        for (const pe::ResourceName& n : t.names)
            for (const pe::ResourceLanguage& l : n.languages)
                listing += t.id.ToString() + "/" + n.id.ToString() + "/" + std::to_string(l.language) + "=" + l.data + "\n";
    return listing;
}

// Every file under `root`, by path relative to it, with its bytes (a
// program: its resources); the folder's own path inside the bytes, in UTF-8
// or planted in a program, is replaced by "<root>".
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToPath(root))) {
        const std::string relative = FromPath(std::filesystem::relative(entry.path(), ToPath(root)));
        if (entry.is_directory()) {
            files[relative] = "<dir>";
            continue;
        }
        std::string bytes = ReadFile(FromPath(entry.path()));
        if (LowerCase(ExtensionOf(relative)) == ".exe") bytes = ResourceListing(bytes);
        for (const std::string& text : {root, PlantedTextBytes(root, SystemCodePage())})
            for (size_t at; (at = bytes.find(text)) != std::string::npos;) bytes.replace(at, text.size(), "<root>");
        files[relative] = bytes;
    }
    return files;
}

TEST(Cli, SameSeedGivesTheSameExercise) {
    // Both runs use the same folder: pictures draw the next file's full path
    // as pixels and documents carry it compressed, which no replacement of the
    // folder's name could match.
    TempDir dir;
    const Result first = Cli({"--seed", "7", "--yes", dir / "ex"});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto snap_a = Snapshot(dir / "ex");
    ASSERT_TRUE(DeleteDirectory(dir / "ex"));
    const Result second = Cli({"--seed", "7", "--yes", dir / "ex"});
    ASSERT_EQ(second.status, 0) << second.err;
    const auto snap_b = Snapshot(dir / "ex");
    EXPECT_GT(snap_a.size(), 50u);
    EXPECT_TRUE(snap_a == snap_b);
    EXPECT_EQ(first.out, second.out);
}

TEST(Cli, LogGoesToStandardOutputWithDotsOnTheirLines) {
    TempDir dir;
    const Result r = Cli({"--seed", "1", dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Lines lines = SplitLines(r.out);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Лог...");
    EXPECT_EQ(lines[1], "Начинаем работу... Потребуется некоторое время...");
    EXPECT_EQ(lines[4].rfind("Сохраняем файлы .", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 3], "ГОТОВО!");
    EXPECT_EQ(lines[lines.size() - 2], "Открываем окно с каталогом: " + WithDelim(dir.path()));
    EXPECT_EQ(lines.back(), "Код варианта: 1");
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(Cli, QuestionIsAskedOnATerminalAndAnsweredNoOtherwise) {
    TempDir dir;
    const Result piped = Cli({dir / "new"});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "Лог...\nПуть " + WithDelim(dir / "new") + " не существует.\n");
    EXPECT_FALSE(Exists(dir / "new"));

    const Result asked = Cli({"--seed", "3", dir / "new"}, "да\n", true);
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.err.find("Попытаться создать? [да/Нет]"), std::string::npos);
    EXPECT_TRUE(FolderExists(dir / "new"));
}

TEST(Cli, StatusTellsHowTheRunEnded) {
    TempDir dir;
    // "--" ends the options: the run builds in the folder after it.
    EXPECT_EQ(Cli({"--seed", "2", "--yes", "--", dir / "-ex"}).status, 0);
    EXPECT_TRUE(Exists(dir / "-ex" + kDelim + "Задания.exe"));
    // A run whose files could not be written finishes, but says so.
    test::WriteFileBytes(dir / "s.ini", "[Quill]\nFileName=a/b\nCountSubLevel=1\n");
    const Result failed = Cli({"--yes", "--settings", dir / "s.ini", dir / "failed"});
    EXPECT_NE(failed.out.find("ГОТОВО!"), std::string::npos);
    EXPECT_NE(failed.out.find("Ошибок создания файла: 50"), std::string::npos);
    EXPECT_EQ(failed.status, 1);
    test::WriteFileBytes(dir / "file", "x");
    EXPECT_EQ(Cli({dir.path()}).status, 1);  // not empty
    EXPECT_EQ(Cli({"--bogus", dir.path()}).status, 2);
    EXPECT_EQ(Cli({"--yes", "--answers", dir / "ex" + kDelim + "key", dir / "ex"}).status, 2);
    EXPECT_FALSE(Exists(dir / "ex"));
    EXPECT_EQ(Cli({"--help"}).status, 0);
    const Result version = Cli({"--version"});
    EXPECT_EQ(version.out, std::string("quillgen ") + kVersion + "\n");
}

TEST(Cli, PhrasesFileKeepsEmptyLinesAsLines) {
    TempDir dir;
    // Line 0 empty, line 1 a phrase, lines 2…50 empty, line 51 a phrase.
    std::string text = "\xEF\xBB\xBF\r\nодин|два\r\n";
    for (int i = 2; i < 51; ++i) text += "\r\n";
    text += "a|b|c|d|e|f\r\n";
    test::WriteFileBytes(dir / "phrases.txt", text);
    const Result r =
        Cli({"--seed", "5", "--yes", "--phrases", dir / "phrases.txt", "--answers", dir / "key", dir / "ex"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Lines answers = SplitLines(ReadFile(dir / "key" + kDelim + "Ответы.txt").substr(3));
    ASSERT_EQ(answers.size(), 4u + 8u);
    EXPECT_EQ(answers[0], "2) один|два");
    EXPECT_EQ(answers[4], "52) a|b|c|d|e|f");
    const char* fixed_kinds[] = {".png", ".txt", ".exe", ".htm", ".jpg", ".docx"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ExtensionOf(answers[5 + static_cast<size_t>(k)].substr(0, answers[5 + static_cast<size_t>(k)].size() - 1)), fixed_kinds[k]);
}

// A settings file saved by the window sets the tree and the phrases of the
// run; --phrases still wins; a file that is not text stops before the run.
TEST(Cli, SettingsFileSetsTheRun) {
    TempDir dir;
    test::WriteFileBytes(dir / "s.ini",
                         "\xEF\xBB\xBF[quill]\r\nDirName=only\r\nCountSubDir=1\r\nCountSubLevel=$1\r\n"
                         "Text=\"один|два\",три|четыре\r\nFileName=f\r\n");
    Result r = Cli({"--seed", "3", "--yes", "--settings", dir / "s.ini", "--answers", dir / "key", dir / "ex"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Получили путей: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Спрятано фраз: 2, создано файлов: "), std::string::npos) << r.out;
    EXPECT_TRUE(FolderExists(dir / "ex" + kDelim + "only"));
    const std::string answers = ReadFile(dir / "key" + kDelim + "Ответы.txt");
    EXPECT_NE(answers.find("1) один|два\r\n"), std::string::npos);
    EXPECT_NE(answers.find("2) три|четыре\r\n"), std::string::npos);

    test::WriteFileBytes(dir / "p.txt", "x|y\r\n");
    r = Cli({"--yes", "--settings", dir / "s.ini", "--phrases", dir / "p.txt", dir / "ex2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Спрятано фраз: 1, создано файлов: "), std::string::npos) << r.out;

    test::WriteFileBytes(dir / "bad.ini", std::string("[Quill]\nText=a\0b\n", 17));
    r = Cli({"--yes", "--settings", dir / "bad.ini", dir / "ex3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillgen-cli: " + dir / "bad.ini" +
                         ": В файле настроек нулевой байт в строке 2: это не текстовый файл.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(dir / "ex3"));
}

// Input files that cannot be read end the command before anything is made,
// with one line that names the file and the reason.
TEST(Cli, UnreadableInputFilesStopWithOneLine) {
    TempDir dir;
    for (const char* option : {"--phrases", "--settings"}) {
        for (const std::string& file : {dir / "missing.txt", dir.path()}) {
            const Result r = Cli({"--yes", option, file, dir / "ex"});
            EXPECT_EQ(r.status, 2) << option << " " << file;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
            EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(file == dir.path() ? "это каталог" : "нет такого файла"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(Exists(dir / "ex"));
}

// Notepad's "ANSI" phrase file: read in the code page, said so in the log,
// and the answer key is UTF-8.
TEST(Cli, PhrasesInTheAnsiCodePageAreReadAsSuch) {
    TempDir dir;
    test::WriteFileBytes(dir / "p.txt", "\xCC\xE0\xEC\xE0| \xEC\xFB\xEB\xE0| \xF0\xE0\xEC\xF3\r\n");
    const Result r = Cli({"--seed", "4", "--yes", "--codepage", "1251", "--phrases", dir / "p.txt", "--answers",
                          dir / "key", dir / "ex"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SplitLines(r.out)[1], "Фразы прочитаны в кодировке windows-1251: " + dir / "p.txt");
    const std::string answers = ReadFile(dir / "key" + kDelim + "Ответы.txt");
    EXPECT_EQ(SplitLines(answers.substr(3))[0], "1) Мама| мыла| раму");
    EXPECT_TRUE(IsUtf8(answers));
}

// --target decides the system the exercise is for, over the settings file's
// Target; a Windows build refuses a Linux exercise before it starts.
TEST(Cli, TargetOptionAndSettingsKey) {
    TempDir dir;
    // A small exercise: one phrase through the whole plan, both programs of it included.
    const std::string tree = "[Quill]\r\nCountSubDir=2\r\nCountSubLevel=2\r\nText=a|b|c|d|e|f|g|h|i|j|k\r\n";
    test::WriteFileBytes(dir / "windows.ini", tree);
    test::WriteFileBytes(dir / "linux.ini", tree + "Target=linux\r\n");
    struct Case {
        std::vector<std::string> options;
        bool linux_exercise;
    };
    const Case cases[] = {
        {{"--settings", dir / "windows.ini"}, false},
        {{"--settings", dir / "windows.ini", "--target", "linux"}, true},
        {{"--settings", dir / "linux.ini"}, true},
        {{"--settings", dir / "linux.ini", "--target", "windows"}, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        const std::string folder = dir / ("ex" + std::to_string(++made));
        std::vector<std::string> args = {"--seed", "2", "--yes"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder);
        const Result r = Cli(args);
#ifdef _WIN32
        if (c.linux_exercise) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find("в сборке для Windows нет программ для Linux"), std::string::npos) << r.err;
            EXPECT_FALSE(Exists(folder));
            continue;
        }
#endif
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string task = folder + kDelim + "Задания";
        EXPECT_EQ(Exists(task + ".exe"), !c.linux_exercise) << made;
        EXPECT_EQ(Exists(task), c.linux_exercise) << made;
        int with_exe = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ToPath(folder)))
            with_exe += LowerCase(ExtensionOf(FromPath(entry.path()))) == ".exe";
        EXPECT_EQ(with_exe > 0, !c.linux_exercise) << made;
    }
}

// Follows every chain through the files that can be read as text, checking
// marker word, fragment and next path against the teacher's answer key.
TEST(Cli, ChainFilesHoldTheirFragmentsAndNextPaths) {
    TempDir dir;
    const Result r = Cli({"--seed", "11", "--yes", "--answers", dir / "key", dir / "ex"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string task = ReadFile(dir / "key" + kDelim + "Задание.txt");
    EXPECT_EQ(SplitLines(task.substr(3)).size(), 16u);
    const Lines answers = SplitLines(ReadFile(dir / "key" + kDelim + "Ответы.txt").substr(3));
    ASSERT_EQ(answers.size(), 70u);
    int checked = 0;
    for (size_t header = 0; header < answers.size(); header += 7) {
        for (size_t k = 0; k < 5; ++k) {
            auto parse = [](const std::string& line) {
                const size_t mid = line.rfind("] - [");
                return std::pair{line.substr(1, mid - 1), line.substr(mid + 5, line.size() - mid - 6)};
            };
            const auto [fragment, path] = parse(answers[header + 1 + k]);
            const std::string next = k < 4 ? parse(answers[header + 2 + k]).second : "";
            const std::string marker = k == 0 ? "НАЧАЛО:" : k < 4 ? "ПРОДОЛЖЕНИЕ:" : "ОКОНЧАНИЕ:";
            const std::string extension = ExtensionOf(path);
            if (extension == ".txt" || extension == ".mp4") {
                std::string expected = "\xEF\xBB\xBFЭТО ПРОСТОЙ ТЕКСТОВЫЙ ФАЙЛ.\r\n\r\n" + marker + "\r\n" + fragment + "\r\n";
                if (!next.empty()) expected += "\r\nСЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:\r\n" + next + "\r\n";
                EXPECT_EQ(ReadFile(path), expected);
                ++checked;
            } else if (extension == ".htm") {
                const std::string page = ReadFile(path);
                EXPECT_NE(page.find("<p>" + marker + "<br>\r\n<b>" + fragment + "</b></p>\r\n"), std::string::npos) << path;
                EXPECT_EQ(page.find("<b>" + next + "</b></p>") != std::string::npos, !next.empty()) << path;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 20);  // one text file and one web page per default phrase
}

TEST(Cli, WriteFileWritesOneFileOfAnyKnownKind) {
    TempDir dir;
    const Result r = Cli({"write-file", dir / "one.htm", "--fragment", "кусочек", "--next", "n.txt", "--index", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(dir / "one.htm").find("<p>ПРОДОЛЖЕНИЕ:<br>"), std::string::npos);
    const Result unknown = Cli({"write-file", dir / "x.xyz"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find(".xyz"), std::string::npos);
    const Result unwritable = Cli({"write-file", dir / "no" + kDelim + "x.txt"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("Не удалось создать файл"), std::string::npos);
}

// --codepage decides the bytes of the texts planted into a program.
TEST(Cli, CodePageOptionReachesThePlantedTexts) {
    TempDir dir;
    struct Case {
        std::vector<std::string> extra;
        std::string fragment;
    } cases[] = {
        {{"--codepage", "1252"}, "caf\xE9"},
        {{"--codepage", "1251"}, "\xEF\xBB\xBF" "café"},  // é is not in 1251: marked UTF-8
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"write-file", dir / "c.exe", "--fragment", "café", "--index", "2"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const pe::PeImage image = pe::ReadPeImage(ReadFile(dir / "c.exe"));
        EXPECT_EQ(*pe::FindResource(image.resources, pe::ResourceId::Number(10), pe::ResourceId::Named("FRAGMENT"), 1049),
                  c.fragment);
    }
}

}  // namespace
}  // namespace quill
