// A small exercise made for a test of check, repair or replace, and the
// helpers those tests share.
#pragma once

#include "base/files.h"
#include "base/rooted_folder.h"
#include "core/exercise_check.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/run.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace quill::test {

// Two phrases in a narrow tree: a small exercise, quick to make.
inline const Lines kPhrases = {"Мама мыла | раму", "Кот | ловил | мышей"};

inline void SmallSettings(Generator& g) {
    g.settings.count_sub_dir.Set(3);
    g.settings.count_sub_level.Set(3);
    g.settings.phrases = kPhrases;
}

// Every entry under `root` with its bytes ("<dir>" for a folder, "<other>"
// for a link and the like), by relative path: a snapshot to compare.
inline std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const WalkItem& item : WalkFolder(root))
        files[item.path] = item.kind == WalkItem::Kind::File     ? ReadFile(JoinRelative(root, item.path))
                           : item.kind == WalkItem::Kind::Folder ? "<dir>"
                                                                 : "<other>";
    return files;
}

struct ExerciseFixture : ::testing::Test {
    TempDir dir;
    RecordingUi ui;
    std::string ex = dir / "урок";

    void Make(std::uint64_t code, Target target = Target::Windows) {
        Generator g(ui, code);
        SmallSettings(g);
        g.settings.target = target;
        ui.lines.clear();
        ASSERT_EQ(RunOneClick(g, ex), RunOutcome::Finished) << ui.Log();
        ui.lines.clear();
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
    // The exercise against `record` (its own by default).
    CheckReport Check(const ExerciseRecord& record) {
        RootedFolder root;
        EXPECT_EQ(RootedFolder::Open(ex, root), 0);
        return CheckExercise(root, record.entries, true, record.target == "linux");
    }
    CheckReport Check() { return Check(Record()); }
    // The check as the command line runs it; the log in ui.lines.
    int CheckAndRepairNow(RepairMode mode, const Lines& phrases = kPhrases) {
        ui.lines.clear();
        return CheckAndRepair(ui, ex, phrases, mode);
    }
};

}  // namespace quill::test
