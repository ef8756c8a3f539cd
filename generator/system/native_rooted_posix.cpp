#include "native_rooted.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quill::native {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A pipe or terminal opened this way never makes the open wait.
constexpr int kOpenToRead = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// fstatat answers stat and fstat too: the shipped programs reach it on an
// old glibc (cmake/linux-compat).
int StatAt(int folder, const char* name, struct stat& st) {
    return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}
int StatOf(int fd, struct stat& st) { return fstatat(fd, "", &st, AT_EMPTY_PATH) == 0 ? 0 : errno; }

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Why `name` in `parent` could not be opened as a folder: a link says so
// (O_DIRECTORY gives ENOTDIR for one), anything else keeps its error.
int WhyNotAFolder(int parent, const char* name, int error) {
    struct stat st;
    if ((error == ENOTDIR || error == ELOOP) && StatAt(parent, name, st) == 0) return S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    return error;
}

// Opens the folder `name` in `parent` as a real folder of the same device:
// a link gives ELOOP, a file ENOTDIR, a mount point EXDEV.
int OpenFolderAt(int parent, const char* name, dev_t device, Fd& out) {
    const int fd = openat(parent, name, kOpenFolder);
    if (fd < 0) return WhyNotAFolder(parent, name, errno);
    Fd opened(fd);
    struct stat st;
    if (const int e = StatOf(fd, st)) return e;
    if (st.st_dev != device) return EXDEV;
    out.reset(opened.release());
    return 0;
}

// The folder that holds the last component of `relative`, and that
// component's name. Every folder on the way is opened without following.
int OpenParent(int root, dev_t device, const fs::path& relative, Fd& parent, std::string& name) {
    std::vector<std::string> parts;
    for (const fs::path& part : relative)
        if (!part.empty()) parts.push_back(part.native());
    if (parts.empty()) return EINVAL;
    Fd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0) return errno;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Fd next;
        if (const int e = OpenFolderAt(current.get(), parts[i].c_str(), device, next)) return e;
        current.reset(next.release());
    }
    parent.reset(current.release());
    name = parts.back();
    return 0;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Writes a new file `name` in `folder`: O_EXCL, so that nothing there (a
// link, even a dangling one) is written through. Removed again on failure.
int WriteNew(int folder, const std::string& name, std::string_view bytes, bool executable) {
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int e = WriteAll(fd, bytes);
    // The mode a run gives its programs, whatever the umask.
    if (!e && executable && fchmod(fd, 0755) != 0) e = errno;
    if (close(fd) != 0 && !e) e = errno;
    if (e) unlinkat(folder, name.c_str(), 0);
    return e;
}

int MoveNoReplace(int from, const char* from_name, int to, const char* to_name) {
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, from, from_name, to, to_name, kNoReplace) == 0) return 0;
    if (errno != ENOSYS && errno != EINVAL) return errno;
#endif
    // A file system without the exclusive rename: look first.
    struct stat st;
    if (StatAt(to, to_name, st) == 0) return EEXIST;
    return renameat(from, from_name, to, to_name) == 0 ? 0 : errno;
}

// Deletes the entry `name` of `parent`, a folder with everything in it.
// Folders are entered only when real and on `device`; a link is unlinked.
int DeleteAt(int parent, const char* name, dev_t device) {
    struct stat st;
    if (const int e = StatAt(parent, name, st)) return e == ENOENT ? 0 : e;
    if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 ? 0 : errno;
    if (st.st_dev != device) return EXDEV;
    Fd folder;
    if (const int e = OpenFolderAt(parent, name, device, folder)) return e;
    DIR* dir = fdopendir(folder.get());
    if (!dir) return errno;
    folder.release();
    int first_error = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..") continue;
        const int e = DeleteAt(dirfd(dir), child.c_str(), device);
        if (e && !first_error) first_error = e;
    }
    closedir(dir);
    if (first_error) return first_error;
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Reads the regular file open as `fd` (already checked) in pieces.
int ReadOpen(int fd, std::uint64_t most, const std::function<void(const char*, std::size_t)>& take) {
    struct stat st;
    if (const int e = StatOf(fd, st)) return e;
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    if (static_cast<std::uint64_t>(st.st_size) > most) return kTooLarge;
    // The descriptor was opened not to wait; a regular file never does.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    constexpr std::size_t kPiece = 1 << 16;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.get(), kPiece);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        total += static_cast<std::uint64_t>(n);
        if (total > most) return kTooLarge;  // it grew meanwhile
        take(buffer.get(), static_cast<std::size_t>(n));
    }
}

}  // namespace

Folder::~Folder() {
    if (fd_ >= 0) close(fd_);
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), device_(other.device_) { other.fd_ = -1; }

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        device_ = other.device_;
        other.fd_ = -1;
    }
    return *this;
}

bool Folder::IsOpen() const { return fd_ >= 0; }

int Folder::Open(const fs::path& path, Folder& folder) {
    const int fd = open(path.c_str(), kOpenFolder);
    if (fd < 0) return WhyNotAFolder(AT_FDCWD, path.c_str(), errno);
    Fd opened(fd);
    struct stat st;
    if (const int e = StatOf(fd, st)) return e;
    folder = Folder();
    folder.fd_ = opened.release();
    folder.device_ = st.st_dev;
    return 0;
}

int Folder::OpenSub(const fs::path& relative, Folder& folder) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    Fd sub;
    if (const int e = OpenFolderAt(parent.get(), name.c_str(), device_, sub)) return e;
    folder = Folder();
    folder.fd_ = sub.release();
    folder.device_ = device_;
    return 0;
}

int Folder::Info(const fs::path& relative, EntryInfo& info) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    struct stat st;
    if (const int e = StatAt(parent.get(), name.c_str(), st)) return e;
    info.kind = S_ISREG(st.st_mode)                              ? EntryKind::File
                : S_ISDIR(st.st_mode) && st.st_dev == device_ ? EntryKind::Folder
                                                                 : EntryKind::Other;
    info.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    info.executable = (st.st_mode & 0111) == 0111;
    return 0;
}

int Folder::List(const fs::path& relative, std::vector<FolderEntry>& entries) const {
    entries.clear();
    Fd folder;
    if (relative.empty()) {
        // A descriptor of its own: a duplicate would share the position of
        // the last listing.
        folder.reset(openat(fd_, ".", kOpenFolder));
        if (folder.get() < 0) return errno;
    } else {
        Fd parent;
        std::string name;
        if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
        if (const int e = OpenFolderAt(parent.get(), name.c_str(), device_, folder)) return e;
    }
    DIR* dir = fdopendir(folder.get());
    if (!dir) return errno;
    folder.release();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        EntryKind kind = EntryKind::Other;
        if (StatAt(dirfd(dir), name.c_str(), st) == 0)
            kind = S_ISREG(st.st_mode)                              ? EntryKind::File
                   : S_ISDIR(st.st_mode) && st.st_dev == device_ ? EntryKind::Folder
                                                                    : EntryKind::Other;
        entries.push_back({name, kind});
    }
    closedir(dir);
    return 0;
}

int Folder::Read(const fs::path& relative, std::uint64_t most,
                 const std::function<void(const char*, std::size_t)>& take) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    struct stat st;
    if (const int e = StatAt(parent.get(), name.c_str(), st)) return e;
    if (!S_ISREG(st.st_mode)) return kNotRegular;  // not even opened
    const int fd = openat(parent.get(), name.c_str(), kOpenToRead);
    if (fd < 0) return errno == ELOOP ? kNotRegular : errno;
    Fd file(fd);
    return ReadOpen(fd, most, take);
}

int Folder::MakeFolder(const fs::path& relative) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    return mkdirat(parent.get(), name.c_str(), 0777) == 0 ? 0 : errno;
}

int Folder::Write(const fs::path& relative, std::string_view bytes, bool replace, bool executable) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    if (!replace) return WriteNew(parent.get(), name, bytes, executable);
    // A new file beside it, then renamed over it: the old one stays whole
    // until the new one is.
    for (int attempt = 0;; ++attempt) {
        const std::string temporary = "." + name + ".quill-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int e = WriteNew(parent.get(), temporary, bytes, executable);
        if (e == EEXIST && attempt < 100) continue;
        if (e) return e;
        if (renameat(parent.get(), temporary.c_str(), parent.get(), name.c_str()) == 0) return 0;
        const int error = errno;
        unlinkat(parent.get(), temporary.c_str(), 0);
        return error;
    }
}

int Folder::Move(const fs::path& relative, const Folder& to, const fs::path& to_relative) const {
    Fd from_parent, to_parent;
    std::string from_name, to_name;
    if (const int e = OpenParent(fd_, device_, relative, from_parent, from_name)) return e;
    if (const int e = OpenParent(to.fd_, to.device_, to_relative, to_parent, to_name)) return e;
    return MoveNoReplace(from_parent.get(), from_name.c_str(), to_parent.get(), to_name.c_str());
}

int Folder::Remove(const fs::path& relative) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    struct stat st;
    if (const int e = StatAt(parent.get(), name.c_str(), st)) return e;
    return unlinkat(parent.get(), name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
}

int Folder::RemoveTree(const fs::path& relative) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    return DeleteAt(parent.get(), name.c_str(), device_);
}

int Folder::MakeExecutable(const fs::path& relative) const {
    Fd parent;
    std::string name;
    if (const int e = OpenParent(fd_, device_, relative, parent, name)) return e;
    const int fd = openat(parent.get(), name.c_str(), kOpenToRead);
    if (fd < 0) return errno == ELOOP ? kNotRegular : errno;
    Fd file(fd);
    struct stat st;
    if (const int e = StatOf(fd, st)) return e;
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    return fchmod(fd, 0755) == 0 ? 0 : errno;
}

int Folder::Hide(const fs::path&) const { return 0; }

int ReadRegularFile(const fs::path& path, std::uint64_t most, bool no_follow,
                    const std::function<void(const char*, std::size_t)>& take) {
    struct stat st;
    if (fstatat(AT_FDCWD, path.c_str(), &st, no_follow ? AT_SYMLINK_NOFOLLOW : 0) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
    const int fd = open(path.c_str(), no_follow ? kOpenToRead : kOpenToRead & ~O_NOFOLLOW);
    if (fd < 0) return errno == ELOOP ? kNotRegular : errno;
    Fd file(fd);
    return ReadOpen(fd, most, take);
}

bool DeleteTree(const fs::path& path) {
    struct stat st;
    if (fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const fs::path parent = path.has_relative_path() ? path.parent_path() : path;
    const int fd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    Fd folder(fd);
    return DeleteAt(fd, path.filename().c_str(), st.st_dev) == 0;
}

}  // namespace quill::native
