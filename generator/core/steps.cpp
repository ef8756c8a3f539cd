#include "steps.h"

#include "core/answer_key.h"
#include "core/chains.h"
#include "core/decoys.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/task_text.h"
#include "core/tree.h"
#include "writers/picture.h"
#include "writers/program_file.h"

namespace quill {

namespace {

// The folder list in the log, one line per folder, the whole trimmed.
void LogFolders(Generator& g) {
    std::string text;
    for (size_t i = 0; i < g.SLDirs.size(); ++i) text += (i ? "\r\n" : "") + g.SLDirs[i];
    g.ui.AddLog(Trim(text));
    g.ui.AddLog(msg::FoldersFound(g.SLDirs.size()));
}

}  // namespace

bool DoDirs(Generator& g) {
    if (!CheckPaths(g) || !TreeSizeAllowed(g)) return false;
    g.SLDirs.clear();
    g.made.clear();
    if (FolderExists(g.Quill)) {
        if (g.ui.AskBox(msg::AskDeleteWithContents(g.Quill), msg::kCaptionAttentionBang,
                        kBoxYesNo | kBoxIconQuestion) != kIdYes)
            return false;
        g.ui.AddLog(msg::Deleting(g.Quill));
        DeleteDirectory(g.Quill);
    }
    g.ui.AddLog(msg::Creating(g.Quill));
    if (!CreateFolder(g.Quill)) {
        g.ui.AddLog(msg::CreateFolderFailed(g.Quill));
        return false;
    }
    const int width = g.settings.count_sub_dir.value();
    const int depth = g.settings.count_sub_level.value();
    g.ui.AddLog(msg::BuildingTree(g.Quill));
    MakeTree(g, g.Quill, width, width, depth);
    LogFolders(g);
    return !g.SLDirs.empty();
}

bool ReadDir(Generator& g) {
    if (!CheckPaths(g)) return false;
    g.SLDirs.clear();
    g.made.clear();
    if (FolderExists(g.Quill)) {
        g.ui.AddLog(msg::ReadingTree(g.Quill));
        ReadTree(g, g.Quill);
    } else {
        g.ui.AddLog(msg::NoSuchFolder(g.Quill));
    }
    LogFolders(g);
    return !g.SLDirs.empty();
}

void DoFiles(Generator& g) {
    if (g.SLDirs.empty()) {
        g.ui.ShowMessage(msg::kNoFolderList);
        return;
    }
    g.env.target = g.settings.target;  // the writers make the programs for it
    PicturesOf(g.env).PrepareAll();
    LogFileNamesToUse(g);
    g.SLTextBegin.clear();
    g.SLAnswer.clear();
    const ChainCounts chains = HidePhrases(g, Caller::StepPage);
    g.ui.AddLog(msg::PhrasesHidden(chains.phrases, chains.written));
    if (chains.failed > 0) g.ui.AddLog(msg::FilesFailed(chains.failed));
    if (g.ui.StopRequested()) return;
    SaveTaskText(g.Quill, g.SLTextBegin);
    SaveTaskProgram(g.Quill, g.SLTextBegin, g.env, TaskAnswerKey(g));
    SaveAnswers(g.Quill, g.SLAnswer);
    g.settings.count_blank.Set(3 * chains.written);
}

void DoBlank(Generator& g) {
    g.env.target = g.settings.target;
    if (!g.SLDirs.empty()) LogFileNamesToUse(g);
    WriteDecoys(g, Caller::StepPage);
}

}  // namespace quill
