// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace quill::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, UTF-8, without a trailing delimiter.
    const std::string& path() const { return path_; }
    // path() + delimiter + name.
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

// Writes `bytes` to a file (test set-up).
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace quill::test
