// The file-system calls that differ between operating systems, one source
// file per system (native_files_posix.cpp, native_files_windows.cpp). The
// Windows side uses no std::filesystem operation: any one of them links in
// the C++ library's streams and locales, a quarter of a megabyte. Only
// core/files.cpp and writers/sink.cpp call these; everything else goes
// through core/files.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace quill::native {

// True when an entry of any kind is at `path`: file, folder, link, or a link
// whose target is missing. A final link is never followed.
bool EntryExists(const std::filesystem::path& path);

// True when `path` names something that exists, following links (a link
// whose target is missing does not count).
bool Exists(const std::filesystem::path& path);

// True when `path` names a folder, following links.
bool IsFolder(const std::filesystem::path& path);

// The size of the file at `path` (links followed); false when it cannot be read.
bool FileSize(const std::filesystem::path& path, std::uint64_t& size);

// Creates the folder `path`; true only when this call made it.
bool CreateFolder(const std::filesystem::path& path);

// True when the folder `path` can be listed and holds any entry.
bool HasEntries(const std::filesystem::path& path);

// Removes the file (or empty folder) `path` if it is there; errors are ignored.
void Remove(const std::filesystem::path& path);

// Opens a new file for writing in binary mode. Fails when any entry is
// already at `path`, a link included (which is never followed), so a write
// can never land outside the folder it names. Returns null and sets `error`
// (an errno value: EEXIST when taken) when it cannot.
std::FILE* OpenNewFile(const std::filesystem::path& path, int& error);

// Moves or renames the entry `from` (a file, folder or link) to `to`, which
// must be free: false when anything is at `to` or the move fails.
bool Move(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to`, replacing a file or link at `to` (the link itself,
// not its target). False and `error` (an errno value) when it cannot.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, int& error);

// Deletes the folder `path` with everything in it. Never leaves the tree: a
// symbolic link, junction or mount point inside it (or `path` itself being
// one) is removed as a link or left in place, never entered. True when
// nothing is left at `path`.
bool DeleteTree(const std::filesystem::path& path);

// Names of the sub-folders of `path` in listing order, leaving out hidden
// ones (a leading dot on POSIX, the hidden or system attribute on Windows)
// and folders reached through a link. Empty when it cannot be listed.
std::vector<std::filesystem::path> ListPlainSubfolders(const std::filesystem::path& path);

// What an entry of a folder is, its own kind (a link is never followed).
enum class EntryKind {
    File,    // a regular file
    Folder,  // a real folder: not a link, junction or mount point
    Other,   // a link, junction, device and the like
};
struct FolderEntry {
    std::filesystem::path name;
    EntryKind kind;
};

// Every entry of the folder `path` (hidden ones included, "." and ".." left
// out) in listing order. Empty when it cannot be listed.
std::vector<FolderEntry> ListEntries(const std::filesystem::path& path);

// Gives the file at `path` the hidden attribute (Windows); elsewhere a
// leading dot hides a file and this does nothing. False when it failed.
bool SetHidden(const std::filesystem::path& path);

// The absolute form of `path` with ".", "..", repeated and mixed delimiters
// resolved; the part that exists is resolved as the system sees it (links on
// POSIX; short 8.3 names on Windows). No trailing delimiter except on a root.
std::filesystem::path FullPath(const std::filesystem::path& path);

// The user's home folders: where the system says it is, and (POSIX) $HOME
// when that differs. Empty when nothing is known.
std::vector<std::filesystem::path> HomeFolders();

#ifdef _WIN32
// The errno value closest to a Windows error code (EIO for the rest).
int ErrnoOf(unsigned long windows_error);
#endif

}  // namespace quill::native
