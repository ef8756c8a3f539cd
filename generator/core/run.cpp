#include "run.h"

#include "core/answer_key.h"
#include "core/chains.h"
#include "core/decoys.h"
#include "base/errors.h"
#include "core/exercise_replace.h"
#include "core/record.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/tree.h"
#include "writers/picture.h"
#include "writers/program_file.h"

#include <optional>

namespace quill {

namespace {

// Logs the stop when the user asked for one; the run then ends.
bool Stopped(Generator& g) {
    if (!g.ui.StopRequested()) return false;
    g.ui.AddLog(msg::kStopped);
    return true;
}

}  // namespace

void MakeRunTree(Generator& g) {
    g.SLDirs.clear();
    g.made.clear();
    // The folder is empty but for the record: the tree asks nothing of it.
    const bool only_made = g.only_made;
    g.only_made = true;
    const int width = g.settings.count_sub_dir.value();
    MakeTree(g, g.Quill, width, width, g.settings.count_sub_level.value());
    g.only_made = only_made;
}

RunOutcome BuildExercise(Generator& g) {
    // The pictures take the most time: the second core starts on them now.
    PicturesOf(g.env).PrepareAll();

    g.SLDirs.clear();
    g.made.clear();
    g.placed = {};
    g.sums.clear();
    // The folder is empty: from here on the run knows every entry in it.
    struct OnlyMade {
        Generator& g;
        explicit OnlyMade(Generator& generator) : g(generator) { g.only_made = true; }
        ~OnlyMade() { g.only_made = false; }
        OnlyMade(const OnlyMade&) = delete;
        OnlyMade& operator=(const OnlyMade&) = delete;
    } only_made(g);
    g.ui.AddLog(msg::BuildingTree(g.Quill));
    MakeRunTree(g);
    if (Stopped(g)) return RunOutcome::Stopped;
    g.ui.AddLog(msg::FoldersFound(g.SLDirs.size()));
    if (g.SLDirs.empty()) {
        g.ui.ShowMessage(msg::kNoFolderList);
        return RunOutcome::Stopped;
    }

    LogFileNamesToUse(g);
    g.ui.AddLog(msg::kSavingFiles);
    g.SLTextBegin.clear();
    g.SLAnswer.clear();
    const ChainCounts chains = HidePhrases(g, Caller::OneClick);
    if (Stopped(g)) return RunOutcome::Stopped;
    g.ui.AddLog(msg::PhrasesHidden(chains.phrases, chains.written));
    if (chains.failed > 0) g.ui.AddLog(msg::FilesFailed(chains.failed));
    g.files_failed = chains.failed;
    SaveTaskProgram(g.Quill, g.SLTextBegin, g.env, TaskAnswerKey(g));
    const std::string task_program = WithDelim(g.Quill) + TaskProgramName(g.env.target);
    if (FileMade(g, task_program)) g.made.insert(LowerCase(task_program));
    else ++g.files_failed;

    g.settings.count_blank.Set(10 * chains.written);
    const DecoyCounts decoys = WriteDecoys(g, Caller::OneClick);
    g.files_failed += decoys.failed;
    if (Stopped(g)) return RunOutcome::Stopped;
    return RunOutcome::Finished;
}

RunOutcome RunOneClick(Generator& g, const std::string& dir1, CodeLine code_line) {
    g.files_failed = 0;
    const std::string typed = Trim(dir1);
    if (typed.empty()) {
        g.ui.AddLog(msg::kNoFolderGiven);
        return RunOutcome::Stopped;
    }
    // Refused as typed (however it is spelt, IsForbiddenFolder compares it as
    // a path), so that the teacher sees the name typed.
    if (IsForbiddenFolder(typed)) {
        g.ui.AddLog(msg::ForbiddenFolder(WithDelim(typed)));
        return RunOutcome::Stopped;
    }
    // Every path the run plants and records is absolute, so that the
    // exercise reads the same from any working folder.
    g.Quill = WithDelim(CanonicalPath(typed));
    if (!TreeSizeAllowed(g)) return RunOutcome::Stopped;
    if (const long long fragments = FragmentCount(g.settings.phrases); fragments > kMostFragments) {
        const std::string why = msg::TooManyFragments(fragments, kMostFragments);
        g.ui.AddLog(why);
        g.ui.ShowMessage(why);
        return RunOutcome::Stopped;
    }
    if (FolderHasEntries(g.Quill) && !ReplaceOldExercise(g)) {
        g.ui.AddLog(msg::NotEmptyFolder(g.Quill));
        g.ui.ShowMessage(msg::kNotEmptyNotice);
        return RunOutcome::Stopped;
    }
    if (!FolderExists(g.Quill)) {
        g.ui.AddLog(msg::PathMissing(g.Quill));
        if (g.ui.AskBox(msg::AskCreateMissing(g.Quill), msg::kCaptionAttention, kBoxYesNo | kBoxIconInformation) !=
            kIdYes)
            return RunOutcome::Stopped;
        g.ui.AddLog(msg::Creating(g.Quill));
        if (!CreateFolder(g.Quill)) {
            g.ui.AddLog(msg::CreateFolderFailed(g.Quill));
            return RunOutcome::Stopped;
        }
    }
    g.ui.AddLog(msg::kStarting);
    g.env.target = g.settings.target;  // the writers make the programs for it
    // The record first, unfinished: a run that stops or fails on the way
    // still leaves an exercise that can be repaired or replaced.
    try {
        WriteRecord(StartRecord(g), g.Quill);
    } catch (const FileError& e) {
        g.ui.AddLog(msg::RecordNotStarted(e.what()));
        ++g.files_failed;
        return RunOutcome::Stopped;
    }
    if (BuildExercise(g) != RunOutcome::Finished) return RunOutcome::Stopped;

    // Whole, the record lets a later run replace this exercise, and check and repair it.
    if (g.files_failed > 0) {
        g.ui.AddLog(msg::RunIncomplete(g.Quill));
    } else {
        try {
            WriteRecord(MakeRecord(g), g.Quill);
        } catch (const FileError& e) {
            g.ui.AddLog(e.what());
            ++g.files_failed;
        }
    }

    const std::string code = msg::VariantCode(g.variant_code);
    g.ui.AddLog(msg::kDone);
    if (code_line == CodeLine::AfterDone) g.ui.AddLog(code);
    g.ui.AddLog(msg::OpeningFolder(g.Quill));
    if (code_line == CodeLine::Last) g.ui.AddLog(code);
    if (FolderExists(g.Quill)) g.ui.OpenFolder(g.Quill);
    return RunOutcome::Finished;
}

}  // namespace quill
