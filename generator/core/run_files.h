// The file-system questions a run asks while it builds an exercise, behind
// one interface: the run asks the disk when it makes an exercise, and a
// replay asks an answer book built from the exercise's record, so that the
// run can be done again, without touching the disk, to get back its bytes.
#pragma once

#include <string_view>

namespace quill {

class RunFiles {
public:
    virtual ~RunFiles() = default;
    // True when an entry of any kind is at the path (EntryExists): a path
    // taken for the renaming rule.
    virtual bool EntryExists(std::string_view path) = 0;
    // True when a folder is at the path (FolderExists).
    virtual bool FolderExists(std::string_view path) = 0;
    // Creates one folder (CreateFolder): true only when this call made it.
    virtual bool CreateFolder(std::string_view path) = 0;
};

// The real file system: the functions of core/files.h.
RunFiles& DiskFiles();

}  // namespace quill
