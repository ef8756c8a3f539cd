#include "base/files.h"
#include "core/build_config.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/chains.h"
#include "core/run.h"
#include "core/settings_file.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

// The record is made from what the run knows it wrote, not read from the
// disk: compared here with what is on disk, for programs of both systems.
TEST(Record, ARunRecordsEveryFolderAndFileWithItsChecksumAndNoPhrase) {
#ifdef _WIN32
    const Target targets[] = {Target::Windows};  // a Windows build makes no Linux programs
#else
    const Target targets[] = {Target::Windows, Target::Linux};
#endif
    for (const Target target : targets) {
        SCOPED_TRACE(target == Target::Linux ? "Linux programs" : "Windows programs");
        TempDir dir;
        RecordingUi ui;
        Generator g(ui, 5);
        g.settings.target = target;
        ASSERT_EQ(RunOneClick(g, dir / "ex"), RunOutcome::Finished) << ui.Log();
        const std::optional<ExerciseRecord> record = ReadRecord(dir / "ex");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->version, kVersion);
        EXPECT_EQ(record->code, 5u);
        EXPECT_EQ(record->folder, WithDelim(dir / "ex"));
        EXPECT_EQ(record->width, 7);
        EXPECT_EQ(record->depth, 4);
        EXPECT_EQ(record->dir_names, g.settings.dir_names);
        EXPECT_EQ(record->phrases_crc, PhrasesCrc32(g.settings.phrases));

        size_t on_disk = 0;
        for (const WalkItem& item : WalkFolder(dir / "ex")) {
            if (item.path == kRecordName) continue;
            ++on_disk;
            const RecordEntry* e = record->Find(item.path);
            ASSERT_NE(e, nullptr) << item.path;
            EXPECT_EQ(e->folder, item.kind == WalkItem::Kind::Folder) << item.path;
            if (e->folder) continue;
            const std::string bytes = ReadFile(JoinRelative(dir / "ex", item.path));
            EXPECT_EQ(e->size, bytes.size()) << item.path;
            EXPECT_EQ(e->crc, Crc32Of(bytes)) << item.path;
        }
        EXPECT_EQ(on_disk, record->entries.size());  // and nothing that is not there

        // Nothing in it tells a pupil a fragment or which files are chain files.
        const std::string text = ReadFile(WithDelim(dir / "ex") + kRecordName);
        for (const std::string& phrase : g.settings.phrases)
            for (const std::string& piece : Split(phrase, '|'))
                if (Trim(piece).size() > 3) {
                    EXPECT_EQ(text.find(Trim(piece)), std::string::npos) << piece;
                }
        EXPECT_EQ(text.find("НАЧАЛО"), std::string::npos);
        EXPECT_EQ(ParseRecord(text).entries.size(), record->entries.size());
        EXPECT_EQ(RecordText(ParseRecord(text)), text);
    }
}

// A run writes its record before it makes anything, unfinished, and whole
// once every file is written: a run that stops on the way leaves the
// unfinished one, which says so in a line of its own.
TEST(Record, ARunThatStopsLeavesItsRecordUnfinished) {
    struct StopAfterTree : RecordingUi {
        bool StopRequested() override { return lines.size() > 3; }
    };
    TempDir dir;
    StopAfterTree ui;
    Generator g(ui, 5);
    EXPECT_EQ(RunOneClick(g, dir / "ex"), RunOutcome::Stopped) << ui.Log();
    const std::optional<ExerciseRecord> record = ReadRecord(dir / "ex");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->finished);
    EXPECT_TRUE(record->entries.empty());
    EXPECT_EQ(record->code, 5u);
    const std::string text = ReadFile(dir / "ex" + kDelim + kRecordName);
    EXPECT_NE(text.find("\nphrases " ), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 17), "state unfinished\n");
    EXPECT_EQ(RecordText(ParseRecord(text)), text);
}

TEST(Record, CrcIsZlibs) {
    EXPECT_EQ(Crc32Of(""), 0u);
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);  // the check value of CRC-32
}

std::string ManyFiles(long long count) {
    std::string lines;
    for (long long i = 0; i < count; ++i) lines += "file 1 00000000 a/" + std::to_string(i) + "\n";
    return lines;
}

TEST(Record, DamagedRecordsAreRefusedSayingWhy) {
    const std::string head =
        "quill-exercise 1\ncode 7\nfolder /x/\ntarget windows\ncodepage 1251\ncredit c\nwidth 7\ndepth 4\n"
        "dirnames a,b\nfilenames f\nphrases 0000abcd\n";
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // a part of the message
    };
    const Case cases[] = {
        {"another file", "[Quill]\nText=a\n", "первая строка не «quill-exercise 1»"},
        {"empty", "", "первая строка не «quill-exercise 1»"},
        {"a NUL", head + std::string("dir a\0b\n", 8), "нулевой байт"},
        {"unknown key", head + "colour red\n", "строка 12: неизвестный ключ «colour»"},
        {"key twice", head + "code 8\n", "строка 12: ключ «code» указан дважды"},
        {"missing key", "quill-exercise 1\ncode 7\n", "нет ключа «codepage»"},
        {"not a number", "quill-exercise 1\ncode seven\n", "строка 2: недопустимое значение «seven» ключа «code»"},
        {"depth out of range", "quill-exercise 1\ndepth 11\n", "строка 2: недопустимое значение «11» ключа «depth»"},
        {"bad checksum", head + "file 3 xyz a\n", "контрольная сумма «xyz»"},
        {"bad size", head + "file -3 0000abcd a\n", "размер «-3»"},
        {"a file without its parts", head + "file 3 a\n", "у файла должны быть размер, контрольная сумма и путь"},
        {"parent folder", head + "dir ..\n", "ведёт не внутрь тренажёра"},
        {"parent inside", head + "dir a\ndir a/../../b\n", "ведёт не внутрь тренажёра"},
        {"absolute", head + "dir /etc\n", "ведёт не внутрь тренажёра"},
        {"backslash", head + "dir a\\b\n", "ведёт не внутрь тренажёра"},
        {"empty component", head + "dir a//b\n", "ведёт не внутрь тренажёра"},
        {"twice", head + "dir a\ndir a\n", "указан дважды"},
        {"twice in another case", head + "dir a\ndir A\n", "указан дважды"},
        {"folder not listed", head + "file 1 00000000 a/b\n", "папка пути «a/b» не указана"},
        {"itself", head + "file 1 00000000 .quill-exercise\n", "называет саму себя"},
        {"key after entries", head + "dir a\ncredit d\n", "стоит после списка файлов"},
        {"no value", head + "dir\n", "нет значения после «dir»"},
        {"target", "quill-exercise 1\ntarget mac\n", "недопустимое значение «mac» ключа «target»"},
        {"answer check", head + "answercheck yes\n", "строка 12: недопустимое значение «yes» ключа «answercheck»"},
        {"a state of its own", head + "state done\n", "недопустимое значение «done» ключа «state»"},
        {"a version that is no number", head + "version один\n", "недопустимое значение «один» ключа «version»"},
        {"a version of four numbers", head + "version 1.1.0.0\n", "недопустимое значение «1.1.0.0» ключа «version»"},
        {"entries though unfinished", head + "state unfinished\ndir a\n", "незаконченном запуске"},
        // Bounded by what a run makes: refused at the first line too many.
        {"more folders than width and depth give",
         std::regex_replace(head, std::regex("width 7\ndepth 4"), "width 1\ndepth 2") + "dir a\ndir a/b\ndir c\n",
         "строка 14: папок больше, чем 2"},
        {"more files than a run makes", head + "dir a\n" + ManyFiles(kMostRunFiles + 1), "строка 22014: файлов больше"},
    };
    for (const Case& c : cases) {
        try {
            ParseRecord(c.text);
            ADD_FAILURE() << c.what << ": read";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
        }
    }
    const ExerciseRecord good = ParseRecord(head + "dir a\nfile 3 0000abcd a/b.txt\n");
    ASSERT_EQ(good.entries.size(), 2u);
    EXPECT_EQ(good.entries[1].size, 3u);
    EXPECT_EQ(good.entries[1].crc, 0xabcdu);
    EXPECT_EQ(good.dir_names, (Lines{"a", "b"}));
    // Records written before the task program could check answers lack the key: off.
    EXPECT_FALSE(good.answer_check);
    const ExerciseRecord checking = ParseRecord(head + "answercheck 1\n");
    EXPECT_TRUE(checking.answer_check);
    EXPECT_EQ(RecordText(checking), head + "answercheck 1\n");
    EXPECT_EQ(RecordText(good).find("answercheck"), std::string::npos) << "off: the record as it always was";
}

// A finished record reads as the records earlier versions wrote: no line of
// its state, and they read back finished.
TEST(Record, AFinishedRecordIsWrittenAsEarlierVersionsWroteIt) {
    const std::string earlier =
        "quill-exercise 1\ncode 7\nfolder /x/\ntarget windows\ncodepage 1251\ncredit c\nwidth 7\ndepth 4\n"
        "dirnames a,b\nfilenames f\nphrases 0000abcd\ndir a\nfile 3 0000abcd a/b.txt\n";
    const ExerciseRecord record = ParseRecord(earlier);
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(RecordText(record), earlier);
}

// A record names the version that made it; this one repairs and replaces
// the exercises of its own major and minor version, and those of records
// written before versions were recorded.
TEST(Record, TheVersionThatMadeItDecidesWhoMayRewriteIt) {
    const std::string earlier =
        "quill-exercise 1\ncode 7\nfolder /x/\ntarget windows\ncodepage 1251\ncredit c\nwidth 7\ndepth 4\n"
        "dirnames a,b\nfilenames f\nphrases 0000abcd\n";
    EXPECT_EQ(ParseRecord(earlier).version, "");
    const ExerciseRecord versioned = ParseRecord("quill-exercise 1\nversion 1.0\n" + earlier.substr(17));
    EXPECT_EQ(versioned.version, "1.0");
    EXPECT_EQ(RecordText(versioned), "quill-exercise 1\nversion 1.0\n" + earlier.substr(17));

    const struct {
        const char* recorded;
        const char* running;
        bool same;
    } cases[] = {
        {"", "1.1.0", true},        {"1.1.0", "1.1.0", true}, {"1.1.7", "1.1.0", true}, {"1.1", "1.1.3", true},
        {"1.0", "1.1.0", false},    {"1.2.0", "1.1.0", false}, {"2.1.0", "1.1.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakesSameExercises(c.recorded, c.running), c.same) << c.recorded << " by " << c.running;
}

TEST(Record, TheVariantCodeTravelsThroughTheSettingsFile) {
    TempDir dir;
    Settings settings;
    settings.seed = 654321;
    SaveSettingsFile(dir / "s.ini", settings);
    const std::string text = ReadFile(dir / "s.ini");
    // The new key goes last, after the keys the window always wrote.
    EXPECT_NE(text.find("Text="), std::string::npos);
    EXPECT_GT(text.find("Seed=654321\r\n"), text.find("Text="));
    Settings loaded;
    LoadSettingsFile(dir / "s.ini", loaded);
    EXPECT_EQ(loaded.seed, std::optional<std::uint64_t>(654321));

    struct Case {
        const char* line;
        std::optional<std::uint64_t> seed;  // nothing: refused
        bool refused;
    };
    const Case cases[] = {
        {"", std::nullopt, false},
        {"Seed=", std::nullopt, false},
        {"Seed=  ", std::nullopt, false},
        {"Seed= 42 ", 42, false},
        {"Seed=12ab", std::nullopt, true},
        {"Seed=-5", std::nullopt, true},
        {"Seed=1234567890123456789", std::nullopt, true},
    };
    for (const Case& c : cases) {
        test::WriteFileBytes(dir / "c.ini", std::string("[Quill]\r\nCountSubDir=3\r\n") + c.line + "\r\n");
        Settings s;
        s.seed = 99;
        if (c.refused) {
            EXPECT_THROW(LoadSettingsFile(dir / "c.ini", s), SettingsFileError) << c.line;
            EXPECT_EQ(s.count_sub_dir.value(), 7) << "nothing set from a refused file";
        } else {
            LoadSettingsFile(dir / "c.ini", s);
            EXPECT_EQ(s.seed, c.seed) << c.line;
        }
    }
}

}  // namespace
}  // namespace quill
