#include "cli.h"

#include "console_text.h"
#include "console_ui.h"
#include "options.h"

#include "core/answer_key.h"
#include "core/build_config.h"
#include "base/errors.h"
#include "core/exercise_check.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/generator.h"
#include "core/input_text.h"
#include "core/run.h"
#include "core/settings_file.h"
#include "core/task_text.h"
#include "writers/dispatch.h"
#include "writers/program_file.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace quill {

namespace {

void Print(std::FILE* f, const std::string& text) { WriteText(f, text); }


// Reads the input files with `read`: true when they could be read, else
// false after the one line that names the file and the reason.
bool InputsRead(const CliOptions& options, std::FILE* err, const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const SettingsFileError& e) {
        Print(err, msg::CliError(msg::Shown(options.settings_file) + ": " + e.what()) + "\n");
    } catch (const FileError& e) {
        Print(err, msg::CliError(e.what()) + "\n");
    }
    return false;
}

int WriteOneFile(const CliOptions& options, std::FILE* err) {
    ConsoleUi ui(err, err, nullptr, false, false);
    std::unique_ptr<Generator> g = options.seed ? std::make_unique<Generator>(ui, *options.seed)
                                                : std::make_unique<Generator>(ui);
    if (options.code_page) g->env.code_page = *options.code_page;
    const std::string extension = LowerCase(ExtensionOf(options.path));
    if (!FindWriter(extension)) {
        Print(err, msg::NoWriterFor(extension, options.path) + "\n");
        return 1;
    }
    // The writers make new files only: a file (or link) of that name is
    // replaced by removing it first; a folder stays and the write fails.
    if (EntryExists(options.path) && !FolderExists(options.path)) RemoveFile(options.path);
    SaveFragmentFile({options.fragment, options.path, options.next, options.index}, g->env);
    if (!Exists(options.path)) {
        Print(err, msg::FileNotWritten(options.path) + "\n");
        return 1;
    }
    return 0;
}

int RunExercise(const CliOptions& options, std::FILE* out, std::FILE* err, std::FILE* in, bool in_is_terminal) {
    if (!options.answers_dir.empty() &&
        IsSameOrInside(CanonicalPath(options.answers_dir), CanonicalPath(Trim(options.folder)))) {
        Print(err, msg::AnswersInsideExercise(options.answers_dir) + "\n");
        return 2;
    }
    ConsoleUi ui(out, err, in, in_is_terminal, options.yes, options.replace);
    auto g = std::make_unique<Generator>(ui);
    if (options.code_page) g->env.code_page = *options.code_page;
    // The input files are read before the log starts: one that cannot be read
    // ends the command with one line naming it.
    std::string settings_encoding, phrases_encoding;
    const bool read = InputsRead(options, err, [&] {
        if (!options.settings_file.empty())
            settings_encoding = LoadSettingsFile(options.settings_file, g->settings, g->env.code_page);
        // Phrases named on the command line win over those of a settings file.
        if (!options.phrases_file.empty()) {
            InputText phrases = ReadInputTextFile(options.phrases_file, g->env.code_page);
            g->settings.phrases = SplitLines(phrases.text);
            phrases_encoding = phrases.encoding;
        }
    });
    if (!read) return 2;
    // The target named on the command line wins over that of a settings file.
    if (options.target) g->settings.target = *options.target;
    if (options.answer_check) g->settings.answer_check = true;
    if (g->settings.target == Target::Linux && !CarriesLinuxViewers()) {
        Print(err, msg::CliError(msg::NoLinuxTarget(options.target.has_value())) + "\n");
        return 2;
    }

    // The variant code: --seed, else the settings file's Seed, else the one
    // the generator drew.
    if (options.seed)
        g->SetVariantCode(*options.seed);
    else if (g->settings.seed)
        g->SetVariantCode(*g->settings.seed);

    ui.Begin();
    // A line for a file read in another encoding than UTF-8.
    if (!options.settings_file.empty() && settings_encoding != "UTF-8")
        ui.AddLog(msg::SettingsEncoding(settings_encoding, options.settings_file));
    if (!options.phrases_file.empty() && phrases_encoding != "UTF-8")
        ui.AddLog(msg::PhrasesEncoding(phrases_encoding, options.phrases_file));
    const RunOutcome outcome = RunOneClick(*g, options.folder, CodeLine::Last);
    ui.End();
    if (outcome != RunOutcome::Finished || g->files_failed > 0) return 1;
    if (!options.answers_dir.empty()) {
        CreateFolders(options.answers_dir);
        SaveTaskText(options.answers_dir, g->SLTextBegin);
        SaveAnswers(options.answers_dir, g->SLAnswer);
        SaveAnswerSheetFile(WithDelim(options.answers_dir) + kAnswerSheetName, g->variant_code, g->Quill,
                            g->settings.phrases, g->SLTextBegin, TodayText(), g->settings.answer_check);
    }
    return 0;
}

// The phrases of a check: from --phrases, else a settings file, else the
// defaults. Throws as reading them does.
Lines PhrasesFor(const CliOptions& options, unsigned code_page) {
    Settings settings;
    if (!options.settings_file.empty()) LoadSettingsFile(options.settings_file, settings, code_page);
    if (!options.phrases_file.empty()) settings.phrases = SplitLines(ReadInputTextFile(options.phrases_file, code_page).text);
    return settings.phrases;
}

int CheckFolder(const CliOptions& options, std::FILE* out, std::FILE* err) {
    // The phrases are read first (the defaults without a file): a file that
    // cannot be read ends the command.
    Lines phrases;
    if (!InputsRead(options, err, [&] { phrases = PhrasesFor(options, options.code_page.value_or(SystemCodePage())); }))
        return 2;
    ConsoleUi ui(out, err, nullptr, false, false);
    const int status =
        CheckAndRepair(ui, options.folder, phrases, options.repair ? RepairMode::Repair : RepairMode::ReportOnly);
    ui.End();
    return status;
}

}  // namespace

int CliMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, std::FILE* in,
            bool in_is_terminal) {
    std::string error;
    const std::optional<CliOptions> options = ParseCommandLine(args, error);
    if (!options) {
        Print(err, msg::CliError(error) + "\n" + std::string(msg::Usage()));
        return 2;
    }
    try {
        switch (options->command) {
            case CliOptions::Command::Help: Print(out, std::string(msg::Usage())); return 0;
            case CliOptions::Command::Version: Print(out, std::string("quillgen ") + kVersion + "\n"); return 0;
            case CliOptions::Command::WriteFile: return WriteOneFile(*options, err);
            case CliOptions::Command::Run: return RunExercise(*options, out, err, in, in_is_terminal);
            case CliOptions::Command::Check: return CheckFolder(*options, out, err);
        }
    } catch (const FileError& e) {
        // A file that could not be written ends the run; what was written stays.
        Print(out, "\n");
        Print(err, std::string(e.what()) + "\n");
        return 1;
    } catch (const std::bad_alloc&) {
        Print(out, "\n");
        Print(err, std::string(msg::kOutOfMemory) + "\n");
        return 1;
    } catch (const std::exception& e) {
        Print(out, "\n");
        Print(err, msg::InternalError(e.what()) + "\n");
        return 1;
    }
    return 1;
}

}  // namespace quill
