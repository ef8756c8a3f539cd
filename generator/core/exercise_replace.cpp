#include "exercise_replace.h"

#include "base/messages.h"
#include "core/build_config.h"
#include "core/failures.h"
#include "core/pupils_folder.h"
#include "core/record_paths.h"
#include "core/replay.h"

#include <algorithm>
#include <set>

namespace quill {

std::optional<ReplacePlan> PlanReplace(const RootedFolder& root, const std::string& folder,
                                       const ExerciseRecord& record, std::string& refusal) {
    ReplacePlan plan;
    std::set<std::string> pupils;  // entries of pupils, whole
    for (const WalkItem& item : root.Walk()) {
        const bool top = item.path.find('/') == std::string::npos;
        if (top && item.path == kRecordName && item.kind == WalkItem::Kind::File) continue;
        const RecordEntry* e = record.Find(item.path);
        const bool listed = e && (e->folder ? item.kind == WalkItem::Kind::Folder : item.kind == WalkItem::Kind::File);
        if (!listed && top) {
            refusal = msg::ForeignAtTop(item.path, folder);
            return std::nullopt;
        }
        if (!listed) {
            if (item.kind != WalkItem::Kind::Folder) ++plan.pupil_files;
            if (!UnderAny(item.path, pupils)) plan.pupil_entries.push_back(item.path);
            pupils.insert(item.path);
            continue;
        }
        if (e->folder) {
            plan.folders.push_back(item.path);
            continue;
        }
        // Only a file with the bytes the run wrote is the run's to delete.
        DiskSum sum;
        if (SumOf(root, item.path, sum) == 0 && sum.size == e->size && sum.crc == e->crc)
            plan.remove_files.push_back(item.path);
        else
            plan.keep_files.push_back(item.path);
    }
    std::sort(plan.folders.begin(), plan.folders.end(), std::greater<>());  // children before parents
    return plan;
}

bool CarryOutReplace(RunUi& ui, const RootedFolder& root, const std::string& folder, const ReplacePlan& plan) {
    Failures kept(msg::NotSetAside, msg::NotSetAsideIn), deleted(msg::NotDeleted, msg::NotDeletedIn);
    PupilsFolder aside(folder);
    for (const std::string& p : plan.keep_files) {
        std::string where;
        if (const int e = aside.Take(root, p, where))
            kept.Add(p, e);
        else
            ui.AddLog(msg::KeptAside(Native(p), where));
    }
    for (const std::string& p : plan.pupil_entries)
        if (const int e = root.RemoveTree(p)) deleted.Add(p, e);
    for (const std::string& p : plan.remove_files)
        if (const int e = root.Remove(p)) deleted.Add(p, e);
    bool whole = !kept.Any() && !deleted.Any();
    for (const std::string& p : plan.folders) {
        // A folder left full by an entry that could not go is said with that entry.
        if (kept.At(p) || deleted.At(p)) continue;
        if (const int e = root.Remove(p)) deleted.Add(p, e);
    }
    whole = whole && !deleted.Any();
    if (whole)
        if (const int e = root.Remove(kRecordName)) deleted.Add(kRecordName, e);
    Lines lines;
    kept.SayInto(lines);
    deleted.SayInto(lines);
    for (const std::string& line : lines) ui.AddLog(line);
    if (kept.Any() || deleted.Any()) {
        ui.AddLog(msg::ReplaceIncomplete(WithDelim(folder)));
        return false;
    }
    return true;
}

bool ReplaceOldExercise(Generator& g) {
    const std::string folder = g.Quill;
    RootedFolder root;
    if (RootedFolder::Open(folder, root) != 0) return false;
    const std::string path = WithDelim(folder) + kRecordName;
    std::optional<ExerciseRecord> record;
    try {
        record = ReadRecord(root);
        if (!record) return false;
        if (!MakesSameExercises(record->version, kVersion)) {
            g.ui.AddLog(msg::OtherVersion(record->version, kVersion));
            g.ui.AddLog(msg::OtherVersionRefused(record->version));
            return false;
        }
        // The tree, drawn from the code alone, is what replace deletes in:
        // every file it deletes lies inside it, but for the task program.
        TrustTree(*record);
        // With the exercise's phrases the files it lists are held against the
        // replayed run too (their paths: another build may draw a picture
        // otherwise, and its bytes are checked file by file below).
        if (record->finished && PhrasesCrc32(g.settings.phrases) == record->phrases_crc)
            TrustFiles(*record, ReplayExercise(*record, g.settings.phrases, {}));
    } catch (const RecordError& e) {
        g.ui.AddLog(record ? msg::RecordNotBelieved(path, e.what()) : msg::RecordDamaged(path, e.what()));
        return false;
    }
    std::string refusal;
    const std::optional<ReplacePlan> plan = PlanReplace(root, folder, *record, refusal);
    if (!plan) {
        g.ui.AddLog(refusal);
        return false;
    }
    if (g.ui.AskReplace(msg::AskReplace(record->code, plan->pupil_files, static_cast<int>(plan->keep_files.size()))) !=
        kIdYes)
        return false;
    g.ui.AddLog(msg::DeletingOldExercise(record->code));
    return CarryOutReplace(g.ui, root, folder, *plan);
}

}  // namespace quill
