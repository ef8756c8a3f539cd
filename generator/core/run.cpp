#include "run.h"

#include "core/chains.h"
#include "core/decoys.h"
#include "core/files.h"
#include "core/tree.h"
#include "writers/picture.h"
#include "writers/program_file.h"

namespace quill {

namespace {

// Logs the stop when the user asked for one; the run then ends.
bool Stopped(Generator& g) {
    if (!g.ui.StopRequested()) return false;
    g.ui.AddLog("Остановлено.");
    return true;
}

}  // namespace

RunOutcome RunOneClick(Generator& g, const std::string& dir1) {
    g.files_failed = 0;
    g.Quill = WithDelim(Trim(dir1));
    if (IsForbiddenFolder(g.Quill)) {
        g.ui.AddLog(Format("Недопустимый каталог: %s", {g.Quill}));
        return RunOutcome::Stopped;
    }
    if (!TreeSizeAllowed(g)) return RunOutcome::Stopped;
    if (FolderHasEntries(g.Quill)) {
        g.ui.AddLog(Format("Не пустой каталог: %s", {g.Quill}));
        g.ui.ShowMessage("В этом каталоге уже есть какие-то данные... Выберите или создайте пустой каталог.");
        return RunOutcome::Stopped;
    }
    if (!FolderExists(g.Quill)) {
        g.ui.AddLog(Format("Путь %s не существует.", {g.Quill}));
        const std::string question = Format("Путь %s не существует.", {g.Quill}) + "\r\nПопытаться создать?";
        if (g.ui.AskBox(question, "Внимание", kBoxYesNo | kBoxIconInformation) != kIdYes) return RunOutcome::Stopped;
        g.ui.AddLog(Format("Создаём %s", {g.Quill}));
        if (!CreateFolder(g.Quill)) {
            g.ui.AddLog(Format("Ошибка создания %s", {g.Quill}));
            return RunOutcome::Stopped;
        }
    }
    g.ui.AddLog("Начинаем работу... Потребуется некоторое время...");
    g.env.target = g.settings.target;  // the writers make the programs for it
    // The pictures take the most time: the second core starts on them now.
    PicturesOf(g.env).PrepareAll();

    g.SLDirs.clear();
    g.made.clear();
    const int width = g.settings.count_sub_dir.value();
    const int depth = g.settings.count_sub_level.value();
    g.ui.AddLog(Format("Создаем дерево в %s", {g.Quill}));
    MakeTree(g, g.Quill, width, width, depth);
    if (Stopped(g)) return RunOutcome::Stopped;
    g.ui.AddLog(Format("Получили путей: %d", {std::to_string(g.SLDirs.size())}));
    if (g.SLDirs.empty()) {
        g.ui.ShowMessage("Нет списка путей!");
        return RunOutcome::Stopped;
    }

    LogFileNamesToUse(g);
    g.ui.AddLog("Сохраняем файлы ");
    g.SLTextBegin.clear();
    g.SLAnswer.clear();
    const ChainCounts chains = HidePhrases(g, Caller::OneClick);
    if (Stopped(g)) return RunOutcome::Stopped;
    g.ui.AddLog(Format("Спрятано фраз: %d, создано файлов: %d",
                       {std::to_string(chains.phrases), std::to_string(chains.written)}));
    if (chains.failed > 0) g.ui.AddLog(Format("Ошибок создания файла: %d", {std::to_string(chains.failed)}));
    g.files_failed = chains.failed;
    SaveTaskProgram(g.Quill, g.SLTextBegin, g.env);
    if (!Exists(WithDelim(g.Quill) + TaskProgramName(g.env.target))) ++g.files_failed;

    g.settings.count_blank.Set(10 * chains.written);
    const DecoyCounts decoys = WriteDecoys(g, Caller::OneClick);
    g.files_failed += decoys.failed;
    if (Stopped(g)) return RunOutcome::Stopped;

    g.ui.AddLog("ГОТОВО!");
    g.ui.AddLog(Format("Открываем окно с каталогом: %s", {g.Quill}));
    if (FolderExists(g.Quill)) g.ui.OpenFolder(g.Quill);
    return RunOutcome::Finished;
}

}  // namespace quill
