#include "pupils_folder.h"

#include "base/messages.h"
#include "base/text.h"

#include <cerrno>

namespace quill {

namespace {

std::string WithoutDelim(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace

std::string AsideFolderFor(const std::string& folder) {
    const std::string base = WithoutDelim(CanonicalPath(folder));
    for (int n = 1;; ++n) {
        const std::string name = msg::AsideFolderName(base, n);
        if (!EntryExists(name)) return name;
    }
}

PupilsFolder::PupilsFolder(std::string folder) : folder_(WithoutDelim(std::move(folder))) {}

int PupilsFolder::Make() {
    const std::filesystem::path exercise = ToPath(folder_);
    RootedFolder parent;
    if (const int e = RootedFolder::Open(FromPath(exercise.parent_path()), parent)) return e;
    const std::string base = FromPath(exercise.filename());
    for (int n = 1; n < 1000; ++n) {
        const std::string name = msg::AsideFolderName(base, n);
        const int e = parent.MakeFolder(name);
        if (e == EEXIST) continue;
        if (e) return e;
        if (const int opened = parent.OpenSub(name, aside_)) return opened;
        path_ = msg::AsideFolderName(folder_, n);
        return 0;
    }
    return EEXIST;
}

int PupilsFolder::Take(const RootedFolder& exercise, const std::string& relative, std::string& where) {
    if (!aside_.IsOpen())
        if (const int e = Make()) return e;
    // The folders above it, as in the exercise.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const int e = aside_.MakeFolder(relative.substr(0, slash));
        if (e && e != EEXIST) return e;
    }
    if (const int e = exercise.Move(relative, aside_, relative)) return e;
    where = JoinRelative(path_, relative);
    return 0;
}

}  // namespace quill
