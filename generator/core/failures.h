// The steps of a repair or replace that failed, said once per reason and
// place: a read-only folder fails every file under it, and the teacher needs
// its name and the reason, not a line per file. Failures of one reason in
// one top-level folder are said as one line naming the folder that holds
// them all.
#pragma once

#include "base/text.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quill {

class Failures {
public:
    // How a failure is said: of one entry (its path, the reason), and of
    // several in one folder (the folder, how many, the reason).
    using One = std::string (*)(std::string_view path, std::string_view reason);
    using Several = std::string (*)(std::string_view folder, long long count, std::string_view reason);

    Failures(One one, Several several) : one_(one), several_(several) {}

    // A step on the entry `path` (a record path) failed with `error` (ReasonOf).
    void Add(const std::string& path, int error);
    // True when a step failed on `folder` or on anything inside it.
    bool At(const std::string& folder) const;
    bool Any() const { return !paths_.empty(); }
    // Appends the lines (paths with the native delimiter) and forgets them.
    void SayInto(Lines& log);

private:
    One one_;
    Several several_;
    std::set<std::string> paths_;  // every failed path, kept for At
    std::map<std::pair<int, std::string>, Lines> waiting_;  // by error and top-level folder
};

}  // namespace quill
