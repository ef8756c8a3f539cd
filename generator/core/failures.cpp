#include "failures.h"

#include "base/rooted_folder.h"
#include "core/record_paths.h"

#include <algorithm>

namespace quill {

namespace {

std::string TopOf(const std::string& path) { return path.substr(0, path.find('/')); }

// The deepest folder that holds every path.
std::string CommonFolder(const Lines& paths) {
    std::string common = ParentOf(paths.front());
    for (const std::string& p : paths)
        while (!common.empty() && !IsUnder(p, common)) common = ParentOf(common);
    return common;
}

}  // namespace

void Failures::Add(const std::string& path, int error) {
    paths_.insert(path);
    waiting_[{error, TopOf(path)}].push_back(path);
}

bool Failures::At(const std::string& folder) const {
    // Sorted: everything that starts with the folder's name follows it.
    for (auto it = paths_.lower_bound(folder); it != paths_.end() && it->compare(0, folder.size(), folder) == 0; ++it)
        if (*it == folder || IsUnder(*it, folder)) return true;
    return false;
}

void Failures::SayInto(Lines& log) {
    for (const auto& [where, paths] : waiting_) {
        const std::string reason = ReasonOf(where.first);
        if (paths.size() == 1)
            log.push_back(one_(Native(paths.front()), reason));
        else
            log.push_back(several_(Native(CommonFolder(paths)), static_cast<long long>(paths.size()), reason));
    }
    waiting_.clear();
}

}  // namespace quill
