#include "exercise_check.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/build_config.h"
#include "core/exercise_repair.h"
#include "core/record_paths.h"
#include "core/replay.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace quill {

namespace {

bool Wanted(const RecordEntry& e, WalkItem::Kind kind) {
    return e.folder ? kind == WalkItem::Kind::Folder : kind == WalkItem::Kind::File;
}

// What the comparison found on disk that is not where it should be.
struct Extra {
    std::string path;
    WalkItem::Kind kind;
    bool used = false;  // taken for a moved file or folder
    std::optional<DiskSum> sum;
};

class Comparison {
public:
    Comparison(const RootedFolder& root, const std::vector<RecordEntry>& expected, bool files_known,
               bool programs_executable)
        : root_(root), expected_(expected), files_known_(files_known), programs_executable_(programs_executable) {}

    CheckReport Run() {
        for (const WalkItem& item : root_.Walk())
            if (item.path != kRecordName) found_.emplace(item.path, item.kind);
        LookAtExpected();
        CollectExtras();
        MatchFolders();
        MatchFiles();
        for (const std::string& p : gone_folders_) report_.missing_folders.push_back(p);
        for (const Extra& x : extras_) {
            if (x.used || in_the_way_.count(x.path) || UnderAny(x.path, in_the_way_)) continue;
            (x.kind == WalkItem::Kind::Folder ? report_.added_folders : report_.added).push_back(x.path);
        }
        return report_;
    }

private:
    void LookAtExpected() {
        for (const RecordEntry& e : expected_) {
            if (!e.folder && !files_known_) continue;
            const auto it = found_.find(e.path);
            if (it != found_.end() && !Wanted(e, it->second)) {
                report_.in_the_way.push_back({e.path, e.folder, it->second});
                in_the_way_.insert(e.path);
            }
            if (it == found_.end() || !Wanted(e, it->second)) {
                if (e.folder)
                    gone_folders_.insert(e.path);
                else
                    gone_.push_back(&e);
                continue;
            }
            if (e.folder) continue;
            DiskSum sum;
            if (SumOf(root_, e.path, sum) != 0 || sum.size != e.size || sum.crc != e.crc) {
                report_.changed.push_back(e.path);
            } else if (programs_executable_ && sum.elf) {
                RootedFolder::Info info;
                if (root_.Look(e.path, info) == 0 && !info.executable) report_.not_executable.push_back(e.path);
            }
        }
    }

    void CollectExtras() {
        std::map<std::string, const RecordEntry*> wanted;
        for (const RecordEntry& e : expected_) wanted.emplace(e.path, &e);
        for (const auto& [path, kind] : found_) {
            const auto w = wanted.find(path);
            if (w != wanted.end() && Wanted(*w->second, kind)) continue;
            if (!files_known_ && kind != WalkItem::Kind::Folder) continue;
            index_[path] = extras_.size();
            extras_.push_back({path, kind, false, std::nullopt});
        }
    }

    Extra* ExtraAt(const std::string& path) {
        const auto it = index_.find(path);
        return it == index_.end() ? nullptr : &extras_[it->second];
    }

    const DiskSum* SumOfExtra(Extra& x) {
        if (x.kind != WalkItem::Kind::File) return nullptr;
        if (!x.sum) {
            DiskSum sum;
            if (SumOf(root_, x.path, sum) != 0) return nullptr;
            x.sum = sum;
        }
        return &*x.sum;
    }

    // A folder gone whose whole contents are in a folder that was not there:
    // moved (or renamed) as one.
    void MatchFolders() {
        std::vector<std::string> tops;
        for (const std::string& m : gone_folders_)
            if (!gone_folders_.count(ParentOf(m))) tops.push_back(m);
        for (const std::string& m : tops) {
            std::vector<const RecordEntry*> inside;
            for (const RecordEntry& e : expected_)
                if (IsUnder(e.path, m) && (e.folder || files_known_)) inside.push_back(&e);
            if (inside.empty()) continue;
            // Candidates: folders that were not there, of the same name first,
            // then in the same folder, then any.
            std::vector<Extra*> candidates;
            for (Extra& x : extras_)
                if (!x.used && x.kind == WalkItem::Kind::Folder && !ExtraAt(ParentOf(x.path))) candidates.push_back(&x);
            std::stable_sort(candidates.begin(), candidates.end(), [&](const Extra* a, const Extra* b) {
                const auto rank = [&](const Extra* x) {
                    return NameOf(x->path) == NameOf(m) ? 0 : ParentOf(x->path) == ParentOf(m) ? 1 : 2;
                };
                return rank(a) < rank(b);
            });
            for (Extra* a : candidates) {
                if (!HoldsAll(*a, m, inside)) continue;
                a->used = true;
                for (const RecordEntry* e : inside) ExtraAt(a->path + e->path.substr(m.size()))->used = true;
                report_.moved_folders.push_back({m, a->path});
                for (auto it = gone_folders_.begin(); it != gone_folders_.end();)
                    it = *it == m || IsUnder(*it, m) ? gone_folders_.erase(it) : std::next(it);
                std::erase_if(gone_, [&](const RecordEntry* e) { return IsUnder(e->path, m); });
                break;
            }
        }
    }

    bool HoldsAll(Extra& a, const std::string& m, const std::vector<const RecordEntry*>& inside) {
        for (const RecordEntry* e : inside) {
            Extra* x = ExtraAt(a.path + e->path.substr(m.size()));
            if (!x || x->used || !Wanted(*e, x->kind)) return false;
            if (e->folder) continue;
            const DiskSum* sum = SumOfExtra(*x);
            if (!sum || sum->size != e->size || sum->crc != e->crc) return false;
        }
        return true;
    }

    // Files of the same bytes are common (decoys): a match in the same folder
    // (renamed) goes first, then one of the same name (moved), then any.
    void MatchFiles() {
        std::set<std::uint64_t> gone_sizes;
        for (const RecordEntry* e : gone_) gone_sizes.insert(e->size);
        std::map<const RecordEntry*, Extra*> matched;
        const auto pass = [&](const std::function<bool(const RecordEntry&, const Extra&)>& fits) {
            for (const RecordEntry* e : gone_) {
                if (matched.count(e)) continue;
                for (Extra& x : extras_) {
                    if (x.used || x.kind != WalkItem::Kind::File || in_the_way_.count(x.path) ||
                        UnderAny(x.path, in_the_way_))
                        continue;
                    RootedFolder::Info info;
                    if (!x.sum && (root_.Look(x.path, info) != 0 || !gone_sizes.count(info.size))) continue;
                    const DiskSum* sum = SumOfExtra(x);
                    if (sum && sum->size == e->size && sum->crc == e->crc && fits(*e, x)) {
                        x.used = true;
                        matched[e] = &x;
                        break;
                    }
                }
            }
        };
        pass([](const RecordEntry& e, const Extra& x) { return ParentOf(e.path) == ParentOf(x.path); });
        pass([](const RecordEntry& e, const Extra& x) { return NameOf(e.path) == NameOf(x.path); });
        pass([](const RecordEntry&, const Extra&) { return true; });
        for (const RecordEntry* e : gone_) {
            const auto it = matched.find(e);
            if (it == matched.end())
                report_.missing.push_back(e->path);
            else
                report_.moved.push_back({e->path, it->second->path});
        }
    }

    const RootedFolder& root_;
    const std::vector<RecordEntry>& expected_;
    bool files_known_, programs_executable_;
    std::map<std::string, WalkItem::Kind> found_;
    std::vector<const RecordEntry*> gone_;
    std::set<std::string> gone_folders_, in_the_way_;
    std::vector<Extra> extras_;
    std::map<std::string, size_t> index_;
    CheckReport report_;
};

msg::FoundKind FoundKindOf(WalkItem::Kind kind) {
    return kind == WalkItem::Kind::File     ? msg::FoundKind::File
           : kind == WalkItem::Kind::Folder ? msg::FoundKind::Folder
                                            : msg::FoundKind::LinkOrOther;
}

}  // namespace

bool CheckReport::Clean() const {
    return missing.empty() && changed.empty() && moved.empty() && added.empty() && missing_folders.empty() &&
           added_folders.empty() && moved_folders.empty() && in_the_way.empty() && not_executable.empty();
}

size_t CheckReport::Count() const { return ChangeLines(*this).size(); }

CheckReport CheckExercise(const RootedFolder& root, const std::vector<RecordEntry>& expected, bool files_known,
                          bool programs_executable) {
    return Comparison(root, expected, files_known, programs_executable).Run();
}

Lines ChangeLines(const CheckReport& r) {
    Lines lines;
    for (const CheckReport::Moved& m : r.moved_folders)
        lines.push_back(ParentOf(m.from) == ParentOf(m.to) ? msg::RenamedFolder(Native(m.from), Native(m.to))
                                                           : msg::MovedFolder(Native(m.from), Native(m.to)));
    std::set<std::string> shown_folders;  // a folder's line stands for all in it
    for (const CheckReport::InTheWay& w : r.in_the_way) {
        lines.push_back(msg::InTheWay(Native(w.path), w.folder_wanted, FoundKindOf(w.found)));
        if (w.folder_wanted) shown_folders.insert(w.path);
    }
    const std::set<std::string> gone(r.missing_folders.begin(), r.missing_folders.end());
    const auto files_inside = [](const std::vector<std::string>& files, const std::string& folder) {
        return std::count_if(files.begin(), files.end(), [&](const std::string& f) { return IsUnder(f, folder); });
    };
    for (const std::string& p : r.missing_folders) {
        if (shown_folders.count(p) || UnderAny(p, gone) || UnderAny(p, shown_folders)) continue;
        lines.push_back(msg::MissingFolder(Native(p), files_inside(r.missing, p)));
        shown_folders.insert(p);
    }
    std::set<std::string> in_the_way_files;
    for (const CheckReport::InTheWay& w : r.in_the_way)
        if (!w.folder_wanted) in_the_way_files.insert(w.path);
    for (const std::string& p : r.missing)
        if (!UnderAny(p, shown_folders) && !in_the_way_files.count(p)) lines.push_back(msg::MissingFile(Native(p)));
    for (const std::string& p : r.changed) lines.push_back(msg::ChangedFile(Native(p)));
    for (const CheckReport::Moved& m : r.moved)
        lines.push_back(ParentOf(m.from) == ParentOf(m.to) ? msg::RenamedFile(Native(m.from), Native(m.to))
                                                           : msg::MovedFile(Native(m.from), Native(m.to)));
    for (const std::string& p : r.not_executable) lines.push_back(msg::NotExecutable(Native(p)));
    const std::set<std::string> added(r.added_folders.begin(), r.added_folders.end());
    for (const std::string& p : r.added_folders)
        if (!UnderAny(p, added)) lines.push_back(msg::AddedFolder(Native(p), files_inside(r.added, p)));
    for (const std::string& p : r.added)
        if (!UnderAny(p, added)) lines.push_back(msg::AddedFile(Native(p)));
    return lines;
}

Lines ReportLines(const CheckReport& r) {
    Lines lines = ChangeLines(r);
    const size_t count = lines.size();
    lines.push_back(count == 0 ? std::string(msg::kAllInPlace) : msg::ChangeCount(count));
    return lines;
}

namespace {

// What the check knows of the exercise before it looks at the disk.
struct Known {
    ExerciseRecord record;
    std::vector<RecordEntry> expected;  // sorted by path
    bool files_known = false;           // the files are known (replayed, or listed by a finished record)
    bool replayed = false;              // the files were held against a replay
    std::optional<ReplayResult> replay; // of an unfinished run
};

// The record, held against its code: the tree always, the files when the
// phrases are the exercise's. Logs why and returns nothing when it cannot be
// read or believed.
std::optional<Known> Believe(RunUi& ui, const RootedFolder& root, const std::string& folder, const Lines& phrases) {
    const std::string path = WithDelim(folder) + kRecordName;
    Known known;
    try {
        std::optional<ExerciseRecord> record = ReadRecord(root);
        if (!record) {
            ui.AddLog(msg::NoRecord(WithDelim(folder)));
            return std::nullopt;
        }
        known.record = std::move(*record);
    } catch (const RecordError& e) {
        ui.AddLog(msg::RecordDamaged(path, e.what()));
        return std::nullopt;
    }
    const ExerciseRecord& record = known.record;
    if (!MakesSameExercises(record.version, kVersion)) {
        // This version's code makes other files: the record is all there is to go by.
        known.expected = record.entries;
        known.files_known = record.finished;
        return known;
    }
    try {
        std::vector<RecordEntry> tree = TrustTree(record);
        const bool have_phrases = PhrasesCrc32(phrases) == record.phrases_crc;
        if (record.finished) {
            known.expected = record.entries;
            known.files_known = true;
        } else if (have_phrases) {
            known.replay = ReplayExercise(record, phrases, {});
            known.expected = ReplayEntries(*known.replay);
            known.files_known = known.replayed = true;
        } else {
            known.expected = std::move(tree);
        }
    } catch (const RecordError& e) {
        ui.AddLog(msg::RecordNotBelieved(path, e.what()));
        return std::nullopt;
    }
    return known;
}

}  // namespace

int CheckAndRepair(RunUi& ui, const std::string& folder_typed, const Lines& phrases, RepairMode mode) {
    const std::string typed = Trim(folder_typed);
    if (typed.empty()) {
        ui.AddLog(msg::kNoFolderGiven);
        return 2;
    }
    const std::string folder = CanonicalPath(typed);
    RootedFolder root;
    if (const int e = RootedFolder::Open(folder, root)) {
        ui.AddLog(e == ENOENT ? msg::NoRecord(WithDelim(folder)) : msg::CannotOpenFolder(folder, ReasonOf(e)));
        return 2;
    }
    std::optional<Known> known = Believe(ui, root, folder, phrases);
    if (!known) return 2;
    const ExerciseRecord& record = known->record;
    const bool have_phrases = PhrasesCrc32(phrases) == record.phrases_crc;
    const bool same_exercises = MakesSameExercises(record.version, kVersion);
    const bool linux_programs = record.target == "linux";
    // An unfinished run of another version lists nothing to compare with.
    CheckReport report = same_exercises || record.finished
                             ? CheckExercise(root, known->expected, known->files_known, linux_programs)
                             : CheckReport{};

    // The files of a finished record are believed once its replay made them.
    std::set<std::string> wanted;
    if (mode != RepairMode::ReportOnly) {
        wanted.insert(report.missing.begin(), report.missing.end());
        wanted.insert(report.changed.begin(), report.changed.end());
    }
    std::optional<ReplayResult> replay;
    std::string other_bytes;  // a file this build makes otherwise than the record has it
    if (same_exercises && have_phrases && (record.finished || !wanted.empty())) {
        try {
            replay = ReplayExercise(record, phrases, wanted);
            if (record.finished) other_bytes = TrustFiles(record, *replay);
        } catch (const RecordError& e) {
            ui.AddLog(msg::RecordNotBelieved(WithDelim(folder) + kRecordName, e.what()));
            return 2;
        }
        known->replayed = other_bytes.empty();
    } else if (known->replay) {
        replay = std::move(known->replay);
    }

    ui.AddLog(msg::CheckHeading(record.code, WithDelim(folder)));
    const std::string made_in = CanonicalPath(record.folder);
    const bool elsewhere = !IsSameOrInside(folder, made_in) || !IsSameOrInside(made_in, folder);
    Lines notes;
    if (!same_exercises)
        notes.push_back(msg::OtherVersionByRecord(record.version, kVersion));
    else if (!record.version.empty() && record.version != kVersion)
        notes.push_back(msg::OtherVersion(record.version, kVersion));
    if (elsewhere) notes.push_back(msg::ExerciseMoved(WithDelim(made_in), WithDelim(folder)));
    if (!record.finished) notes.emplace_back(msg::kRunUnfinished);
    if (!other_bytes.empty())
        notes.push_back(msg::OtherBuildsBytes(Native(other_bytes)));
    else if (!known->replayed && same_exercises)
        notes.push_back(record.finished ? std::string(msg::kOnRecordAlone) : std::string(msg::kFilesUnknown));
    for (const std::string& line : notes) ui.AddLog(line);
    const Lines changes = ChangeLines(report);
    for (const std::string& line : changes) ui.AddLog(line);
    const size_t count = changes.size() + (elsewhere ? 1 : 0) + (record.finished ? 0 : 1);
    if (count == 0) {
        ui.AddLog(known->replayed ? msg::kAllInPlace
                  : same_exercises ? msg::kAllInPlaceByRecord
                                   : msg::kAllInPlaceByRecordAlone);
        return 0;
    }
    ui.AddLog(msg::ChangeCount(count));
    if (mode == RepairMode::ReportOnly) return 1;
    if (!same_exercises) {
        ui.AddLog(msg::OtherVersionRefused(record.version));
        return 2;
    }
    if (!have_phrases) {
        ui.AddLog(msg::kOtherPhrases);
        return 2;
    }
    if (!other_bytes.empty()) {
        ui.AddLog(msg::kReplayDiffers);
        return 2;
    }
    if (elsewhere) {
        ui.AddLog(msg::ExerciseElsewhere(record.folder, WithDelim(folder)));
        return 2;
    }
    if (mode == RepairMode::AskFirst &&
        ui.AskBox(msg::kAskRepair, msg::kCaptionAttention, kBoxYesNo | kBoxIconQuestion) != kIdYes)
        return 1;
    ui.AddLog(msg::kRepairing);
    for (const std::string& line : RepairExercise(root, folder, report, replay ? &*replay : nullptr, linux_programs))
        ui.AddLog(line);
    const CheckReport after = CheckExercise(root, known->expected, true, linux_programs);
    if (!after.Clean()) {
        ui.AddLog(msg::kLeft);
        for (const std::string& line : ReportLines(after)) ui.AddLog(line);
        return 1;
    }
    if (!record.finished) {
        // Finished now: the record says so, with everything the run makes.
        ExerciseRecord whole = record;
        whole.finished = true;
        whole.entries = known->expected;
        try {
            WriteRecord(whole, folder);
        } catch (const FileError& e) {
            ui.AddLog(e.what());
            return 1;
        }
    }
    ui.AddLog(msg::kRepaired);
    return 0;
}

}  // namespace quill
