// The one-click run: from a folder name to a finished exercise.
#pragma once

#include "core/generator.h"

#include <string>

namespace quill {

enum class RunOutcome {
    Finished,  // logged "ГОТОВО!": the window starts its closing timer
    Stopped,   // stopped early; the log says why
};

// Builds a whole exercise in the folder `dir1` (as typed: it is trimmed and
// gets a trailing delimiter): checks the folder, creates it after a Yes,
// builds the tree, hides the phrases, writes the task program and the
// decoys, reporting every step through g.ui. Writer errors (FileError) pass
// on; what was written stays. When g.ui.StopRequested() turns true the run
// ends after the file or folder in hand, logs "Остановлено." and returns
// Stopped. g.files_failed counts the files it could not write. Refused
// before anything is made: a forbidden folder (IsForbiddenFolder) and a
// tree that could grow too large (TreeSizeAllowed).
RunOutcome RunOneClick(Generator& g, const std::string& dir1);

}  // namespace quill
