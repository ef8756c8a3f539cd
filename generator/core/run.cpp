#include "run.h"

#include "core/chains.h"
#include "core/decoys.h"
#include "base/errors.h"
#include "core/exercise_check.h"
#include "core/record.h"
#include "base/files.h"
#include "core/tree.h"
#include "writers/picture.h"
#include "writers/program_file.h"

#include <optional>

namespace quill {

namespace {

// Logs the stop when the user asked for one; the run then ends.
bool Stopped(Generator& g) {
    if (!g.ui.StopRequested()) return false;
    g.ui.AddLog("Остановлено.");
    return true;
}

}  // namespace

namespace {

// The question before an exercise is replaced. True after a Yes and a
// complete deletion; false (logged) otherwise, and then nothing is made.
bool ReplaceExercise(Generator& g) {
    std::optional<ExerciseRecord> record;
    try {
        record = ReadRecord(g.Quill);
    } catch (const RecordError&) {
        return false;  // a damaged record is no record: refused as any full folder
    }
    if (!record) return false;
    const std::optional<int> pupil_files = ReplaceSurvey(g.Quill, *record);
    if (!pupil_files) return false;
    std::string question = Format("В каталоге уже есть тренажёр (код варианта %d). Удалить его и создать новый?",
                                  {std::to_string(record->code)});
    if (*pupil_files > 0) question += Format("\r\nФайлов, добавленных учениками: %d", {std::to_string(*pupil_files)});
    if (g.ui.AskReplace(question) != kIdYes) return false;
    g.ui.AddLog(Format("Удаляем прежний тренажёр (код варианта %d)", {std::to_string(record->code)}));
    if (!DeleteExercise(g.Quill, *record)) {
        g.ui.AddLog(Format("Ошибка удаления в %s", {g.Quill}));
        return false;
    }
    return true;
}

}  // namespace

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
    g.Quill = WithDelim(Trim(dir1));
    if (IsForbiddenFolder(g.Quill)) {
        g.ui.AddLog(Format("Недопустимый каталог: %s", {g.Quill}));
        return RunOutcome::Stopped;
    }
    if (!TreeSizeAllowed(g)) return RunOutcome::Stopped;
    if (FolderHasEntries(g.Quill) && !ReplaceExercise(g)) {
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
    if (BuildExercise(g) != RunOutcome::Finished) return RunOutcome::Stopped;

    // The record lets a later run replace this exercise, and check and repair it.
    try {
        WriteRecord(MakeRecord(g), g.Quill);
    } catch (const FileError&) {
        g.ui.AddLog(Format("ОШИБКА создания: %s", {WithDelim(g.Quill) + kRecordName}));
        ++g.files_failed;
    }

    const std::string code = Format("Код варианта: %d", {std::to_string(g.variant_code)});
    g.ui.AddLog("ГОТОВО!");
    if (code_line == CodeLine::AfterDone) g.ui.AddLog(code);
    g.ui.AddLog(Format("Открываем окно с каталогом: %s", {g.Quill}));
    if (code_line == CodeLine::Last) g.ui.AddLog(code);
    if (FolderExists(g.Quill)) g.ui.OpenFolder(g.Quill);
    return RunOutcome::Finished;
}

}  // namespace quill
