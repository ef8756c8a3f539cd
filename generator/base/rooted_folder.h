// A folder held open, whose insides are reached through real folders only:
// what check, repair and replace use on an exercise and on the pupils'
// folder beside it, so that nothing they read, make, move or delete can
// leave them through a link, junction or mount point a pupil put in the way.
// (system/native_rooted.h does the work on each system.)
//
// Paths below the folder are relative, "/" between plain components, as in
// an exercise's record. Every call returns 0 or an error code for
// ReasonOf: an errno value, or kNotRegular / kTooLarge for a refused read.
//
// Contents:
//   RootedFolder           open, look, list, read, make, write, move, remove
//   ReasonOf               an error code as a user reads it
#pragma once

#include "base/files.h"
#include "system/native_rooted.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

using native::kNotRegular;
using native::kTooLarge;

class RootedFolder {
public:
    // What is at a path, its own kind (a link is never followed).
    using Info = native::EntryInfo;

    // Opens the folder at `path` (UTF-8, absolute); a link there is refused.
    static int Open(std::string_view path, RootedFolder& folder);
    int OpenSub(std::string_view relative, RootedFolder& folder) const;
    bool IsOpen() const { return folder_.IsOpen(); }

    int Look(std::string_view relative, Info& info) const;
    // Every entry below the folder, hidden ones included, parents before
    // their contents; a link, junction or mount point is listed as Other and
    // never entered. What cannot be listed is left out.
    std::vector<WalkItem> Walk() const;
    // Reads a regular file in pieces; refused before reading when it holds
    // more than `most` bytes, and never waits on a pipe or device.
    int Read(std::string_view relative, std::uint64_t most,
             const std::function<void(const char*, std::size_t)>& take) const;
    int ReadWhole(std::string_view relative, std::uint64_t most, std::string& bytes) const;
    int MakeFolder(std::string_view relative) const;
    // A new file (EEXIST when anything is there), or with `replace` one that
    // replaces a file or link (never what a link names). `executable` gives
    // it a program's mode where files have one.
    int Write(std::string_view relative, std::string_view bytes, bool replace, bool executable = false) const;
    // Moves an entry (a link as a link) to a free place under `to`.
    int Move(std::string_view relative, const RootedFolder& to, std::string_view to_relative) const;
    // One file, link or empty folder.
    int Remove(std::string_view relative) const;
    // A folder with everything in it; links go as links.
    int RemoveTree(std::string_view relative) const;
    int MakeExecutable(std::string_view relative) const;
    int Hide(std::string_view relative) const;

private:
    native::Folder folder_;
};

// The reason a call failed, in Russian: the system's reason for an errno
// value, and what kNotRegular and kTooLarge mean.
std::string ReasonOf(int code);

}  // namespace quill
