#include "errors.h"

#include <system_error>

namespace quill {

namespace {
FileError Make(const char* what, const std::string& path, int errno_value) {
    return FileError(std::string(what) + " \"" + path + "\". " + std::generic_category().message(errno_value));
}
}  // namespace

FileError FileError::Create(const std::string& path, int e) { return Make("Cannot create file", path, e); }
FileError FileError::Open(const std::string& path, int e) { return Make("Cannot open file", path, e); }
FileError FileError::Write(const std::string& path, int e) { return Make("Cannot write file", path, e); }
FileError FileError::Read(const std::string& path, int e) { return Make("Cannot read file", path, e); }

}  // namespace quill
