// Decoys: files of the chain files' kinds that hold no fragment, scattered
// over the tree so that a chain can be followed only by reading its paths.
#pragma once

#include "core/chains.h"
#include "core/generator.h"

namespace quill {

struct DecoyCounts {
    int written = 0;
    int failed = 0;
};

// Writes g.settings.count_blank decoys of the kinds txt, bmp, png, jpg, docx,
// htm and exe into random folders of g.SLDirs (never the last one), never
// over an existing file. Logs as `caller` has it and ends with the summary
// line. With an empty folder list shows "Нет списка путей!" and writes
// nothing. Writer errors (FileError) pass on. Ends early, between two files
// and without the summary line, when g.ui.StopRequested().
DecoyCounts WriteDecoys(Generator& g, Caller caller);

}  // namespace quill
