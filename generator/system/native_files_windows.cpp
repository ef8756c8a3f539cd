#include "native_files.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace fs = std::filesystem;

namespace quill::native {

int ErrnoOf(unsigned long error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return EIO;
    }
}

namespace {

std::wstring Trimmed(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// The attributes of what `path` names, a final link followed as std::filesystem
// follows it; INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD FollowedAttributes(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != FALSE;
    CloseHandle(handle);
    return known ? information.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool Exists(const fs::path& path) { return FollowedAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const fs::path& path) {
    const DWORD attributes = FollowedAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileSize(const fs::path& path, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool CreateFolder(const fs::path& path) { return CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

bool HasEntries(const fs::path& path) {
    WIN32_FIND_DATAW data;
    std::wstring pattern = Trimmed(path.wstring());
    if (pattern.empty()) return false;
    pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool any = false;
    do {
        const std::wstring name = data.cFileName;
        any = name != L"." && name != L"..";
    } while (!any && FindNextFileW(find, &data));
    FindClose(find);
    return any;
}

void Remove(const fs::path& path) {
    if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
}

bool EntryExists(const fs::path& path) {
    // The attributes of a link are its own: GetFileAttributesW does not follow it.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* OpenNewFile(const fs::path& path, int& error) {
    // CREATE_NEW fails on any existing entry; FILE_FLAG_OPEN_REPARSE_POINT
    // keeps it from following a final link and creating its target.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrnoOf(GetLastError());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!file) {
        error = EIO;
        if (fd >= 0) _close(fd);
        else CloseHandle(handle);
        DeleteFileW(path.c_str());
    }
    return file;
}

bool Move(const fs::path& from, const fs::path& to) { return MoveFileW(from.c_str(), to.c_str()) != 0; }

bool RenameReplacing(const fs::path& from, const fs::path& to, int& error) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    error = ErrnoOf(GetLastError());
    return false;
}

// DeleteTree: native_rooted_windows.cpp, beside the walk it shares.

std::vector<fs::path> ListPlainSubfolders(const fs::path& path) {
    std::vector<fs::path> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path / L"*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    do {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & kLeftOut) && name != L"." &&
            name != L"..")
            names.emplace_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::vector<FolderEntry> ListEntries(const fs::path& path) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path / L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD a = data.dwFileAttributes;
        const EntryKind kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Other
                               : (a & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::Folder
                                                                  : EntryKind::File;
        entries.push_back({fs::path(name), kind});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

bool SetHidden(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
}

fs::path FullPath(const fs::path& path) {
    const std::wstring input = path.wstring();
    DWORD size = GetFullPathNameW(input.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(input.c_str(), size, full.data(), nullptr);
    full.resize(size);
    full = Trimmed(full);
    // Long names for the part that exists: GetLongPathNameW needs an existing path.
    std::wstring head = full, tail;
    for (;;) {
        const DWORD n = GetLongPathNameW(head.c_str(), nullptr, 0);
        if (n > 0) {
            std::wstring longer(n, L'\0');
            const DWORD m = GetLongPathNameW(head.c_str(), longer.data(), n);
            if (m > 0 && m < n) {
                longer.resize(m);
                return fs::path(Trimmed(longer + tail));
            }
        }
        const size_t cut = head.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut < 3) break;
        tail = head.substr(cut) + tail;
        head.resize(cut);
    }
    return fs::path(full);
}

std::vector<fs::path> HomeFolders() {
    wchar_t buffer[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, buffer)) && buffer[0])
        return {fs::path(buffer)};
    return {};
}

}  // namespace quill::native
