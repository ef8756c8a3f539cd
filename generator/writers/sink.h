// Byte sinks: where a writer puts the bytes of the file it makes.
//
// A writer is given a sink and never knows whether the bytes go to disk or to
// memory, so a test can take any file's bytes without touching the disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quill {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends `size` bytes. A file sink throws FileError when it cannot.
    virtual void Write(const void* data, std::size_t size) = 0;

    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

    // Adapter for C writers that take a callback and a context pointer
    // (stb's *_to_func writers): `context` is the ByteSink.
    static void Callback(void* context, void* data, int size);
};

// Collects the bytes in memory.
class MemorySink final : public ByteSink {
public:
    void Write(const void* data, std::size_t size) override;
    using ByteSink::Write;
    const std::string& bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Creates or replaces a file and writes into it through a buffer.
class FileSink final : public ByteSink {
public:
    // Opens `path` (UTF-8) for writing. Throws FileError with the system's
    // reason when it cannot be created.
    explicit FileSink(const std::string& path);
    ~FileSink() override;  // closes without raising; call Close() to learn of errors
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(const void* data, std::size_t size) override;
    using ByteSink::Write;
    // Flushes and closes. Throws FileError when the bytes could not be written.
    void Close();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Writes `bytes` to a new or replaced file at `path`; throws FileError.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quill
