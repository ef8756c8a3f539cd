#include "native_files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quill::native {

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSize(const fs::path& path, std::uint64_t& size) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool CreateFolder(const fs::path& path) {
    std::error_code ec;
    return fs::create_directory(path, ec) && !ec;
}

bool HasEntries(const fs::path& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    return !ec && it != fs::directory_iterator();
}

void Remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool EntryExists(const fs::path& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::FILE* OpenNewFile(const fs::path& path, int& error) {
    // O_EXCL with O_CREAT fails on any existing entry, a dangling link too.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = errno;
        close(fd);
        unlink(path.c_str());
    }
    return file;
}

bool Move(const fs::path& from, const fs::path& to) {
    return !EntryExists(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameReplacing(const fs::path& from, const fs::path& to, int& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

// DeleteTree: native_rooted_posix.cpp, beside the walk it shares.

std::vector<fs::path> ListPlainSubfolders(const fs::path& path) {
    std::vector<fs::path> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code type_ec;
        const fs::path name = it->path().filename();
        if (it->is_symlink(type_ec) || !it->is_directory(type_ec)) continue;
        if (!name.empty() && name.native()[0] != '.') names.push_back(name);
    }
    return names;
}

std::vector<FolderEntry> ListEntries(const fs::path& path) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(path.c_str());
    if (!dir) return entries;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        EntryKind kind = EntryKind::Other;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            kind = S_ISREG(st.st_mode) ? EntryKind::File : S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
        entries.push_back({name, kind});
    }
    closedir(dir);
    return entries;
}

bool SetHidden(const fs::path&) { return true; }

fs::path FullPath(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec) full = path;
    full = fs::weakly_canonical(full, ec).lexically_normal();
    if (full.has_relative_path() && !full.has_filename()) full = full.parent_path();
    return full;
}

std::vector<fs::path> HomeFolders() {
    std::vector<fs::path> homes;
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        homes.emplace_back(found->pw_dir);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/' && (homes.empty() || homes[0] != home))
        homes.emplace_back(home);
    return homes;
}

}  // namespace quill::native
