// Where a planned file lands on disk for the system the exercise is made for.
//
// The chain pass and the decoys plan every file as for Windows ("…/new.exe"):
// the same names, numbers and renaming, so that one variant code (seed)
// draws the same tree, names, chains and fragments for both targets. For
// Linux a program leaves off its ".exe" ("…/new"); where that path is taken
// by something a Windows program would not meet (a folder "new", another
// file), it gets the first free number from 100 up ("…/new100"), which
// draws no random number.
#pragma once

#include "core/generator.h"

#include <functional>
#include <string>

namespace quill {

// True when the path planned as `plan` is taken, as PathTaken would find it
// for the Windows exercise of the same variant code: for Linux a program
// counts by its plan (g.made) or the path it was placed at, and a path taken
// by another plan's program does not count.
bool PlannedFileExists(const Generator& g, const std::string& plan);

// The path on disk of the file planned as `plan`, for g.settings.target:
// `plan` itself for Windows; for Linux without ".exe" when a program, and
// numbered when an entry is at that path (EntryExists) or `reserved` says it is given to a file
// not yet written. Remembers the answer for PlannedFileExists.
std::string PlaceFile(Generator& g, const std::string& plan,
                      const std::function<bool(const std::string&)>& reserved);

}  // namespace quill
