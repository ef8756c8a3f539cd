#include "tree.h"

#include "core/files.h"

namespace quill {

namespace {

// The run compares the exercise folder (with a trailing delimiter) against
// these; the step pages' check compares the same texts without it.
#ifdef _WIN32
constexpr std::string_view kForbidden[] = {"C:\\Windows\\", "C:\\Program Files\\", "C:\\Program Files (x86)\\",
                                           "C:\\Users\\"};
#else
constexpr std::string_view kForbidden[] = {"/",      "/bin/",  "/boot/", "/dev/", "/etc/", "/home/",
                                           "/lib/",  "/proc/", "/root/", "/sys/", "/usr/", "/var/"};
#endif

const std::string& LineAt(const Lines& lines, int index) {
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(index)] : empty;
}

}  // namespace

bool IsForbiddenRunFolder(std::string_view quill) {
    for (std::string_view forbidden : kForbidden)
        if (quill == forbidden) return true;
    return false;
}

void MakeTree(Generator& g, const std::string& path, int count, int width, int depth) {
    if (depth <= 0 || count <= 0) return;
    const Lines& names = g.settings.dir_names;
    for (int i = 0; i < count; ++i) {
        if (g.ui.StopRequested()) return;
        int tries = static_cast<int>(names.size());
        std::string name;
        std::string candidate;
        for (;;) {
            name = LineAt(names, g.random(static_cast<int>(names.size())));
            candidate = WithDelim(path) + name;
            --tries;
            if (!(IsPlainName(name) && FolderExists(candidate) && tries > 0)) break;
        }
        if (IsPlainName(name) && CreateFolder(candidate)) {
            g.SLDirs.push_back(candidate);
            MakeTree(g, candidate, g.random(width + 1), width, depth - 1);
        }
    }
}

void ReadTree(Generator& g, const std::string& path) {
    if (path.empty()) return;
    const std::string folder = WithDelim(path);
    for (const std::string& name : ListVisibleSubfolders(folder)) {
        g.SLDirs.push_back(folder + name);
        ReadTree(g, folder + name);
    }
}

bool CheckPaths(Generator& g) {
    g.StartDir = Trim(g.settings.start_dir);
    if (!FolderExists(g.StartDir)) {
        g.ui.AddLog(Format("Путь %s не существует.", {g.StartDir}));
        return false;
    }
    const std::string name = Trim(g.settings.quill_name);
    g.Quill = name;
    if (name.empty()) {
        g.ui.AddLog("Не задано название каталога.");
        return false;
    }
    g.Quill = WithDelim(g.StartDir) + name;
    bool forbidden = !IsPlainName(name);
    for (std::string_view text : kForbidden) {
        std::string_view bare = text.substr(0, text.size() - 1);
#ifdef _WIN32
        // The file system ignores letter case, so "windows" is C:\Windows.
        if (EqualNoCase(g.Quill, bare)) forbidden = true;
#else
        if (g.Quill == bare) forbidden = true;
#endif
    }
    if (forbidden) {
        g.ui.AddLog(Format("Недопустимый каталог: %s", {g.Quill}));
        return false;
    }
    return true;
}

}  // namespace quill
