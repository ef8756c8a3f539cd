// Byte sinks: where a writer puts the bytes of the file it makes.
//
// A writer is given a sink and never knows whether the bytes go to disk or to
// memory, so a test can take any file's bytes without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace quill {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends `size` bytes. A file sink throws FileError when it cannot.
    virtual void Write(const void* data, std::size_t size) = 0;

    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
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

// Where a run's files go instead of the disk when a run is replayed (to get
// back the bytes it wrote without touching the exercise): a FileSink given a
// store hands it each file's whole bytes when it is closed.
class FileStore {
public:
    virtual ~FileStore() = default;
    // Takes the bytes of the file at `path`, as a successful write would
    // have left it.
    virtual void Keep(const std::string& path, std::string bytes) = 0;
};

// The size and CRC-32 of each file a run wrote, taken as the bytes went out,
// so that the exercise's record need not read them back (150 MB in a
// default exercise). Filled by the FileSinks of one thread.
struct FileSum {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;  // zlib's CRC-32
};
using FileSums = std::map<std::string, FileSum>;  // by path, as the sink was given it

// zlib's CRC-32 of `bytes` continued from `crc` (0 to start), for any length.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// Writes a file through a buffer of its own, so that the system sees writes
// of 64 KB: a small file is a single write, and a large one goes out in
// 64 KB writes from memory the processor has at hand (measured on Linux: 86
// bitmaps of 1.5 MB took four times as long written each in one call). The
// file is always made new, by one exclusive open: nothing at its path is
// ever written through or over (a link, even a dangling one, counts as
// taken). In Replace mode the bytes go to a new file beside it, which
// Close() renames over `path`.
class FileSink final : public ByteSink {
public:
    enum class Mode {
        CreateNew,  // fails (FileError "File exists") when any entry is at `path`
        Replace,    // replaces a file or link at `path` itself, never its target
    };
    // Opens `path` (UTF-8) for writing. Throws FileError with the system's
    // reason when it cannot be created. With a `store`, nothing is opened:
    // the bytes are gathered and Close() hands them to the store. With
    // `sums`, a successful Close() enters the file's size and CRC-32 there.
    explicit FileSink(const std::string& path, Mode mode = Mode::CreateNew, FileStore* store = nullptr,
                      FileSums* sums = nullptr);
    // Closes without raising; call Close() to learn of errors. In Replace mode
    // an unclosed file is removed and `path` stays as it was.
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(const void* data, std::size_t size) override;
    using ByteSink::Write;
    // Writes `bytes` whose CRC-32 the caller already knows (bytes kept for
    // many files), so that it is not computed again.
    void Write(std::string_view bytes, std::uint32_t crc);
    // Flushes and closes (in Replace mode, then renames over `path`). Throws
    // FileError when the bytes could not be written.
    void Close();
    // Closes and removes the file this sink made (after a failed write).
    void Discard();
    // The path it was opened for.
    const std::string& Path() const { return path_; }

private:
    void Put(const char* bytes, std::size_t size);  // to the store, or through the buffer
    void Flush();  // hands the gathered bytes to the system

    std::string path_;          // where the file ends up
    std::string written_path_;  // where the bytes go: path_, or the new file beside it
    std::FILE* file_ = nullptr;  // unbuffered: buffer_ gathers instead
    std::string buffer_;
    bool replace_ = false;
    FileStore* store_ = nullptr;
    std::string kept_;          // the bytes for store_
    FileSums* sums_ = nullptr;
    FileSum sum_;               // of the bytes so far, when sums_ is set
};

// Writes `bytes` to a new file at `path` (FileSink::Mode::CreateNew); throws
// FileError, after removing its own half-written file. With a `store`, the
// bytes go there instead.
void WriteNewFile(const std::string& path, std::string_view bytes, FileStore* store = nullptr,
                  FileSums* sums = nullptr);

// Writes `bytes` to a new or replaced file at `path` (FileSink::Mode::Replace);
// throws FileError. With a `store`, the bytes go there instead.
void WriteWholeFile(const std::string& path, std::string_view bytes, FileStore* store = nullptr);

}  // namespace quill
