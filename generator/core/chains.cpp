#include "chains.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/answer_key.h"
#include "core/target_paths.h"
#include "writers/dispatch.h"

#include <algorithm>

#include <unordered_set>

namespace quill {

namespace {

const std::string& LineAt(const Lines& lines, int index) {
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(index)] : empty;
}

int Count(const Lines& lines) { return static_cast<int>(lines.size()); }

}  // namespace

void ShuffleList(Lines& list, Random& random) {
    if (list.size() < 2) return;
    for (size_t p = 0; p < list.size(); ++p) {
        const auto q = static_cast<size_t>(random(Count(list)));
        if (list[p] != list[q]) std::swap(list[p], list[q]);
    }
}

Lines ExtensionPlan(int line_index, Random& random) {
    static const char* const kImageKinds[] = {"bmp", "png", "jpg"};
    const std::string image = kImageKinds[random(3)];
    Lines plan;
    std::string appended;
    if (line_index < 10 || (line_index >= 40 && line_index < 50)) {
        plan = {"txt", image, "docx", "htm", "exe"};
    } else if (line_index < 20) {
        plan = {"txt", image, "htm", "exe"};
        appended = "mp4";
    } else if (line_index < 30) {
        plan = {"txt", image, "rtf", "htm", "exe"};
    } else if (line_index < 40) {
        plan = {"txt", image, "rtf", "exe"};
        appended = "mp4";
    }
    ShuffleList(plan, random);
    if (!appended.empty()) plan.push_back(appended);
    for (const char* tail : {"png", "txt", "exe", "htm", "jpg", "docx"}) plan.emplace_back(tail);
    return plan;
}

std::string ChooseFreePath(const std::string& folder, const std::string& name, const std::string& extension,
                           Random& random, const std::function<bool(const std::string&)>& taken) {
    const std::string base = WithDelim(folder) + name;
    std::string path = base + "." + extension;
    for (int draws = 0; taken(path); ++draws) {
        if (draws == 1000) {
            // Every drawn number was taken: count upwards, so the run always ends.
            for (int number = 100;; ++number) {
                path = base + std::to_string(number) + "." + extension;
                if (!taken(path)) return path;
            }
        }
        path = base + std::to_string(random(100)) + "." + extension;
    }
    return path;
}

bool PathTaken(const Generator& g, const std::string& path) {
    return g.made.count(LowerCase(path)) || (!g.only_made && g.files->EntryExists(path));
}

bool FileMade(const Generator& g, const std::string& path) {
    return g.sums.count(path) || g.files->EntryExists(path);
}

const Lines& FileNamesToUse(const Generator& g) {
    static const Lines defaults = Settings::DefaultFileNames();
    return g.settings.file_names.empty() ? defaults : g.settings.file_names;
}

void LogFileNamesToUse(Generator& g) {
    if (g.settings.file_names.empty()) g.ui.AddLog(msg::kNoFileNames);
}

long long FragmentCount(const Lines& phrases) {
    long long count = 0;
    for (const std::string& raw : phrases) {
        const std::string line = Trim(raw);
        const long long pieces = 1 + std::count(line.begin(), line.end(), '|');
        if (!line.empty() && pieces >= 2) count += pieces;
    }
    return count;
}

ChainCounts HidePhrases(Generator& g, Caller caller) {
    ChainCounts counts;
    std::unordered_set<std::string> names_taken;  // lower-cased: paths compare without letter case
    const int line_count = Count(g.settings.phrases);
    const Lines& file_names = FileNamesToUse(g);
    for (int i = 0; i < line_count; ++i) {
        const std::string line = Trim(LineAt(g.settings.phrases, i));
        if (line.empty()) continue;
        const std::vector<std::string> pieces = Split(line, '|');
        if (pieces.size() < 2) continue;

        ++counts.phrases;
        if (caller == Caller::StepPage) g.ui.AddLog(msg::StepPhrase(counts.phrases, line));
        g.SLAnswer.push_back(Format("%d) %s", {std::to_string(i + 1), line}));

        std::vector<std::string> fragments;
        for (const std::string& piece : pieces) fragments.push_back(Trim(piece));
        const Lines plan = ExtensionPlan(i, g.random);

        // All paths of a phrase are chosen before its first file is written.
        // A plan shorter than the phrase wraps around, so every fragment gets a kind.
        const auto kind = [&](size_t k) -> const std::string& { return plan[k % plan.size()]; };
        std::vector<std::string> plans;  // as for Windows
        std::vector<std::string> paths;  // on disk
        std::vector<bool> plain_name;
        for (size_t k = 0; k < fragments.size(); ++k) {
            const std::string& folder = LineAt(g.SLDirs, g.random(Count(g.SLDirs) - 1));
            const std::string& name = LineAt(file_names, g.random(Count(file_names)));
            const bool plain = IsPlainName(name);
            std::string path = ChooseFreePath(folder, name, kind(k), g.random, [&](const std::string& p) {
                return names_taken.count(LowerCase(p)) || (plain && PlannedFileExists(g, p));
            });
            names_taken.insert(LowerCase(path));
            plans.push_back(path);
            if (plain)
                path = PlaceFile(g, path, [&](const std::string& p) {
                    return std::find(paths.begin(), paths.end(), p) != paths.end();
                });
            paths.push_back(std::move(path));
            plain_name.push_back(plain);
        }
        paths.emplace_back();

        // The phrase's pictures are made on other threads meanwhile; each is
        // still written, checked and logged at its turn.
        std::vector<FileOfKind> files;
        for (size_t k = 0; k < fragments.size(); ++k)
            if (plain_name[k]) files.push_back({"." + kind(k), {fragments[k], paths[k], paths[k + 1], static_cast<int>(k)}});
        PrepareFragmentFiles(files, g.env);

        for (size_t k = 0; k < fragments.size(); ++k) {
            if (g.ui.StopRequested()) return counts;
            if (caller == Caller::OneClick) g.ui.AddLogText(".");
            // A name with a delimiter would write outside its folder: never written.
            if (plain_name[k])
                SaveFragmentFileOfKind("." + kind(k), {fragments[k], paths[k], paths[k + 1], static_cast<int>(k)},
                                       g.env);
            g.SLAnswer.push_back(Format("[%s] - [%s]", {fragments[k], paths[k]}));
            if (plain_name[k] && FileMade(g, paths[k])) {
                g.made.insert(LowerCase(plans[k]));
                ++counts.written;
                if (caller == Caller::StepPage) g.ui.AddLog(msg::FileCreated(paths[k]));
            } else {
                ++counts.failed;
                g.ui.AddLog(msg::FileNotCreated(paths[k]));
            }
        }
        g.SLAnswer.emplace_back();
        g.SLTextBegin.push_back(paths[0]);
    }
    // The code a finished pupil's task program shows heads the answer lines.
    if (g.settings.answer_check && !g.SLTextBegin.empty())
        g.SLAnswer.insert(g.SLAnswer.begin(), {CompletionCodeLine(g.variant_code, g.settings.phrases), ""});
    return counts;
}

}  // namespace quill
