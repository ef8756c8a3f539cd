#include "sink.h"

#include "core/errors.h"
#include "core/files.h"

#include <cerrno>

namespace quill {

void ByteSink::Callback(void* context, void* data, int size) {
    if (size > 0) static_cast<ByteSink*>(context)->Write(data, static_cast<std::size_t>(size));
}

void MemorySink::Write(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
}

FileSink::FileSink(const std::string& path) : path_(path) {
#ifdef _WIN32
    file_ = _wfopen(ToPath(path).c_str(), L"wb");
#else
    file_ = std::fopen(ToPath(path).c_str(), "wb");
#endif
    if (!file_) throw FileError::Create(path, errno);
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(const void* data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) throw FileError::Write(path_, errno ? errno : EIO);
}

void FileSink::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) throw FileError::Write(path_, errno ? errno : EIO);
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    FileSink sink(path);
    sink.Write(bytes);
    sink.Close();
}

}  // namespace quill
