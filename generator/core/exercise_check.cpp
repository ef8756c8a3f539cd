#include "exercise_check.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/replay.h"
#include "writers/sink.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace quill {

namespace {

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A record path as a teacher reads it: with the system's delimiter.
std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kDelim);
    return path;
}

bool IsTopLevel(const std::string& path) { return path.find('/') == std::string::npos; }

bool Listed(const ExerciseRecord& record, const WalkItem& item) {
    const RecordEntry* e = record.Find(item.path);
    if (!e) return false;
    return e->folder ? item.kind == WalkItem::Kind::Folder : item.kind == WalkItem::Kind::File;
}

// True when `path` lies inside one of `folders` (record paths).
bool InsideAny(const std::string& path, const std::set<std::string>& folders) {
    for (std::string parent = ParentOf(path); !parent.empty(); parent = ParentOf(parent))
        if (folders.count(parent)) return true;
    return false;
}

}  // namespace

std::optional<int> ReplaceSurvey(const std::string& folder, const ExerciseRecord& record) {
    int added = 0;
    for (const WalkItem& item : WalkFolder(folder)) {
        if (IsTopLevel(item.path)) {
            if (item.path == kRecordName && item.kind == WalkItem::Kind::File) continue;
            if (!Listed(record, item)) return std::nullopt;
        } else if (!Listed(record, item) && item.kind != WalkItem::Kind::Folder) {
            ++added;
        }
    }
    return added;
}

bool DeleteExercise(const std::string& folder, const ExerciseRecord& record) {
    for (const WalkItem& item : WalkFolder(folder)) {
        if (!IsTopLevel(item.path) || !Listed(record, item)) continue;
        const std::string path = JoinRelative(folder, item.path);
        if (item.kind == WalkItem::Kind::Folder)
            DeleteDirectory(path);
        else
            RemoveFile(path);
    }
    RemoveFile(WithDelim(folder) + kRecordName);
    return !FolderHasEntries(folder);
}

bool CheckReport::Clean() const { return Count() == 0; }

size_t CheckReport::Count() const {
    return missing.size() + changed.size() + moved.size() + added.size() + missing_folders.size() +
           added_folders.size();
}

CheckReport CheckExercise(const std::string& folder, const ExerciseRecord& record) {
    CheckReport report;
    std::map<std::string, WalkItem::Kind> found;
    for (const WalkItem& item : WalkFolder(folder))
        if (item.path != kRecordName) found.emplace(item.path, item.kind);

    std::vector<const RecordEntry*> gone;
    for (const RecordEntry& e : record.entries) {
        const auto it = found.find(e.path);
        const bool present = it != found.end() && it->second == (e.folder ? WalkItem::Kind::Folder : WalkItem::Kind::File);
        if (e.folder) {
            if (!present) report.missing_folders.push_back(e.path);
            continue;
        }
        if (!present) {
            gone.push_back(&e);
            continue;
        }
        std::uint64_t size = 0;
        const std::optional<std::uint32_t> crc = FileCrc32(JoinRelative(folder, e.path), size);
        if (!crc || size != e.size || *crc != e.crc) report.changed.push_back(e.path);
    }

    // What the record does not list: candidates for the files gone.
    struct Extra {
        std::string path;
        bool file;
        bool used = false;
        std::optional<std::uint32_t> crc;
        std::uint64_t size = 0;
    };
    std::vector<Extra> extras;
    for (const auto& [path, kind] : found) {
        const RecordEntry* e = record.Find(path);
        const bool listed = e && (e->folder ? kind == WalkItem::Kind::Folder : kind == WalkItem::Kind::File);
        if (listed) continue;
        if (kind == WalkItem::Kind::Folder)
            report.added_folders.push_back(path);
        else
            extras.push_back({path, kind == WalkItem::Kind::File, false, std::nullopt, 0});
    }
    std::set<std::uint64_t> gone_sizes;
    for (const RecordEntry* e : gone) gone_sizes.insert(e->size);
    for (Extra& x : extras) {
        if (!x.file) continue;
        const std::optional<std::uint64_t> size = FileSize(JoinRelative(folder, x.path));
        if (!size) continue;
        x.size = *size;
        if (gone_sizes.count(x.size)) x.crc = FileCrc32(JoinRelative(folder, x.path), x.size);
    }
    // Files of the same bytes are common (decoys): a match in the same folder
    // (renamed) goes first, then one of the same name (moved), then any.
    std::map<const RecordEntry*, Extra*> matched;
    const auto match_pass = [&](const std::function<bool(const RecordEntry&, const Extra&)>& fits) {
        for (const RecordEntry* e : gone) {
            if (matched.count(e)) continue;
            for (Extra& x : extras)
                if (!x.used && x.crc && x.size == e->size && *x.crc == e->crc && fits(*e, x)) {
                    x.used = true;
                    matched[e] = &x;
                    break;
                }
        }
    };
    match_pass([](const RecordEntry& e, const Extra& x) { return ParentOf(e.path) == ParentOf(x.path); });
    match_pass([](const RecordEntry& e, const Extra& x) { return FileNameOf(e.path) == FileNameOf(x.path); });
    match_pass([](const RecordEntry&, const Extra&) { return true; });
    for (const RecordEntry* e : gone) {
        const auto it = matched.find(e);
        if (it == matched.end())
            report.missing.push_back(e->path);
        else
            report.moved.push_back({e->path, it->second->path});
    }
    for (const Extra& x : extras)
        if (!x.used) report.added.push_back(x.path);
    return report;
}

Lines ReportLines(const CheckReport& r) {
    Lines lines;
    for (const std::string& p : r.missing_folders) lines.push_back(msg::MissingFolder(Native(p)));
    for (const std::string& p : r.missing) lines.push_back(msg::MissingFile(Native(p)));
    for (const std::string& p : r.changed) lines.push_back(msg::ChangedFile(Native(p)));
    for (const CheckReport::Moved& m : r.moved)
        lines.push_back(ParentOf(m.from) == ParentOf(m.to) ? msg::RenamedFile(Native(m.from), Native(m.to))
                                                           : msg::MovedFile(Native(m.from), Native(m.to)));
    for (const std::string& p : r.added_folders) lines.push_back(msg::AddedFolder(Native(p)));
    for (const std::string& p : r.added) lines.push_back(msg::AddedFile(Native(p)));
    lines.push_back(r.Clean() ? std::string(msg::kAllInPlace) : msg::ChangeCount(r.Count()));
    return lines;
}

std::string AsideFolderFor(const std::string& folder) {
    std::string base = CanonicalPath(folder);
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    for (int n = 1;; ++n) {
        const std::string name = msg::AsideFolderName(base, n);
        if (!EntryExists(name)) return name;
    }
}

Lines RepairExercise(const std::string& folder, const ExerciseRecord& record, const CheckReport& report,
                     const Lines& phrases) {
    Lines log;
    if (report.Clean()) return log;
    const std::string here = CanonicalPath(folder), made_for = CanonicalPath(record.folder);
    if (!IsSameOrInside(here, made_for) || !IsSameOrInside(made_for, here))
        throw RecordError(msg::ExerciseElsewhere(record.folder, WithDelim(folder)));

    // The bytes to write again come from the run replayed, checked whole
    // before anything is touched.
    std::set<std::string> wanted(report.missing.begin(), report.missing.end());
    wanted.insert(report.changed.begin(), report.changed.end());
    ReplayResult replay;
    if (!wanted.empty()) {
        replay = ReplayExercise(record, phrases, wanted);
        if (!ReplayMatches(record, replay))
            throw RecordError(std::string(msg::kReplayDiffers));
    }

    // Folders and moved files first (a pupil's renamed folder holds the
    // files to move back), then what pupils added goes beside the exercise,
    // the topmost entry of each added branch moved whole; then once more
    // what that freed the way for.
    std::set<std::string> folders_left(report.missing_folders.begin(), report.missing_folders.end());
    std::vector<CheckReport::Moved> moves_left = report.moved;
    const auto put_back = [&] {
        for (auto it = folders_left.begin(); it != folders_left.end();) {  // sorted: parents first
            if (CreateFolder(JoinRelative(folder, *it))) {
                log.push_back(msg::FolderMade(Native(*it)));
                it = folders_left.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = moves_left.begin(); it != moves_left.end();) {
            if (MoveEntry(JoinRelative(folder, it->to), JoinRelative(folder, it->from))) {
                log.push_back(msg::PutBack(Native(it->to), Native(it->from)));
                it = moves_left.erase(it);
            } else {
                ++it;
            }
        }
    };
    put_back();
    const std::set<std::string> added_folders(report.added_folders.begin(), report.added_folders.end());
    Lines to_move;
    for (const std::string& p : report.added_folders)
        if (!InsideAny(p, added_folders)) to_move.push_back(p);
    for (const std::string& p : report.added)
        if (!InsideAny(p, added_folders)) to_move.push_back(p);
    if (!to_move.empty()) {
        const std::string aside = AsideFolderFor(folder);
        for (const std::string& p : to_move) {
            const std::string target = JoinRelative(aside, p);
            CreateFolders(FromPath(ToPath(target).parent_path()));
            if (MoveEntry(JoinRelative(folder, p), target))
                log.push_back(msg::SetAside(Native(p), target));
            else
                log.push_back(msg::NotSetAside(Native(p)));
        }
    }
    put_back();
    for (const std::string& p : folders_left) log.push_back(msg::FolderNotMade(Native(p)));
    for (const CheckReport::Moved& m : moves_left) log.push_back(msg::NotPutBack(Native(m.to)));
    for (const std::string& p : wanted) {
        const std::string path = JoinRelative(folder, p);
        const std::string& bytes = replay.bytes.at(p);
        WriteWholeFile(path, bytes);
#ifndef _WIN32
        // Programs of a Linux exercise are written executable.
        if (record.target == "linux" && bytes.rfind("\x7f" "ELF", 0) == 0) {
            using std::filesystem::perms;
            std::error_code ec;
            std::filesystem::permissions(ToPath(path),
                                         perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec,
                                         ec);
        }
#endif
        log.push_back(msg::FileRestored(Native(p)));
    }
    return log;
}

int CheckAndRepair(RunUi& ui, const std::string& folder_typed, const Lines& phrases, RepairMode mode) {
    const std::string folder = Trim(folder_typed);
    std::optional<ExerciseRecord> record;
    try {
        record = ReadRecord(folder);
    } catch (const RecordError& e) {
        ui.AddLog(msg::RecordDamaged(WithDelim(folder) + kRecordName, e.what()));
        return 2;
    }
    if (!record) {
        ui.AddLog(msg::NoRecord(WithDelim(folder)));
        return 2;
    }
    ui.AddLog(msg::CheckHeading(record->code, WithDelim(folder)));
    const CheckReport report = CheckExercise(folder, *record);
    for (const std::string& line : ReportLines(report)) ui.AddLog(line);
    if (report.Clean()) return 0;
    if (mode == RepairMode::ReportOnly) return 1;
    if (mode == RepairMode::AskFirst &&
        ui.AskBox(msg::kAskRepair, msg::kCaptionAttention, kBoxYesNo | kBoxIconQuestion) != kIdYes)
        return 1;
    ui.AddLog(msg::kRepairing);
    try {
        for (const std::string& line : RepairExercise(folder, *record, report, phrases)) ui.AddLog(line);
    } catch (const RecordError& e) {
        ui.AddLog(e.what());
        return 2;
    }
    const CheckReport after = CheckExercise(folder, *record);
    if (after.Clean()) {
        ui.AddLog(msg::kRepaired);
        return 0;
    }
    ui.AddLog(msg::kLeft);
    for (const std::string& line : ReportLines(after)) ui.AddLog(line);
    return 1;
}

}  // namespace quill
