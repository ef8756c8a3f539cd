#include "run_files.h"

#include "base/files.h"

namespace quill {

namespace {

class Disk final : public RunFiles {
public:
    bool EntryExists(std::string_view path) override { return quill::EntryExists(path); }
    bool FolderExists(std::string_view path) override { return quill::FolderExists(path); }
    bool CreateFolder(std::string_view path) override { return quill::CreateFolder(path); }
};

}  // namespace

RunFiles& DiskFiles() {
    static Disk disk;
    return disk;
}

}  // namespace quill
