#include "base/files.h"
#include "core/generator.h"
#include "core/run.h"
#include "core/target_paths.h"
#include "base/text.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "writers/program_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

bool NothingReserved(const std::string&) { return false; }

// Where planned files land, on a folder that holds a sub-folder "new", a
// folder literally named "old.exe" and a file "note".
TEST(TargetPaths, PlannedFilesAndWhereTheyLand) {
    TempDir dir;
    const std::string d = dir.path() + kDelim;
    ASSERT_TRUE(CreateFolder(d + "new"));
    ASSERT_TRUE(CreateFolder(d + "new100"));
    ASSERT_TRUE(CreateFolder(d + "old.exe"));
    test::WriteFileBytes(d + "note", "x");
    RecordingUi ui;

    struct Case {
        const char* what;
        std::string plan;
        std::string on_windows, on_linux;  // where each target puts it
    };
    const Case cases[] = {
        {"a program drops .exe", d + "my.exe", d + "my.exe", d + "my"},
        {"a program beside a folder of its name takes the first free number from 100",
         d + "new.exe", d + "new.exe", d + "new101"},
        {"beside a file of its name too", d + "note.exe", d + "note.exe", d + "note100"},
        {"other kinds stay", d + "my.txt", d + "my.txt", d + "my.txt"},
        {"a numbered name", d + "my42.exe", d + "my42.exe", d + "my42"},
    };
    for (const Case& c : cases) {
        Generator for_windows(ui, 1), for_linux(ui, 1);
        for_linux.settings.target = Target::Linux;
        EXPECT_EQ(PlaceFile(for_windows, c.plan, NothingReserved), c.on_windows) << c.what;
        EXPECT_EQ(PlaceFile(for_linux, c.plan, NothingReserved), c.on_linux) << c.what;
    }

    Generator g(ui, 1);
    g.settings.target = Target::Linux;
    // A path given to a file not yet written is taken as well.
    EXPECT_EQ(PlaceFile(g, d + "abc.exe", [&](const std::string& p) { return p == d + "abc"; }), d + "abc100");

    // A program counts as existing by where it went, once written there.
    const std::string program = PlaceFile(g, d + "new.exe", NothingReserved);
    EXPECT_FALSE(PlannedFileExists(g, d + "new.exe"));
    test::WriteFileBytes(program, "ELF");
    EXPECT_TRUE(PlannedFileExists(g, d + "new.exe"));
    // Whatever stands at a planned path counts, as it would for Windows ...
    EXPECT_TRUE(PlannedFileExists(g, d + "old.exe"));
    // ... but not a program of another plan: "a.txt.exe" is the program
    // "a.txt", where a Windows exercise has no "a.txt".
    const std::string dotted = PlaceFile(g, d + "a.txt.exe", NothingReserved);
    ASSERT_EQ(dotted, d + "a.txt");
    test::WriteFileBytes(dotted, "ELF");
    EXPECT_FALSE(PlannedFileExists(g, d + "a.txt"));
    EXPECT_EQ(PlaceFile(g, d + "a.txt", NothingReserved), d + "a100.txt");

    // A program made under a plan in other letters' case takes the plan, as
    // on Windows, though its path on disk is free.
    g.made.insert(LowerCase(d + "Case.exe"));
    EXPECT_TRUE(PlannedFileExists(g, d + "case.EXE"));
#ifndef _WIN32
    // A link whose target is missing holds its path: the program goes past it.
    std::filesystem::create_symlink(ToPath(d + "gone"), ToPath(d + "link"));
    EXPECT_EQ(PlaceFile(g, d + "link.exe", NothingReserved), d + "link100");
#endif
}

// Whether a path of the Linux exercise stands for a path of the Windows one:
// it is the same, or the same without ".exe", or that with a number from 100
// up where something of the bare name stands in the Linux exercise.
bool SameFile(const std::string& on_windows, const std::string& on_linux) {
    if (on_windows == on_linux) return true;
    if (on_windows.size() < 4 || on_windows.substr(on_windows.size() - 4) != ".exe") return false;
    const std::string bare = on_windows.substr(0, on_windows.size() - 4);
    if (on_linux == bare) return true;
    if (on_linux.rfind(bare, 0) != 0) return false;
    const std::string number = on_linux.substr(bare.size());
    return number.size() >= 3 && number.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(number) >= 100 && Exists(bare);
}

// Every file of an exercise, by its path below the exercise folder.
Lines FilesBelow(const std::string& folder) {
    Lines files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToPath(folder)))
        if (entry.is_regular_file()) files.push_back(FromPath(entry.path().lexically_relative(ToPath(folder))));
    std::sort(files.begin(), files.end());
    return files;
}

// One variant code (seed) makes the same exercise for both targets: the same
// tree, chains, fragments and decoys; only the programs differ.
TEST(TargetPaths, OneSeedMakesTheSameExerciseForBothTargets) {
    if (!CarriesLinuxViewers()) GTEST_SKIP() << "this build makes no Linux exercises";
    struct Case {
        const char* what;
        std::uint64_t seed;
        Lines dir_names, file_names;
        int width, depth;
        bool answer_check = false;
    };
    const Case cases[] = {
        {"default names", 7, Settings::DefaultDirNames(), Settings::DefaultFileNames(), 3, 3},
        // Every program is planned beside a folder of its own name.
        {"one name for folders and files", 3, {"new"}, {"new"}, 2, 4},
        {"the task program checks answers", 7, Settings::DefaultDirNames(), Settings::DefaultFileNames(), 3, 3, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::map<Target, Lines> answers, files, log;
        std::map<Target, int> next_draw;
        int moved = 0;
        for (Target target : {Target::Windows, Target::Linux}) {
            // The same folder for both, so that the paths compare.
            const std::string folder = dir / "урок";
            if (target == Target::Linux) {
                files[Target::Windows] = FilesBelow(folder);
                ASSERT_TRUE(DeleteDirectory(folder));
            }
            RecordingUi ui;
            Generator g(ui, c.seed);
            g.settings.target = target;
            g.settings.dir_names = c.dir_names;
            g.settings.file_names = c.file_names;
            g.settings.phrases.resize(3);
            g.settings.count_sub_dir.Set(c.width);
            g.settings.count_sub_level.Set(c.depth);
            g.settings.answer_check = c.answer_check;
            ASSERT_EQ(RunOneClick(g, folder), RunOutcome::Finished) << c.what;
            answers[target] = g.SLAnswer;
            log[target] = ui.lines;
            next_draw[target] = g.random(1 << 30);  // no draw more or less
            if (target == Target::Linux) {
                files[target] = FilesBelow(folder);
                for (const auto& [plan, disk] : g.placed.disk_of) moved += disk != plan && disk + ".exe" != plan;
            }
        }
        EXPECT_EQ(next_draw[Target::Windows], next_draw[Target::Linux]) << c.what;
        ASSERT_EQ(answers[Target::Windows].size(), answers[Target::Linux].size()) << c.what;
        for (size_t i = 0; i < answers[Target::Windows].size(); ++i) {
            const std::string& w = answers[Target::Windows][i];
            const std::string& l = answers[Target::Linux][i];
            // "[fragment] - [path]": the fragment as it is, the path the same file.
            const size_t wp = w.rfind(" - ["), lp = l.rfind(" - [");
            if (wp == std::string::npos || w[0] != '[') {
                EXPECT_EQ(w, l) << c.what;
                continue;
            }
            ASSERT_NE(lp, std::string::npos) << l;
            EXPECT_EQ(w.substr(0, wp), l.substr(0, lp)) << c.what;
            EXPECT_TRUE(SameFile(w.substr(wp + 4, w.size() - wp - 5), l.substr(lp + 4, l.size() - lp - 5)))
                << w << " / " << l;
        }
        ASSERT_EQ(files[Target::Windows].size(), files[Target::Linux].size()) << c.what;
        // The file lists match one to one, each Windows file found in the
        // Linux exercise as the same file; the task program is "Задания".
        const std::string root = dir / "урок" + kDelim;
        Lines unmatched = files[Target::Linux];
        for (const std::string& w : files[Target::Windows]) {
            const auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const std::string& l) {
                return w == "Задания.exe" ? l == "Задания" : SameFile(root + w, root + l);
            });
            ASSERT_NE(match, unmatched.end()) << c.what << ": " << w;
            unmatched.erase(match);
        }
        EXPECT_TRUE(unmatched.empty()) << c.what;
        // The log says the same, the paths it names aside.
        ASSERT_EQ(log[Target::Windows].size(), log[Target::Linux].size()) << c.what;
        for (size_t i = 0; i < log[Target::Windows].size(); ++i) {
            if (log[Target::Windows][i].find(root) == std::string::npos) {
                EXPECT_EQ(log[Target::Windows][i], log[Target::Linux][i]) << c.what;
            }
        }
        if (c.dir_names.size() == 1) {
            EXPECT_GT(moved, 0) << "the fixture must make programs meet folders";
        }
    }
}

}  // namespace
}  // namespace quill
