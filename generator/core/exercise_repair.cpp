#include "exercise_repair.h"

#include "base/messages.h"
#include "core/failures.h"
#include "core/pupils_folder.h"
#include "core/record_paths.h"

#include <algorithm>
#include <map>
#include <set>

namespace quill {

Lines RepairExercise(const RootedFolder& root, const std::string& folder, const CheckReport& report,
                     const ReplayResult* replay, bool linux_programs) {
    Lines log;
    Failures not_aside(msg::NotSetAside, msg::NotSetAsideIn), not_back(msg::NotPutBack, msg::NotPutBackIn),
        not_written(msg::FileNotRestored, msg::FilesNotRestoredIn),
        not_executable(msg::ExecutableNotRestored, msg::ExecutablesNotRestoredIn);
    PupilsFolder aside(folder);
    const auto set_aside = [&](const std::string& path) {
        std::string where;
        if (const int e = aside.Take(root, path, where)) {
            not_aside.Add(path, e);
            return false;
        }
        log.push_back(msg::SetAside(Native(path), where));
        return true;
    };

    // What stands where an entry should be goes first: a link there is never
    // made into, moved into or written through.
    std::set<std::string> failed;  // nothing is made at or inside these
    for (const CheckReport::InTheWay& w : report.in_the_way)
        if (!set_aside(w.path)) failed.insert(w.path);

    // Folders, parents first: a moved one goes back whole, a missing one is made.
    std::map<std::string, std::string> moved_from;  // where it should be → where it is
    for (const CheckReport::Moved& m : report.moved_folders) moved_from[m.from] = m.to;
    std::set<std::string> folders(report.missing_folders.begin(), report.missing_folders.end());
    for (const auto& [to, from] : moved_from) folders.insert(to);
    std::map<std::string, std::string> moved_back;  // where it was → where it is again
    for (const std::string& path : folders) {
        if (failed.count(path)) continue;
        if (UnderAny(path, failed)) {
            failed.insert(path);
            continue;
        }
        if (const auto it = moved_from.find(path); it != moved_from.end()) {
            if (const int e = root.Move(it->second, root, path)) {
                log.push_back(msg::FolderNotPutBack(Native(it->second), ReasonOf(e)));
                failed.insert(path);
            } else {
                log.push_back(msg::FolderPutBack(Native(it->second), Native(path)));
                moved_back[it->second] = path;
            }
        } else if (const int e = root.MakeFolder(path)) {
            log.push_back(msg::FolderNotMade(Native(path), ReasonOf(e)));
            failed.insert(path);
        } else {
            log.push_back(msg::FolderMade(Native(path)));
        }
    }

    for (const CheckReport::Moved& m : report.moved) {
        if (UnderAny(m.from, failed)) continue;
        if (const int e = root.Move(m.to, root, m.from))
            not_back.Add(m.to, e);
        else
            log.push_back(msg::PutBack(Native(m.to), Native(m.from)));
    }

    // What pupils added, the topmost entry of each branch moved whole; inside
    // a folder put back it went along.
    const auto now_at = [&](const std::string& path) {
        for (const auto& [was, is] : moved_back)
            if (IsUnder(path, was)) return is + path.substr(was.size());
        return path;
    };
    const std::set<std::string> added_folders(report.added_folders.begin(), report.added_folders.end());
    for (const std::string& p : report.added_folders)
        if (!UnderAny(p, added_folders)) set_aside(now_at(p));
    for (const std::string& p : report.added)
        if (!UnderAny(p, added_folders)) set_aside(now_at(p));

    std::set<std::string> to_write(report.missing.begin(), report.missing.end());
    to_write.insert(report.changed.begin(), report.changed.end());
    for (const std::string& p : to_write) {
        if (failed.count(p) || UnderAny(p, failed)) continue;
        const auto bytes = replay ? replay->bytes.find(p) : std::map<std::string, std::string>::const_iterator();
        if (!replay || bytes == replay->bytes.end()) {
            not_written.Add(p, kNotRegular);
            continue;
        }
        const bool program = linux_programs && bytes->second.rfind("\x7f" "ELF", 0) == 0;
        if (const int e = root.Write(p, bytes->second, true, program))
            not_written.Add(p, e);
        else
            log.push_back(msg::FileRestored(Native(p)));
    }

    for (const std::string& p : report.not_executable) {
        if (const int e = root.MakeExecutable(p))
            not_executable.Add(p, e);
        else
            log.push_back(msg::ExecutableRestored(Native(p)));
    }
    for (Failures* failures : {&not_aside, &not_back, &not_written, &not_executable}) failures->SayInto(log);
    return log;
}

}  // namespace quill
