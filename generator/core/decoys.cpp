#include "decoys.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/target_paths.h"
#include "writers/dispatch.h"
#include "writers/writes_behind.h"

namespace quill {

DecoyCounts WriteDecoys(Generator& g, Caller caller) {
    static const char* const kKinds[] = {"txt", "bmp", "png", "jpg", "docx", "htm", "exe"};
    DecoyCounts counts;
    if (g.SLDirs.empty()) {
        g.ui.ShowMessage(msg::kNoFolderList);
        return counts;
    }
    if (caller == Caller::OneClick) g.ui.AddLog(msg::kMakingDecoys);
    // Decoy pictures, most of the bytes, go out on a thread of their own.
    WritesBehind behind;
    struct Behind {
        WriterEnv& env;
        Behind(WriterEnv& e, WritesBehind& writes) : env(e) { env.writes_behind = &writes; }
        ~Behind() { env.writes_behind = nullptr; }
        Behind(const Behind&) = delete;
        Behind& operator=(const Behind&) = delete;
    } behind_in_env(g.env, behind);
    const int total = g.settings.count_blank.value();
    const Lines& names = FileNamesToUse(g);
    for (int i = 0; i < total; ++i) {
        if (g.ui.StopRequested()) {
            behind.Finish();
            return counts;
        }
        const std::string& folder = g.SLDirs[static_cast<size_t>(g.random(static_cast<int>(g.SLDirs.size()) - 1))];
        const int name_index = g.random(static_cast<int>(names.size()));
        const std::string name = name_index < static_cast<int>(names.size()) ? names[static_cast<size_t>(name_index)] : "";
        const std::string extension = kKinds[g.random(7)];
        const bool plain = IsPlainName(name);
        const std::string plan = ChooseFreePath(folder, name, extension, g.random,
                                                [&](const std::string& p) { return plain && PlannedFileExists(g, p); });
        std::string path = plan;
        if (plain) {
            path = PlaceFile(g, plan, [](const std::string&) { return false; });
            SaveFragmentFileOfKind("." + std::string(extension), {"", path, "", 0}, g.env);
        }
        if (plain && FileMade(g, path)) {
            g.made.insert(LowerCase(plan));
            ++counts.written;
            if (caller == Caller::OneClick) g.ui.AddLogText(".");
        } else {
            ++counts.failed;
            g.ui.AddLog(msg::FileNotCreated(path));
        }
    }
    behind.Finish();
    g.ui.AddLog(msg::DecoysMade(counts.written, counts.failed));
    return counts;
}

}  // namespace quill
