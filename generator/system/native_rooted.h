// A folder held open, and every path below it reached through real folders
// only: the calls that check, repair and replace an exercise make, so that
// nothing they create, move, read or delete can land outside it, whatever a
// pupil turned into a link meanwhile. One source file per system
// (native_rooted_posix.cpp: descriptors and the *at calls, each component
// opened without following a link; native_rooted_windows.cpp: every
// component checked to be a folder and no reparse point before it is used).
//
// Paths below a Folder are relative std::filesystem paths of plain
// components. Every call returns 0 or an errno value: ENOENT when nothing is
// there, ELOOP when a link (or junction, or mount point) stands where a
// folder of the path should be, ENOTDIR when a file does, EEXIST when a
// target is taken, and kNotRegular / kTooLarge for a read that is refused.
#pragma once

#include "system/native_files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::native {

// A read refused because the entry is not a regular file (a folder, pipe,
// device, socket or link), or is larger than asked for.
inline constexpr int kNotRegular = -1;
inline constexpr int kTooLarge = -2;

// What is at a path, its own kind (a link is never followed).
struct EntryInfo {
    EntryKind kind = EntryKind::Other;
    std::uint64_t size = 0;   // files only
    bool executable = false;  // POSIX: every execute bit is set
};

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at the absolute `path` (its last component is not
    // followed: a link there is refused with ELOOP).
    static int Open(const std::filesystem::path& path, Folder& folder);
    // Opens the sub-folder `relative`.
    int OpenSub(const std::filesystem::path& relative, Folder& folder) const;
    bool IsOpen() const;

    int Info(const std::filesystem::path& relative, EntryInfo& info) const;
    // The entries of the sub-folder `relative` (empty: the folder itself); a
    // folder on another device (a mount point) is listed as Other.
    int List(const std::filesystem::path& relative, std::vector<FolderEntry>& entries) const;
    // Reads a regular file in pieces handed to `take`; refused (kTooLarge)
    // before reading when it holds more than `most` bytes. Never waits on a
    // pipe or device.
    int Read(const std::filesystem::path& relative, std::uint64_t most,
             const std::function<void(const char*, std::size_t)>& take) const;
    int MakeFolder(const std::filesystem::path& relative) const;
    // Writes a file. `replace` false: a new file, EEXIST when anything is
    // there. `replace` true: the bytes go to a new file beside it, renamed
    // over a file or link at `relative` (the link itself, never its target).
    // `executable` gives it the mode of a program (POSIX).
    int Write(const std::filesystem::path& relative, std::string_view bytes, bool replace, bool executable) const;
    // Moves the entry (a link as a link) to `to_relative` under `to`, which
    // must be free (EEXIST).
    int Move(const std::filesystem::path& relative, const Folder& to, const std::filesystem::path& to_relative) const;
    // Removes one file, link or empty folder.
    int Remove(const std::filesystem::path& relative) const;
    // Removes a folder with everything in it, links as links, never entering
    // one or a mount point; ENOTEMPTY (or the first error) when something stays.
    int RemoveTree(const std::filesystem::path& relative) const;
    // Gives a regular file the mode of a program (POSIX; elsewhere nothing).
    int MakeExecutable(const std::filesystem::path& relative) const;
    // Gives an entry the hidden attribute (Windows; elsewhere nothing).
    int Hide(const std::filesystem::path& relative) const;

private:
#ifdef _WIN32
    std::wstring root_;  // the folder's full path, no trailing delimiter
#else
    int fd_ = -1;
    std::uint64_t device_ = 0;  // of the folder: a folder on another is a mount point
#endif
};

// Reads the regular file at `path` (a final link followed unless `no_follow`)
// as Folder::Read does: never waits on a pipe or device, refuses more than
// `most` bytes before reading.
int ReadRegularFile(const std::filesystem::path& path, std::uint64_t most, bool no_follow,
                    const std::function<void(const char*, std::size_t)>& take);

}  // namespace quill::native
