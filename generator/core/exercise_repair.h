// The repair after a check: the exercise put back as its variant code made
// it, every step through the exercise folder held open (base/rooted_folder.h),
// so that nothing is made or moved through a link a pupil put in the way.
#pragma once

#include "base/rooted_folder.h"
#include "core/exercise_check.h"
#include "core/replay.h"

#include <string>

namespace quill {

// Puts the exercise open as `root` (in `folder`, canonical) back as `report`
// found it should be: what stands where an entry should be and what pupils
// added go into the pupils' folder beside it (PupilsFolder, never deleted),
// moved folders and files go back, missing folders are made, missing and
// changed files are written again with the bytes of `replay` (which holds
// those files), and, with `linux_programs`, programs get their execute bits.
// Goes on past a step that fails; returns a log line for every step made or
// failed (with the system's reason). Nothing is done inside a folder that
// could not be made or put back.
Lines RepairExercise(const RootedFolder& root, const std::string& folder, const CheckReport& report,
                     const ReplayResult* replay, bool linux_programs);

}  // namespace quill
