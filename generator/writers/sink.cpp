#include "sink.h"

#include "checksum.h"
#include "base/errors.h"
#include "base/files.h"
#include "system/native_files.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>

namespace quill {

namespace {
// Small writes are gathered up to this many bytes; a write of at least
// kDirectWrite bytes that finds nothing gathered goes to the system at once,
// from the caller's memory.
constexpr std::size_t kFileBufferSize = 1 << 16;
constexpr std::size_t kDirectWrite = 1 << 14;
}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) { return Crc32Update(crc, bytes.data(), bytes.size()); }

void MemorySink::Write(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
}

FileSink::FileSink(const std::string& path, Mode mode, FileStore* store, FileSums* sums)
    : path_(path), written_path_(path), replace_(mode == Mode::Replace), store_(store), sums_(store ? nullptr : sums) {
    if (store_) return;
    if (sums_) sums_->erase(path_);  // an earlier file at this path is gone
    int error = 0;
    if (mode == Mode::CreateNew) {
        file_ = native::OpenNewFile(ToPath(path), error);
    } else {
        for (int n = 1; !file_ && n <= 100; ++n) {
            written_path_ = path + ".~" + std::to_string(n);
            error = 0;
            file_ = native::OpenNewFile(ToPath(written_path_), error);
            if (error != EEXIST) break;
        }
    }
    if (!file_) throw FileError::Create(path, error ? error : EIO);
    // The C library's own buffer would pass a large write on whole.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

FileSink::~FileSink() {
    if (!file_) return;
    // A new file keeps what was written before an error, as it would with
    // the C library's buffer.
    if (!replace_ && !buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fclose(file_);
    if (replace_) RemoveFile(written_path_);
}

void FileSink::Discard() {
    if (store_) {
        store_ = nullptr;
        return;
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
    RemoveFile(written_path_);
}

void FileSink::Write(const void* data, std::size_t size) {
    if (sums_) sum_.crc = Crc32({static_cast<const char*>(data), size}, sum_.crc);
    Put(static_cast<const char*>(data), size);
}

void FileSink::Write(std::string_view bytes, std::uint32_t crc) {
    if (sums_) sum_.crc = static_cast<std::uint32_t>(crc32_combine(sum_.crc, crc, static_cast<z_off_t>(bytes.size())));
    Put(bytes.data(), bytes.size());
}

void FileSink::Put(const char* bytes, std::size_t size) {
    if (store_) {
        kept_.append(bytes, size);
        return;
    }
    sum_.size += size;
    // Most files come in one write: a program or a picture kept for many
    // files goes out in one system call, with no copy.
    if (buffer_.empty() && size >= kDirectWrite) {
        errno = 0;
        if (std::fwrite(bytes, 1, size, file_) != size) throw FileError::Write(path_, errno ? errno : EIO);
        return;
    }
    while (size > 0) {
        if (buffer_.size() == kFileBufferSize) Flush();
        const std::size_t piece = std::min(size, kFileBufferSize - buffer_.size());
        buffer_.append(bytes, piece);
        bytes += piece;
        size -= piece;
    }
}

void FileSink::Flush() {
    if (buffer_.empty()) return;
    errno = 0;
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    if (!written) throw FileError::Write(path_, errno ? errno : EIO);
}

void FileSink::Close() {
    if (store_) {
        FileStore* store = store_;
        store_ = nullptr;
        store->Keep(path_, std::move(kept_));
        return;
    }
    if (!file_) return;
    try {
        Flush();
    } catch (const FileError&) {
        std::fclose(file_);
        file_ = nullptr;
        if (replace_) RemoveFile(written_path_);
        throw;
    }
    std::FILE* f = file_;
    file_ = nullptr;
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        const int error = errno ? errno : EIO;
        if (replace_) RemoveFile(written_path_);
        throw FileError::Write(path_, error);
    }
    if (replace_) {
        int error = 0;
        if (!native::RenameReplacing(ToPath(written_path_), ToPath(path_), error)) {
            RemoveFile(written_path_);
            throw FileError::Create(path_, error);
        }
    }
    if (sums_) (*sums_)[path_] = sum_;
}

void WriteNewFile(const std::string& path, std::string_view bytes, FileStore* store, FileSums* sums) {
    FileSink sink(path, FileSink::Mode::CreateNew, store, sums);
    try {
        sink.Write(bytes);
        sink.Close();
    } catch (const FileError&) {
        sink.Discard();
        throw;
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes, FileStore* store) {
    FileSink sink(path, FileSink::Mode::Replace, store);
    sink.Write(bytes);
    sink.Close();
}

}  // namespace quill
