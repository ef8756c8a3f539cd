/*
 * Checks how phrases are split into chains of files and how decoy files are strewn around them.
 * The first tests take the pieces alone: the shuffle, the plan of file kinds for a phrase line,
 * and the search for a free path. The fixture tests then run whole passes over real temporary
 * folders: they fill SLDirs and the settings, call HidePhrases or WriteDecoys, and read the
 * outcome from the counts, the answer lines, the recorded log and the disk. Folders and settings
 * must be in place before the pass is called.
 */
#include "core/chains.h"
#include "core/decoys.h"
#include "base/files.h"
#include "core/generator.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

// Takes its list by value, so sorting for a comparison leaves the caller's order alone.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(Shuffle, KeepsTheEntriesAndLeavesShortListsAlone) {
    Random random(3);
    Lines one = {"a"};
    ShuffleList(one, random);
    EXPECT_EQ(one, Lines{"a"});
    Lines list = {"txt", "png", "docx", "htm", "exe"};
    bool moved = false;
    // One shuffle may well return the order it was given, so only one of the twenty has to differ,
    // while each must keep the same entries.
    for (int i = 0; i < 20; ++i) {
        Lines copy = list;
        ShuffleList(copy, random);
        EXPECT_EQ(Sorted(copy), Sorted(list));
        moved |= copy != list;
    }
    EXPECT_TRUE(moved);
}

TEST(Plan, EveryLineGroupHasItsKindsThenTheFixedTail) {
    struct Group {
        int first, last;
        Lines kinds;  // before the shuffle; "img" is the drawn picture kind
        bool mp4;
    };
    const Group groups[] = {
        {0, 9, {"txt", "img", "docx", "htm", "exe"}, false},
        {10, 19, {"txt", "img", "htm", "exe"}, true},
        {20, 29, {"txt", "img", "rtf", "htm", "exe"}, false},
        {30, 39, {"txt", "img", "rtf", "exe"}, true},
        {40, 49, {"txt", "img", "docx", "htm", "exe"}, false},
    };
    const Lines tail = {"png", "txt", "exe", "htm", "jpg", "docx"};
    Random random(11);
    for (const Group& group : groups) {
        // Both ends of a group are tried, so a boundary that slips by one line lands in the
        // neighbouring group's kinds. Line numbers count from 0.
        for (int line : {group.first, group.last}) {
            const Lines plan = ExtensionPlan(line, random);
            // Five entries that depend on the line's group, then the six of the tail.
            ASSERT_EQ(plan.size(), 11u) << line;
            EXPECT_EQ(Lines(plan.begin() + 5, plan.end()), tail) << line;
            Lines head(plan.begin(), plan.begin() + 5);
            // In these groups mp4 stays fixed in fifth place and only the four before it are
            // shuffled. It is taken off so that the head can be compared with the group's four
            // kinds.
            if (group.mp4) {
                EXPECT_EQ(head[4], "mp4") << line;
                head.pop_back();
            }
            // The picture kind is drawn anew for each plan, so whichever came up is folded into
            // "img" before the sorted comparison.
            for (std::string& kind : head)
                if (kind == "bmp" || kind == "png" || kind == "jpg") kind = "img";
            EXPECT_EQ(Sorted(head), Sorted(group.kinds)) << line;
        }
    }
    for (int line : {50, 51, 500}) EXPECT_EQ(ExtensionPlan(line, random), tail);
}

TEST(Plan, AllThreePictureKindsTurnUp) {
    Random random(5);
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i)
        for (const std::string& kind : ExtensionPlan(0, random))
            if (kind == "bmp" || kind == "jpg") ++seen[kind];
    // The fixed tail has no bmp, so this count comes from the drawn picture entry alone.
    EXPECT_GT(seen["bmp"], 50);
    EXPECT_GT(seen["jpg"], 50);
}

TEST(FreePath, TakenPathsGetADrawnNumberAndTheSearchAlwaysEnds) {
    Random random(9);
    const std::string folder = std::string("base");
    const std::string plain = WithDelim(folder) + "new.txt";
    EXPECT_EQ(ChooseFreePath(folder, "new", "txt", random, [](const std::string&) { return false; }), plain);

    const std::string second =
        ChooseFreePath(folder, "new", "txt", random, [&](const std::string& p) { return p == plain; });
    EXPECT_NE(second, plain);
    EXPECT_EQ(second.rfind(WithDelim(folder) + "new", 0), 0u);
    // Cuts the number out of the path: 4 skips the delimiter and "new", and 8 is those four plus
    // ".txt". For base/new57.txt, 14 characters long, that is substr(8, 2), which gives 57.
    const std::string number = second.substr(folder.size() + 4, second.size() - folder.size() - 8);
    EXPECT_LT(std::stoi(number), 100);

    // Every plain and drawn name taken: the next free number above 99.
    const auto below_101 = [&](const std::string& p) {
        // The plain name must be answered first: its number part is empty, and std::stoi throws on
        // an empty string.
        if (p == plain) return true;
        const std::string n = p.substr(folder.size() + 4, p.size() - folder.size() - 8);
        return std::stoi(n) <= 100;
    };
    EXPECT_EQ(ChooseFreePath(folder, "new", "txt", random, below_101), WithDelim(folder) + "new101.txt");
}

// The generator is built from ui, so ui has to stay declared before it.
struct PassFixture : ::testing::Test {
    RecordingUi ui;
    Generator g{ui, 21};
    TempDir dir;

    // Creates the folders on disk and lists them in SLDirs in the same order, so the last name
    // given is the last folder for the passes.
    void MakeFolders(const Lines& names) {
        for (const std::string& name : names) {
            ASSERT_TRUE(CreateFolder(dir / name));
            g.SLDirs.push_back(dir / name);
        }
    }
    // Every chain-file path of the answer lines, in order.
    Lines AnswerPaths() const {
        Lines paths;
        // Only fragment lines start with "["; headings and blank lines are passed over. For "[y] -
        // [p.txt]" the separator is at 3, so the path starts at 7 and is 13 - 3 - 5 = 5 characters
        // long. The search runs from the end, so a " - [" inside the fragment does no harm.
        for (const std::string& line : g.SLAnswer)
            if (line.rfind("[", 0) == 0) paths.push_back(line.substr(line.rfind(" - [") + 4, line.size() - line.rfind(" - [") - 5));
        return paths;
    }
};

TEST_F(PassFixture, LastFolderNeverGetsAChainFile) {
    MakeFolders({"a", "b", "last"});
    g.settings.phrases = Lines(10, "1|2|3|4|5|6|7");
    HidePhrases(g, Caller::OneClick);
    for (const std::string& path : AnswerPaths()) EXPECT_EQ(path.find(dir / "last"), std::string::npos) << path;
}

// The rule that the last folder stays empty gives way when it is the only one.
TEST_F(PassFixture, SingleFolderTakesEveryFile) {
    MakeFolders({"only"});
    g.settings.phrases = {"a|b|c"};
    const ChainCounts counts = HidePhrases(g, Caller::OneClick);
    EXPECT_EQ(counts.phrases, 1);
    for (const std::string& path : AnswerPaths()) EXPECT_EQ(path.rfind(dir / "only", 0), 0u);
}

TEST_F(PassFixture, SameDrawGivesDifferentPaths) {
    MakeFolders({"f"});
    g.settings.file_names = {"same"};
    g.settings.phrases = Lines(60, "");
    g.settings.phrases.push_back("1|2|3|4|5|6");  // line 60: png txt exe htm jpg docx, all different
    g.settings.phrases.push_back("1|2|3|4|5|6|7|8|9|10|11|12|13");  // line 61: the plan wraps around
    HidePhrases(g, Caller::OneClick);
    const Lines paths = AnswerPaths();
    // One path for each fragment, 6 + 13. With a single folder and a single base name, only the
    // kind and the added number can tell them apart.
    ASSERT_EQ(paths.size(), 19u);
    Lines lower;
    for (const std::string& p : paths) lower.push_back(LowerCase(p));
    std::sort(lower.begin(), lower.end());
    EXPECT_EQ(std::adjacent_find(lower.begin(), lower.end()), lower.end()) << "two fragments share a path";
    EXPECT_EQ(ExtensionOf(paths[6 + 6]), ".png");  // fragment 7 of line 61 takes plan entry 0 again
}

TEST_F(PassFixture, AnswerLinesAndFirstFilesFollowThePhraseList) {
    MakeFolders({"a", "b"});
    g.settings.phrases = {"  ", "no bar here", " x | y ", "a||b", "|"};
    const ChainCounts counts = HidePhrases(g, Caller::OneClick);
    EXPECT_EQ(counts.phrases, 3);
    ASSERT_EQ(g.SLTextBegin.size(), 3u);
    // Each phrase takes a heading, one line per fragment and a closing blank line. Empty fragments
    // count, so "a||b" has three and "|" has two, while the blank line and the one without a bar
    // add nothing.
    ASSERT_EQ(g.SLAnswer.size(), (2 + 2) + (3 + 2) + (2 + 2));
    EXPECT_EQ(g.SLAnswer[0], "3) x | y");  // a skipped line keeps its number
    EXPECT_EQ(g.SLAnswer[1], "[x] - [" + g.SLTextBegin[0] + "]");
    EXPECT_EQ(g.SLAnswer[2].substr(0, 6), "[y] - ");
    EXPECT_EQ(g.SLAnswer[3], "");
    EXPECT_EQ(g.SLAnswer[4], "4) a||b");
    EXPECT_EQ(g.SLAnswer[6].substr(0, 6), "[] - [");
    EXPECT_EQ(g.SLAnswer[9], "5) |");
}

TEST_F(PassFixture, StepPageLogsPhrasesAndFilesWithoutDots) {
    MakeFolders({"a", "b"});
    g.settings.phrases = Lines(14, "");
    g.settings.phrases[10] = "a|b";  // line 10: txt, picture, htm, exe, then mp4
    HidePhrases(g, Caller::StepPage);
    ASSERT_GE(ui.lines.size(), 3u);
    // The log numbers the phrase 1, though it stands eleventh in the list; the answer lines in the
    // test above keep the list's own number.
    EXPECT_EQ(ui.lines[0], "1) a|b");
    for (size_t i = 1; i < ui.lines.size(); ++i) {
        const bool created = ui.lines[i].rfind("Cоздан: ", 0) == 0;
        const bool failed = ui.lines[i].rfind("ОШИБКА создания: ", 0) == 0;
        EXPECT_TRUE(created || failed) << ui.lines[i];
    }
}

// File names that differ only in letter case, in any script, name one file
// on Windows: the second spelling is taken, so no chain file fails there.
TEST_F(PassFixture, NamesDifferingInLetterCaseGetDifferentPaths) {
    MakeFolders({"a"});
    // Four spellings of two names, in Greek and Armenian. Each kind comes up twice in the phrase
    // below, so the same name can be drawn again for the same kind in the only folder.
    g.settings.file_names = {"Ωμέγα", "ΩΜΈΓΑ", "Ջուր", "ՋՈՒՐ"};
    g.settings.phrases = Lines(60, "");
    g.settings.phrases.push_back("1|2|3|4|5|6|7|8|9|10|11|12");  // png, txt, exe, htm, jpg, docx, twice
    HidePhrases(g, Caller::OneClick);
    Lines lower;
    for (const std::string& line : g.SLAnswer)
        if (line.rfind("[", 0) == 0) lower.push_back(LowerCase(line.substr(line.rfind(" - [") + 4)));
    ASSERT_EQ(lower.size(), 12u);
    std::sort(lower.begin(), lower.end());
    EXPECT_EQ(std::adjacent_find(lower.begin(), lower.end()), lower.end()) << "two files share a path";
}

TEST_F(PassFixture, UnsafeFileNamesAreNeverWritten) {
    MakeFolders({"a", "b"});
    g.settings.file_names = {"../escape"};
    g.settings.phrases = Lines(60, "");
    g.settings.phrases.push_back("x|y");  // png, txt
    const ChainCounts counts = HidePhrases(g, Caller::OneClick);
    EXPECT_EQ(counts.written, 0);
    // A refused name counts as a failure for each fragment and does not stop the pass. The next
    // check looks where "../escape.txt" would land when taken from folder a.
    EXPECT_EQ(counts.failed, 2);
    EXPECT_FALSE(Exists(dir / "escape.txt"));
}

struct DecoyFixture : PassFixture {};

TEST_F(DecoyFixture, DecoysLandInEveryFolderButTheLastAndNeverReplaceAFile) {
    MakeFolders({"a", "b", "last"});
    g.settings.file_names = {"d"};
    // "/" binds tighter than "+", so this is the folder a, then the delimiter, then the name. With
    // "d" as the only base name, an htm decoy in that folder meets this file.
    test::WriteFileBytes(dir / "a" + kDelim + "d.htm", "keep");
    g.settings.count_blank.Set(60);
    const DecoyCounts counts = WriteDecoys(g, Caller::StepPage);
    // Each requested decoy ends in exactly one of the two counts.
    EXPECT_EQ(counts.written + counts.failed, 60);
    EXPECT_EQ(ReadFile(dir / "a" + kDelim + "d.htm"), "keep");
    EXPECT_TRUE(ListVisibleSubfolders(dir / "last").empty());
    EXPECT_FALSE(FolderHasEntries(dir / "last"));
    EXPECT_EQ(ui.lines.back(), Format("Cоздано файлов пустышек: %d, ошибок создания: %d",
                                      {std::to_string(counts.written), std::to_string(counts.failed)}));
}

TEST_F(DecoyFixture, EmptyFolderListWritesNothingAndSaysSo) {
    g.settings.count_blank.Set(5);
    const DecoyCounts counts = WriteDecoys(g, Caller::StepPage);
    EXPECT_EQ(counts.written + counts.failed, 0);
    // The complaint goes out as a message, and the log stays empty, without even the closing
    // totals.
    EXPECT_EQ(ui.messages, Lines{"Нет списка путей!"});
    EXPECT_TRUE(ui.lines.empty());
}

}  // namespace
}  // namespace quill
