#include "replay.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/run.h"
#include "core/run_files.h"
#include "writers/program_file.h"
#include "writers/sink.h"

#include <algorithm>
#include <mutex>

namespace quill {

namespace {

// A record path of a path under the record's folder.
std::string RelativeTo(const std::string& root, const std::string& path) {
    std::string relative = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    for (char& c : relative)
        if (c == kDelim) c = '/';
    return relative;
}

// Answers the run's file-system questions as the disk answered them when
// the exercise was made: the folder was empty but for the record, so only
// what the run had made so far was there, and a folder could be made when
// the record lists it (or, for a run that did not finish, when the code asks
// for it). Keeps the files the run writes.
class AnswerBook final : public RunFiles, public FileStore {
public:
    AnswerBook(const ExerciseRecord& record, const std::set<std::string>& wanted, ReplayResult& result,
               bool every_folder)
        : root_(WithDelim(record.folder)), every_folder_(every_folder), wanted_(wanted), result_(result) {
        for (const RecordEntry& e : record.entries)
            if (e.folder) listed_folders_.insert(JoinRelative(root_, e.path));
    }

    bool EntryExists(std::string_view path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_.count(std::string(path)) > 0;
    }
    bool FolderExists(std::string_view path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_folders_.count(std::string(path)) > 0;
    }
    bool CreateFolder(std::string_view path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string p(path);
        if (made_.count(p) || p == root_ + kRecordName) return false;
        if (!every_folder_ && !listed_folders_.count(p)) return false;
        made_.insert(p);
        made_folders_.insert(p);
        return true;
    }
    void Keep(const std::string& path, std::string bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        made_.insert(path);
        const std::string relative = RelativeTo(root_, path);
        RecordEntry& e = result_.made[relative];
        e.path = relative;
        e.size = bytes.size();
        e.crc = Crc32Of(bytes);
        if (wanted_.count(relative)) result_.bytes[relative] = std::move(bytes);
    }

private:
    std::string root_;
    bool every_folder_;
    const std::set<std::string>& wanted_;
    ReplayResult& result_;
    std::set<std::string> listed_folders_, made_folders_, made_;
    std::mutex mutex_;
};

class QuietUi final : public RunUi {
public:
    void AddLog(std::string_view) override {}
    void AddLogText(std::string_view) override {}
    int AskBox(std::string_view, std::string_view, int) override { return kIdNo; }
    void ShowMessage(std::string_view) override {}
};

// A generator set up as the record's run was.
void SetUpAsRecorded(Generator& g, const ExerciseRecord& record, AnswerBook& book) {
    g.settings.dir_names = record.dir_names;
    g.settings.file_names = record.file_names;
    g.settings.count_sub_dir.Set(record.width);
    g.settings.count_sub_level.Set(record.depth);
    g.settings.answer_check = record.answer_check;
    g.env.code_page = record.code_page;
    g.settings.target = record.target == "linux" ? Target::Linux : Target::Windows;
    g.env.target = g.settings.target;
    g.env.credit_address = record.credit;
    g.env.store = &book;
    g.files = &book;
    g.Quill = WithDelim(record.folder);
}

Lines RelativeFolders(const Generator& g) {
    Lines folders;
    for (const std::string& folder : g.SLDirs) folders.push_back(RelativeTo(g.Quill, folder));
    return folders;
}

bool ByPath(const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; }

[[noreturn]] void NotOfItsCode(std::string what) { throw RecordError(what); }

}  // namespace

ReplayResult ReplayExercise(const ExerciseRecord& record, const Lines& phrases, const std::set<std::string>& wanted) {
    if (PhrasesCrc32(phrases) != record.phrases_crc) throw RecordError(std::string(msg::kOtherPhrases));
    ReplayResult result;
    AnswerBook book(record, wanted, result, !record.finished);
    QuietUi quiet;
    Generator g(quiet, record.code);
    SetUpAsRecorded(g, record, book);
    g.settings.phrases = phrases;
    BuildExercise(g);
    result.folders = RelativeFolders(g);
    result.first_files = g.SLTextBegin;
    result.answer = g.SLAnswer;
    return result;
}

namespace {

Lines TreeOf(const ExerciseRecord& record, bool every_folder) {
    ReplayResult unused;
    AnswerBook book(record, {}, unused, every_folder);
    QuietUi quiet;
    Generator g(quiet, record.code);
    SetUpAsRecorded(g, record, book);
    MakeRunTree(g);
    return RelativeFolders(g);
}

}  // namespace

Lines ReplayTree(const ExerciseRecord& record) { return TreeOf(record, !record.finished); }

std::vector<RecordEntry> TrustTree(const ExerciseRecord& record) {
    std::vector<RecordEntry> tree;
    for (const std::string& folder : ReplayTree(record)) tree.push_back({folder, true, 0, 0});
    std::sort(tree.begin(), tree.end(), ByPath);
    if (!record.finished) return tree;
    std::vector<RecordEntry> listed;
    const std::string task_program = TaskProgramName(record.target == "linux" ? Target::Linux : Target::Windows);
    for (const RecordEntry& e : record.entries) {
        if (e.folder)
            listed.push_back(e);
        else if (e.path.find('/') == std::string::npos && e.path != task_program)
            NotOfItsCode(msg::RecordExtraFile(e.path));
    }
    const auto same = [](const RecordEntry& a, const RecordEntry& b) { return a.path == b.path; };
    if (std::equal(tree.begin(), tree.end(), listed.begin(), listed.end(), same)) return tree;
    // Said against every folder the code asks for: a folder the record lacks
    // changes the folders drawn after it.
    std::set<std::string> whole;
    for (const std::string& folder : TreeOf(record, true)) whole.insert(folder);
    std::set<std::string> in_record;
    for (const RecordEntry& e : listed) {
        if (!whole.count(e.path)) NotOfItsCode(msg::RecordExtraFolder(e.path));
        in_record.insert(e.path);
    }
    for (const std::string& folder : whole)
        if (!in_record.count(folder)) NotOfItsCode(msg::RecordMissingFolder(folder));
    NotOfItsCode(listed.empty() ? msg::RecordMissingFolder(tree.front().path) : msg::RecordExtraFolder(listed.front().path));
}

std::string TrustFiles(const ExerciseRecord& record, const ReplayResult& replay) {
    size_t files = 0;
    std::string other_bytes;
    for (const RecordEntry& e : record.entries) {
        if (e.folder) continue;
        ++files;
        const auto it = replay.made.find(e.path);
        if (it == replay.made.end()) NotOfItsCode(msg::RecordExtraFile(e.path));
        if ((it->second.size != e.size || it->second.crc != e.crc) && other_bytes.empty()) other_bytes = e.path;
    }
    if (files != replay.made.size())
        for (const auto& [path, made] : replay.made)
            if (!record.Find(path)) NotOfItsCode(msg::RecordMissingFile(path));
    return other_bytes;
}

std::vector<RecordEntry> ReplayEntries(const ReplayResult& replay) {
    std::vector<RecordEntry> entries;
    for (const std::string& folder : replay.folders) entries.push_back({folder, true, 0, 0});
    for (const auto& [path, made] : replay.made) entries.push_back(made);
    std::sort(entries.begin(), entries.end(), ByPath);
    return entries;
}

}  // namespace quill
