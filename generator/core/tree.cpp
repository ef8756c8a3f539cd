#include "tree.h"

#include "base/files.h"
#include "base/messages.h"

namespace quill {

namespace {

// System folders: never an exercise folder, nor inside one.
#ifdef _WIN32
constexpr std::string_view kForbidden[] = {"C:\\Windows", "C:\\Program Files", "C:\\Program Files (x86)",
                                           "C:\\Users"};
#else
constexpr std::string_view kForbidden[] = {"/bin", "/boot", "/dev",  "/etc", "/home", "/lib",
                                           "/proc", "/root", "/sys", "/usr", "/var"};
#endif

const std::string& LineAt(const Lines& lines, int index) {
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(index)] : empty;
}

}  // namespace

bool IsForbiddenFolder(std::string_view folder) {
    const std::string path = CanonicalPath(folder);
    if (!ToPath(path).has_relative_path()) return true;  // a drive root
    std::vector<std::string> refused = HomeFolders();
    for (std::string_view forbidden : kForbidden) refused.push_back(CanonicalPath(forbidden));
    for (const std::string& system : refused)
        if (IsSameOrInside(system, path)) return true;
    return false;
}

long long MostFolders(int width, int depth) {
    long long level = 1, total = 0;
    for (int d = 0; d < depth && total <= kMostFolders; ++d) {
        level *= width;
        total += level;
    }
    return total;
}

bool TreeSizeAllowed(Generator& g) {
    const int width = g.settings.count_sub_dir.value();
    const int depth = g.settings.count_sub_level.value();
    if (MostFolders(width, depth) <= kMostFolders) return true;
    const std::string why = msg::TreeTooLarge(width, depth, kMostFolders);
    g.ui.AddLog(why);
    g.ui.ShowMessage(why + "\r\n" + std::string(msg::kMakeTreeSmaller));
    return false;
}

namespace {

bool Taken(const Generator& g, const std::string& folder) {
    return g.made.count(LowerCase(folder)) || (!g.only_made && g.files->FolderExists(folder));
}

void MakeTreeFrom(Generator& g, const Lines& names, const std::string& path, int count, int width, int depth) {
    if (depth <= 0 || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        if (g.ui.StopRequested()) return;
        int tries = static_cast<int>(names.size());
        std::string name;
        std::string candidate;
        for (;;) {
            name = LineAt(names, g.random(static_cast<int>(names.size())));
            candidate = WithDelim(path) + name;
            --tries;
            if (!(IsPlainName(name) && Taken(g, candidate) && tries > 0)) break;
        }
        if (IsPlainName(name) && !g.made.count(LowerCase(candidate)) && g.files->CreateFolder(candidate)) {
            g.made.insert(LowerCase(candidate));
            g.SLDirs.push_back(candidate);
            MakeTreeFrom(g, names, candidate, g.random(width + 1), width, depth - 1);
        }
    }
}

}  // namespace

void MakeTree(Generator& g, const std::string& path, int count, int width, int depth) {
    // "." and ".." name no new folder: they would only cost their siblings a place.
    Lines names;
    for (const std::string& name : g.settings.dir_names)
        if (name != "." && name != "..") names.push_back(name);
    MakeTreeFrom(g, names, path, count, width, depth);
}

void ReadTree(Generator& g, const std::string& path) {
    if (path.empty()) return;
    const std::string folder = WithDelim(path);
    for (const std::string& name : ListVisibleSubfolders(folder)) {
        g.made.insert(LowerCase(folder + name));
        g.SLDirs.push_back(folder + name);
        ReadTree(g, folder + name);
    }
}

bool CheckPaths(Generator& g) {
    g.StartDir = Trim(g.settings.start_dir);
    if (!FolderExists(g.StartDir)) {
        g.ui.AddLog(msg::PathMissing(g.StartDir));
        return false;
    }
    const std::string name = Trim(g.settings.quill_name);
    g.Quill = name;
    if (name.empty()) {
        g.ui.AddLog(msg::kNoFolderName);
        return false;
    }
    g.Quill = WithDelim(g.StartDir) + name;
    if (!IsPlainName(name) || IsForbiddenFolder(g.Quill)) {
        g.ui.AddLog(msg::ForbiddenFolder(g.Quill));
        return false;
    }
    return true;
}

}  // namespace quill
