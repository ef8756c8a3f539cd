// The exercise's folder tree: building it, reading it back, and checking the
// folder that the step pages work on.
#pragma once

#include "core/generator.h"

#include <string>
#include <string_view>

namespace quill {

// The most folders a tree of `width` and `depth` can have: width on the
// first level, at most width below each folder after that.
long long MostFolders(int width, int depth);

// Trees that could have more folders than this are refused before anything
// is built. 20,000 admits every width up to depth 4 (10 × 4: 11,110) and the
// default width with one more level (7 × 5: 19,607); a tree that size takes
// about a second to make, and a pupil still finds a way through 10 folders
// a level. Beyond it a run could go on for hours (10 × 10: 11 billion).
inline constexpr long long kMostFolders = 20000;

// Checks the settings' width and depth against kMostFolders. When the tree
// could be larger, logs why, shows the same as a message and returns false.
bool TreeSizeAllowed(Generator& g);

// Creates up to `count` sub-folders of `path`, named from the settings'
// folder names ("." and ".." left out of the list), and below each a random
// sub-tree of at most `width` sub-folders per folder, down to `depth`
// levels. Every folder made is appended to g.SLDirs, depth first. Folders
// that cannot be made are left out with their sub-trees; nothing is logged.
// A name that is not a plain name (IsPlainName) counts as one that cannot
// be made. Makes no further folder once g.ui.StopRequested().
void MakeTree(Generator& g, const std::string& path, int count, int width, int depth);

// Appends every visible sub-folder of `path`, at any depth, to g.SLDirs,
// depth first, in the order the file system lists them. Folders reached
// through a link are left out (ListVisibleSubfolders), so every folder of
// the list lies inside `path`.
void ReadTree(Generator& g, const std::string& path);

// Checks the step pages' parent folder and folder name; sets g.StartDir and
// g.Quill. Returns false after logging why when the parent is missing, the
// name is empty, not a plain name, or the folder is a forbidden one
// (IsForbiddenFolder).
bool CheckPaths(Generator& g);

// True when `folder` must never be filled or deleted. Its canonical form
// (CanonicalPath) is compared, as a path, with the system folders of this
// platform: refused are a system folder itself, a drive root, the user's
// home folder, and any folder that contains one of these.
bool IsForbiddenFolder(std::string_view folder);

}  // namespace quill
