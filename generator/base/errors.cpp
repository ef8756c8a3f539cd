#include "errors.h"

#include "messages.h"

namespace quill {

FileError FileError::Create(const std::string& path, int e) {
    return FileError(msg::CannotCreateFile(path, msg::SystemReason(e)));
}
FileError FileError::Open(const std::string& path, int e) { return FileError(msg::CannotOpenFile(path, msg::SystemReason(e))); }
FileError FileError::Write(const std::string& path, int e) {
    return FileError(msg::CannotWriteFile(path, msg::SystemReason(e)));
}
FileError FileError::Read(const std::string& path, int e) { return FileError(msg::CannotReadFile(path, msg::SystemReason(e))); }

}  // namespace quill
