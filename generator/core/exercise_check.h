// An exercise compared with its record: what pupils changed, the survey and
// deletion before a run replaces it, and the repair that puts it back as its
// variant code made it.
#pragma once

#include "core/record.h"
#include "base/ui.h"

#include <optional>
#include <string>
#include <vector>

namespace quill {

// Before a run replaces the exercise in `folder`: nothing when anything at
// its top level is not what the record lists there (where a teacher's own
// files would be; the record itself excepted), else the number of files
// (and links) that pupils added inside the run's folders.
std::optional<int> ReplaceSurvey(const std::string& folder, const ExerciseRecord& record);

// Deletes the exercise in `folder`: every top-level folder and file the
// record lists, with everything in those folders (links removed, never
// followed), and the record. Call only after ReplaceSurvey accepted the
// folder. True when the folder is empty afterwards.
bool DeleteExercise(const std::string& folder, const ExerciseRecord& record);

// What pupils changed. Paths are record paths ("/" between components).
struct CheckReport {
    struct Moved {
        std::string from;  // where the record has it
        std::string to;    // where a file of the same size and checksum is now
    };
    std::vector<std::string> missing;          // files gone
    std::vector<std::string> changed;          // files whose bytes differ
    std::vector<Moved> moved;                  // renamed (same folder) or moved
    std::vector<std::string> added;            // files and links the record does not list
    std::vector<std::string> missing_folders;  // folders gone
    std::vector<std::string> added_folders;    // folders the record does not list

    bool Clean() const;
    // Changes counted one per line of the report.
    size_t Count() const;
};

// Compares the exercise in `folder` with its record: every file is read for
// its checksum; a missing file is "moved" when an unlisted file has its size
// and checksum.
CheckReport CheckExercise(const std::string& folder, const ExerciseRecord& record);

// The report in plain lines for a teacher: one line per change ("Нет файла:
// …", "Изменён файл: …", "Переименован файл: … → …", "Перемещён файл: … →
// …", "Добавлен файл: …", "Нет папки: …", "Добавлена папка: …"), paths
// relative to the exercise with the native delimiter, then a summary.
Lines ReportLines(const CheckReport& report);

// The folder next to the exercise where a repair puts what pupils added:
// "<name> (добавлено учениками)", numbered when taken.
std::string AsideFolderFor(const std::string& folder);

// Puts the exercise in `folder` back as its record says: what pupils added is
// moved into AsideFolderFor(folder) (never deleted), missing folders are made,
// moved files go back, missing and changed files are written again with the
// bytes of the replayed run (ReplayExercise with `phrases`). Returns the log
// lines. Throws RecordError before anything is touched when the exercise lies
// elsewhere than the record's folder (its texts would name wrong paths) or
// the replay does not give the run's files (other phrases or another build),
// and FileError when a file cannot be written.
Lines RepairExercise(const std::string& folder, const ExerciseRecord& record, const CheckReport& report,
                     const Lines& phrases);

// What CheckAndRepair does after its report.
enum class RepairMode {
    ReportOnly,  // only the report
    Repair,      // repairs what changed
    AskFirst,    // asks the user (Yes/No) before repairing
};

// The check of the exercise in `folder` as a teacher runs it: the report in
// the log (a first line with the code and folder, ReportLines), then per
// `mode` the repair with `phrases`, its lines and the result. Returns 0 when
// nothing changed or all was repaired, 1 when changes are found (or left),
// 2 when there is no readable record or the repair was refused (the log
// says why).
int CheckAndRepair(RunUi& ui, const std::string& folder, const Lines& phrases, RepairMode mode);

}  // namespace quill
