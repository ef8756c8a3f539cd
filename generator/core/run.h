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

// Builds a whole exercise in the folder `dir1` (as typed: it is trimmed,
// made absolute and gets a trailing delimiter): checks the folder, creates it after a Yes,
// builds the tree, hides the phrases, writes the task program and the
// decoys, reporting every step through g.ui. Writer errors (FileError) pass
// on; what was written stays. When g.ui.StopRequested() turns true the run
// ends after the file or folder in hand, logs "Остановлено." and returns
// Stopped. g.files_failed counts the files it could not write. Refused
// before anything is made: a forbidden folder (IsForbiddenFolder), a tree
// that could grow too large (TreeSizeAllowed) and more fragments than
// kMostFragments.
// A folder that is not empty but holds an exercise its record describes
// is offered for replacing (ReplaceOldExercise); otherwise it is refused as
// any folder that is not empty. The folder is made absolute and canonical
// (CanonicalPath) before anything is planted or recorded; an empty one is
// refused. The run writes its record before it makes anything, unfinished
// (StartRecord), and whole (MakeRecord) once it has written every file; it
// logs its variant code (g.variant_code) where `code_line` says.
RunOutcome RunOneClick(Generator& g, const std::string& dir1, CodeLine code_line = CodeLine::AfterDone);

// The part of the run that makes the exercise in the existing, empty folder
// g.Quill: the tree, the chains, the task program and the decoys, asking
// g.files and writing through g.env. Returns Stopped when the user stopped
// it or the tree has no folders. Logs nothing after the decoys.
RunOutcome BuildExercise(Generator& g);

// The run's tree in g.Quill, as BuildExercise makes it (g.SLDirs): the same
// draws, asking g.files, so that a replay gets the same folders.
void MakeRunTree(Generator& g);

}  // namespace quill
