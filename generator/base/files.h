// The file system as the generator sees it: UTF-8 paths in, plain answers
// out. Paths are the generator's own texts (native delimiter); they become
// std::filesystem paths only here, read as UTF-8 on every platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// A std::filesystem path from UTF-8 text (a plain std::string would be read in
// the ANSI code page on Windows).
std::filesystem::path ToPath(std::string_view utf8);

// UTF-8 text of a std::filesystem path.
std::string FromPath(const std::filesystem::path& path);

// True when something (file or folder) exists at the path.
bool Exists(std::string_view path);

// True when an entry of any kind is at the path: file, folder, link, or a
// link whose target is missing (a final link is not followed). A path where
// this is true is taken for the renaming rule.
bool EntryExists(std::string_view path);

// True when a folder exists at the path.
bool FolderExists(std::string_view path);

// Creates one folder whose parent must exist. True only when this call made
// it: false when it already existed or could not be made.
bool CreateFolder(std::string_view path);

// Creates the folder `path` and any of its parents that are missing. True
// when a folder is there afterwards.
bool CreateFolders(std::string_view path);

// The size of the file at `path`, or nothing when it is not a readable file.
std::optional<std::uint64_t> FileSize(std::string_view path);

// The run's emptiness test: true as soon as the folder lists one entry,
// hidden and system entries included; a folder that cannot be listed
// (missing, unreadable) counts as empty.
bool FolderHasEntries(std::string_view path);

// Names of the sub-folders of `path`, in the order the file system lists
// them; hidden ones (a leading dot elsewhere, the hidden or system attribute
// on Windows) and folders reached through a link are left out, so that
// nothing written into the tree can leave it. Empty when the folder cannot
// be listed.
std::vector<std::string> ListVisibleSubfolders(std::string_view path);

// Deletes a folder with everything in it, for good. A link, junction or
// mount point inside it is removed as a link (or left), never followed.
// True when the folder is gone.
bool DeleteDirectory(std::string_view path);

// The canonical absolute form of a path, UTF-8 with the native delimiter:
// relative to the current folder when relative; ".", "..", repeated and
// mixed delimiters resolved; the existing part as the system names it
// (links resolved on POSIX, long names on Windows); no trailing delimiter
// except on a root.
std::string CanonicalPath(std::string_view path);

// True when canonical path `inner` is `outer` or lies inside it, comparing
// whole components (without regard to letter case on Windows).
bool IsSameOrInside(std::string_view inner, std::string_view outer);

// The user's home folders, canonical (usually one).
std::vector<std::string> HomeFolders();

// One entry found by WalkFolder.
struct WalkItem {
    std::string path;  // relative to the walked folder, "/" between components
    enum class Kind { File, Folder, Other } kind;  // Other: a link, junction, device…
};

// Every entry under `folder`, hidden ones included, parents before their
// contents; a folder reached through a link, junction or mount point is
// listed as Other and never entered.
std::vector<WalkItem> WalkFolder(std::string_view folder);

// `relative` ("/" between components, as WalkItem::path) under `folder`, with
// the native delimiter.
std::string JoinRelative(std::string_view folder, std::string_view relative);

// Gives a file the hidden attribute on Windows (elsewhere a leading dot
// hides it). False when that failed.
bool HideFile(std::string_view path);

// Renames a file or folder to a path where nothing is yet (a link is moved
// as a link). False when `to` is taken or the system refused.
bool MoveEntry(std::string_view from, std::string_view to);

// Removes one file if it exists; errors are ignored.
void RemoveFile(std::string_view path);

// Reads a whole regular file (a final link followed), never waiting on a
// pipe or device, and refusing one of more than `most` bytes before reading
// it. Throws FileError naming the file and the reason when it cannot be read
// ("это каталог" for a folder).
inline constexpr std::uint64_t kAnySize = ~std::uint64_t(0);
std::string ReadFile(std::string_view path, std::uint64_t most = kAnySize);

}  // namespace quill
