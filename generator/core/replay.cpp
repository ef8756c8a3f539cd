#include "replay.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/run.h"
#include "core/run_files.h"
#include "writers/sink.h"

#include <mutex>

namespace quill {

namespace {

// Answers the run's file-system questions as the disk answered them when
// the exercise was made: the folder was empty, so only what the run had
// made so far was there, and a folder could be made when the record lists
// it. Keeps the files the run writes.
class AnswerBook final : public RunFiles, public FileStore {
public:
    AnswerBook(const ExerciseRecord& record, const std::set<std::string>& wanted, ReplayResult& result)
        : root_(WithDelim(record.folder)), wanted_(wanted), result_(result) {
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
        if (!listed_folders_.count(p) || made_.count(p)) return false;
        made_.insert(p);
        made_folders_.insert(p);
        return true;
    }
    void Keep(const std::string& path, std::string bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        made_.insert(path);
        std::string relative = path.rfind(root_, 0) == 0 ? path.substr(root_.size()) : path;
        for (char& c : relative)
            if (c == kDelim) c = '/';
        RecordEntry& e = result_.made[relative];
        e.path = relative;
        e.size = bytes.size();
        e.crc = Crc32Of(bytes);
        if (wanted_.count(relative)) result_.bytes[relative] = std::move(bytes);
    }

private:
    std::string root_;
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

}  // namespace

ReplayResult ReplayExercise(const ExerciseRecord& record, const Lines& phrases, const std::set<std::string>& wanted) {
    if (PhrasesCrc32(phrases) != record.phrases_crc)
        throw RecordError(std::string(msg::kOtherPhrases));
    ReplayResult result;
    AnswerBook book(record, wanted, result);
    QuietUi quiet;
    Generator g(quiet, record.code);
    g.settings.dir_names = record.dir_names;
    g.settings.file_names = record.file_names;
    g.settings.phrases = phrases;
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
    BuildExercise(g);
    result.first_files = g.SLTextBegin;
    result.answer = g.SLAnswer;
    return result;
}

bool ReplayMatches(const ExerciseRecord& record, const ReplayResult& replay) {
    size_t files = 0;
    for (const RecordEntry& e : record.entries) {
        if (e.folder) continue;
        ++files;
        const auto it = replay.made.find(e.path);
        if (it == replay.made.end() || it->second.size != e.size || it->second.crc != e.crc) return false;
    }
    return files == replay.made.size();
}

}  // namespace quill
