// The replay, and the record held against it: a record is believed only as
// far as its variant code makes it again.
#include "base/files.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/replay.h"
#include "core/run.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

// The replay gives the run's bytes: the same files with the same checksums,
// for a few settings, the Linux programs among them.
TEST(Replay, GivesTheRunsBytesWithoutTouchingTheDisk) {
    struct Case {
        const char* what;
        std::uint64_t code;
        int width, depth;
        Target target;
        bool answer_check = false;
    };
    const Case cases[] = {
        {"default", 11, 7, 4, Target::Windows},
        {"checking answers", 12, 3, 2, Target::Windows, true},
#ifndef _WIN32  // a Windows build makes no Linux programs
        {"Linux programs", 13, 2, 2, Target::Linux},
        {"Linux programs checking answers", 14, 2, 2, Target::Linux, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RecordingUi ui;
        Generator g(ui, c.code);
        g.settings.count_sub_dir.Set(c.width);
        g.settings.count_sub_level.Set(c.depth);
        g.settings.target = c.target;
        g.settings.answer_check = c.answer_check;
        ASSERT_EQ(RunOneClick(g, dir / "ex"), RunOutcome::Finished) << ui.Log();
        const ExerciseRecord record = *ReadRecord(dir / "ex");
        EXPECT_EQ(record.answer_check, c.answer_check);
        const auto before = WalkFolder(dir / "ex");

        std::set<std::string> wanted;
        for (const RecordEntry& e : record.entries)
            if (!e.folder) wanted.insert(e.path);
        const ReplayResult replay = ReplayExercise(record, g.settings.phrases, wanted);
        EXPECT_EQ(TrustFiles(record, replay), "");
        EXPECT_EQ(ReplayTree(record), replay.folders);
        EXPECT_EQ(replay.first_files, g.SLTextBegin);
        EXPECT_EQ(replay.answer, g.SLAnswer);
        ASSERT_EQ(replay.bytes.size(), wanted.size());
        for (const auto& [path, bytes] : replay.bytes)
            EXPECT_TRUE(bytes == ReadFile(JoinRelative(dir / "ex", path))) << path;
        EXPECT_EQ(WalkFolder(dir / "ex").size(), before.size());  // nothing was written

        // Other phrases are refused: their files would differ.
        EXPECT_THROW(ReplayExercise(record, {"другая|фраза"}, {}), RecordError);
    }
}

// What a pupil may do to the record, each held against the code's tree
// (no phrases needed) or, for the files, against the replayed run.
TEST(Replay, ADoctoredRecordIsNotBelieved) {
    TempDir dir;
    RecordingUi ui;
    Generator g(ui, 21);
    g.settings.count_sub_dir.Set(3);
    g.settings.count_sub_level.Set(3);
    ASSERT_EQ(RunOneClick(g, dir / "ex"), RunOutcome::Finished) << ui.Log();
    const std::string text = ReadFile(dir / "ex" + kDelim + kRecordName);
    const ExerciseRecord made = ParseRecord(text);
    std::string a_file;
    for (const RecordEntry& e : made.entries)
        if (!e.folder && e.path.find('/') != std::string::npos) a_file = e.path;
    const auto without_line_of = [&](const std::string& path) {
        std::string out;
        for (const std::string& line : Split(text, '\n'))
            if (!line.empty() && (line.size() < path.size() || line.compare(line.size() - path.size(), path.size(), path) != 0 ||
                                  line[line.size() - path.size() - 1] != ' '))
                out += line + "\n";
        return out;
    };
    std::string cut;  // the record's first 20 lines
    for (size_t i = 0, n = 0; i < text.size() && n < 20; ++i) {
        cut += text[i];
        if (text[i] == '\n') ++n;
    }
    std::string other_crc = text;
    other_crc.replace(other_crc.find(" " + a_file + "\n") - 8, 8, "0badf00d");

    struct Case {
        const char* what;
        std::string text;
        const char* tree_refuses;   // part of the message, or null when the tree is believed
        const char* files_refuse;   // likewise for the files
    };
    const Case cases[] = {
        {"as made", text, nullptr, nullptr},
        {"a teacher's folder added", text + "dir teacher_docs\n", "есть папка «teacher_docs»", nullptr},
        {"a teacher's file added at the top", text + "file 12 01234567 plan.txt\n", "есть файл «plan.txt»", nullptr},
        {"cut short", cut, "нет папки", nullptr},
        {"another code", std::string(text).replace(text.find("code 21"), 7, "code 22"), "папк", nullptr},
        {"another width", std::string(text).replace(text.find("width 3"), 7, "width 2"), "папк", nullptr},
        {"a file and its line deleted", without_line_of(a_file), nullptr, "нет файла"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExerciseRecord record = ParseRecord(c.text);
        try {
            TrustTree(record);
            EXPECT_EQ(c.tree_refuses, nullptr) << "believed";
        } catch (const RecordError& e) {
            ASSERT_NE(c.tree_refuses, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.tree_refuses), std::string::npos) << e.what();
            continue;
        }
        const ReplayResult replay = ReplayExercise(record, g.settings.phrases, {});
        try {
            EXPECT_EQ(TrustFiles(record, replay), "");
            EXPECT_EQ(c.files_refuse, nullptr) << "believed";
        } catch (const RecordError& e) {
            ASSERT_NE(c.files_refuse, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.files_refuse), std::string::npos) << e.what();
        }
    }
    // Bytes that differ may be another build's pictures: the paths are
    // believed, and the file is named.
    const ExerciseRecord record = ParseRecord(other_crc);
    EXPECT_EQ(TrustFiles(record, ReplayExercise(record, g.settings.phrases, {})), a_file);
}

}  // namespace
}  // namespace quill
