// Paths as a record holds them: relative to the exercise folder, "/"
// between components. The small questions check, repair and replace ask of
// them.
#pragma once

#include "base/text.h"

#include <algorithm>
#include <set>
#include <string>

namespace quill {

// The folder of a record path ("" for one at the top).
inline std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The last component.
inline std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// True when `path` lies inside `folder`.
inline bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// True when `path` lies inside one of `folders`.
inline bool UnderAny(const std::string& path, const std::set<std::string>& folders) {
    for (std::string parent = ParentOf(path); !parent.empty(); parent = ParentOf(parent))
        if (folders.count(parent)) return true;
    return false;
}

// A record path as a teacher reads it: with the system's delimiter.
inline std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kDelim);
    return path;
}

}  // namespace quill
