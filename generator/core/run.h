// The one-click run: from a folder name to a finished exercise.
#pragma once

#include "core/generator.h"

#include <string>

namespace quill {

enum class RunOutcome {
    Finished,  // logged "ГОТОВО!": the window starts its closing timer
    Stopped,   // stopped early; the log says why
};

// Where the run puts "Код варианта: N" in its log: right after "ГОТОВО!" (the
// window), or as the last line (the command line).
enum class CodeLine { AfterDone, Last };

// Builds a whole exercise in the folder `dir1` (as typed: it is trimmed and
// gets a trailing delimiter): checks the folder, creates it after a Yes,
// builds the tree, hides the phrases, writes the task program and the
// decoys, reporting every step through g.ui. Writer errors (FileError) pass
// on; what was written stays. When g.ui.StopRequested() turns true the run
// ends after the file or folder in hand, logs "Остановлено." and returns
// Stopped. g.files_failed counts the files it could not write. Refused
// before anything is made: a forbidden folder (IsForbiddenFolder) and a
// tree that could grow too large (TreeSizeAllowed).
// A folder that is not empty but holds an exercise its record describes
// (ReplaceSurvey), plus only what pupils added inside the run's folders,
// is offered for replacing: after a Yes (RunUi::AskReplace) it is deleted
// (DeleteExercise) and the run goes on; otherwise it is refused as any
// folder that is not empty. A finished run writes the record of what it
// made (WriteRecord) and logs its variant code (g.variant_code) where `code_line`
// says.
RunOutcome RunOneClick(Generator& g, const std::string& dir1, CodeLine code_line = CodeLine::AfterDone);

// The part of the run that makes the exercise in the existing, empty folder
// g.Quill: the tree, the chains, the task program and the decoys, asking
// g.files and writing through g.env. Returns Stopped when the user stopped
// it or the tree has no folders. Logs nothing after the decoys.
RunOutcome BuildExercise(Generator& g);

}  // namespace quill
