// Last lesson's exercise replaced by the next one in the same folder: the
// survey that decides whether Quill may, the question, and the deletion,
// every step through the exercise folder held open (base/rooted_folder.h).
#pragma once

#include "base/rooted_folder.h"
#include "core/generator.h"
#include "core/record.h"

#include <optional>
#include <string>
#include <vector>

namespace quill {

// What replacing the exercise deletes and keeps.
struct ReplacePlan {
    std::vector<std::string> remove_files;   // listed, with the size and checksum recorded
    std::vector<std::string> keep_files;     // listed, changed since: set beside the exercise
    std::vector<std::string> pupil_entries;  // the topmost entries inside the run's folders it does not list
    std::vector<std::string> folders;        // listed, deepest first
    int pupil_files = 0;                     // files and links among the pupils' entries
};

// The plan for the exercise open as `root`, whose record (held against its
// code's tree) is `record`. Nothing, and `refusal` says why in one line that
// names the entry and the next step, when anything at the top is not what
// the record lists there (the record itself excepted): where a teacher's own
// files would be.
std::optional<ReplacePlan> PlanReplace(const RootedFolder& root, const std::string& folder,
                                       const ExerciseRecord& record, std::string& refusal);

// Carries the plan out: changed files go to the pupils' folder beside the
// exercise, the pupils' entries, the listed files and folders are deleted
// (links as links), the record last. Goes on past an entry that cannot be
// deleted and logs it with the system's reason; then the record stays, still
// describing what remains, so that the replace can be done again. True when
// the folder is empty afterwards.
bool CarryOutReplace(RunUi& ui, const RootedFolder& root, const std::string& folder, const ReplacePlan& plan);

// The run's question before it replaces the exercise in g.Quill: reads and
// believes the record (its code's tree, and its files' paths when the run's
// phrases are the exercise's), plans, asks (RunUi::AskReplace) and deletes. True after a Yes and a complete deletion; false otherwise, having
// logged why (nothing is deleted unless the answer was Yes).
bool ReplaceOldExercise(Generator& g);

}  // namespace quill
