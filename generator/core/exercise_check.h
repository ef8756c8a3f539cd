// An exercise compared with what its variant code makes: what pupils
// changed, in lines a teacher reads, and the check as a teacher runs it,
// followed by the repair (core/exercise_repair.h) when asked for.
//
// Contents:
//   CheckReport, CheckExercise    the exercise on disk against what is expected of it
//   ReportLines                   the report as a teacher reads it
//   RepairMode, CheckAndRepair    the check as the window and the command line run it
#pragma once

#include "base/rooted_folder.h"
#include "base/ui.h"
#include "core/record.h"

#include <optional>
#include <string>
#include <vector>

namespace quill {

// What pupils changed. Paths are record paths ("/" between components).
struct CheckReport {
    struct Moved {
        std::string from;  // where it should be
        std::string to;    // where the same thing is now
    };
    struct InTheWay {
        std::string path;    // an expected entry's path
        bool folder_wanted;  // a folder should be there (else a file)
        WalkItem::Kind found;
    };
    std::vector<std::string> missing;          // files gone
    std::vector<std::string> changed;          // files whose bytes differ
    std::vector<Moved> moved;                  // files renamed (same folder) or moved
    std::vector<std::string> added;            // files and links the record does not list
    std::vector<std::string> missing_folders;  // folders gone (every one, the nested too)
    std::vector<std::string> added_folders;    // folders the record does not list
    std::vector<Moved> moved_folders;          // a whole folder renamed or moved
    std::vector<InTheWay> in_the_way;          // something else where an entry should be
    std::vector<std::string> not_executable;   // programs that lost their execute bits

    bool Clean() const;
    // Changes counted one per line of the report (ReportLines).
    size_t Count() const;
};

// Compares the exercise open as `root` with the `expected` entries (sorted
// by path): every file is read for its checksum; a missing file is "moved"
// when an unlisted file has its size and checksum, and a missing folder when
// an unlisted folder holds all it should. With `files_known` false only the
// folders are compared (the files of a run that did not finish, without its
// phrases). With `programs_executable` a program (an ELF file) must have its
// execute bits.
CheckReport CheckExercise(const RootedFolder& root, const std::vector<RecordEntry>& expected,
                          bool files_known = true, bool programs_executable = false);

// The report in plain lines for a teacher: one line per change ("Нет файла:
// …", "Изменён файл: …", "Переименован файл: … → …", "Перемещена папка: … →
// …", "Добавлен файл: …", …), a folder gone or added with all in it as one
// line, paths relative to the exercise with the native delimiter. No summary.
Lines ChangeLines(const CheckReport& report);
// ChangeLines and the summary ("Изменений: N", or that all is in place).
Lines ReportLines(const CheckReport& report);

// What CheckAndRepair does after its report.
enum class RepairMode {
    ReportOnly,  // only the report
    Repair,      // repairs what changed
    AskFirst,    // asks the user (Yes/No) before repairing
};

// The check of the exercise in `folder` as a teacher runs it: the report in
// the log (a first line with the code and folder, then its lines), then per
// `mode` the repair and its lines. The record is held against its code's
// tree always, and against the whole replayed run when `phrases` are those
// of the exercise; without them the log says the files were compared with
// the record alone. An exercise that lies elsewhere than its record says is
// a change (its files name the other folder); one whose run did not finish
// too. Returns 0 when nothing changed or all was repaired, 1 when changes
// are found (or left), 2 when there is no readable record, it does not
// match its code, or the repair was refused (the log says why).
int CheckAndRepair(RunUi& ui, const std::string& folder, const Lines& phrases, RepairMode mode);

}  // namespace quill
