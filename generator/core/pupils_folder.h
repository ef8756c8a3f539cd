// The folder beside an exercise where repair and replace put what pupils
// added or changed, never deleting a pupil's work: "<folder> (добавлено
// учениками)", numbered when that name is taken. It is the one place
// outside the exercise folder that either writes to.
#pragma once

#include "base/rooted_folder.h"

#include <string>

namespace quill {

// The pupils' folder a repair or replace of the exercise in `folder` would
// make now: the first free name.
std::string AsideFolderFor(const std::string& folder);

class PupilsFolder {
public:
    // For the exercise in `folder` (canonical, absolute); made at first use.
    explicit PupilsFolder(std::string folder);

    // Moves the entry `relative` of `exercise` (a link as a link) to the same
    // relative place in the pupils' folder. 0 or an error code (ReasonOf);
    // `where` receives the full path it went to.
    int Take(const RootedFolder& exercise, const std::string& relative, std::string& where);

private:
    int Make();

    std::string folder_;  // the exercise's
    std::string path_;    // the pupils' folder, once made
    RootedFolder aside_;
};

}  // namespace quill
