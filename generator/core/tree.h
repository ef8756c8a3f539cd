// The exercise's folder tree: building it, reading it back, and checking the
// folder that the step pages work on.
#pragma once

#include "core/generator.h"

#include <string>
#include <string_view>

namespace quill {

// Creates up to `count` sub-folders of `path`, named from the settings'
// folder names, and below each a random sub-tree of at most `width`
// sub-folders per folder, down to `depth` levels. Every folder made is
// appended to g.SLDirs, depth first. Folders that cannot be made are left
// out with their sub-trees; nothing is logged. A name that is not a plain
// name (IsPlainName) counts as one that cannot be made. Makes no further
// folder once g.ui.StopRequested().
void MakeTree(Generator& g, const std::string& path, int count, int width, int depth);

// Appends every visible sub-folder of `path`, at any depth, to g.SLDirs,
// depth first, in the order the file system lists them.
void ReadTree(Generator& g, const std::string& path);

// Checks the step pages' parent folder and folder name; sets g.StartDir and
// g.Quill. Returns false after logging why when the parent is missing, the
// name is empty, not a plain name, or the folder is a forbidden one.
bool CheckPaths(Generator& g);

// True when `quill` (with its trailing delimiter) is a folder the run must
// never fill: a system folder or a drive root of this platform.
bool IsForbiddenRunFolder(std::string_view quill);

}  // namespace quill
