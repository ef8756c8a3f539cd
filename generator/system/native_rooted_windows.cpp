#include "native_rooted.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace quill::native {

namespace {

// A number in decimal digits. std::to_wstring would link the C library's
// wide formatted printing, 33 KB of the shipped program, for this alone.
std::wstring Digits(unsigned long value) {
    std::wstring digits;
    do digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10)); while (value /= 10);
    return digits;
}

// Wine removes the target of a folder link (when empty) instead of the link
// itself, and moves the target instead of the link, so under Wine a link is
// left in place rather than removed, moved or replaced.
bool LinksCanBeRemoved() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return !wine;
}

int LastErrno() { return ErrnoOf(GetLastError()); }

bool IsReparse(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// True under Wine when a link is at `path`: a move or replace there would
// reach the link's target.
bool WineLinkAt(const std::wstring& path) {
    if (LinksCanBeRemoved()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsReparse(attributes);
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// The full path of `relative` under `root`. Every folder on the way must be
// a real folder, no reparse point (a link, junction or mount point): the
// system would follow one.
int Resolve(const std::wstring& root, const fs::path& relative, std::wstring& full) {
    std::vector<std::wstring> parts;
    for (const fs::path& part : relative)
        if (!part.empty()) parts.push_back(part.wstring());
    if (parts.empty()) return EINVAL;
    full = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        full += L"\\" + parts[i];
        if (i + 1 == parts.size()) break;
        const DWORD attributes = GetFileAttributesW(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
        if (IsReparse(attributes)) return ELOOP;
        if (!IsFolder(attributes)) return ENOTDIR;
    }
    return 0;
}

bool DeleteFileEntry(const std::wstring& path, DWORD attributes) {
    // The shell's delete removes read-only files too.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(path.c_str()) != FALSE;
}

int RemoveLink(const std::wstring& path, DWORD attributes) {
    if (!LinksCanBeRemoved()) return EPERM;
    const bool ok = IsFolder(attributes) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    return ok ? 0 : LastErrno();
}

// Deletes an entry, a folder with everything in it; a reparse point is
// removed as a link (or left), never entered.
int DeleteEntry(const std::wstring& path, DWORD attributes) {
    if (IsReparse(attributes)) return RemoveLink(path, attributes);
    if (!IsFolder(attributes)) return DeleteFileEntry(path, attributes) ? 0 : LastErrno();
    int first_error = 0;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const int e = DeleteEntry(path + L"\\" + name, data.dwFileAttributes);
            if (e && !first_error) first_error = e;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    if (first_error) return first_error;
    return RemoveDirectoryW(path.c_str()) ? 0 : LastErrno();
}

// Reads an opened file that must be a file on a disk (not a pipe, console or
// other device, not a folder or reparse point).
int ReadOpen(HANDLE file, std::uint64_t most, const std::function<void(const char*, std::size_t)>& take) {
    if (GetFileType(file) != FILE_TYPE_DISK) return kNotRegular;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return LastErrno();
    if (IsFolder(information.dwFileAttributes) || IsReparse(information.dwFileAttributes)) return kNotRegular;
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > most) return kTooLarge;
    constexpr DWORD kPiece = 1 << 16;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    std::uint64_t total = 0;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer.get(), kPiece, &n, nullptr)) return LastErrno();
        if (n == 0) return 0;
        total += n;
        if (total > most) return kTooLarge;
        take(buffer.get(), n);
    }
}

int OpenAndRead(const std::wstring& path, std::uint64_t most, bool no_follow,
                const std::function<void(const char*, std::size_t)>& take) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (IsFolder(attributes) || (no_follow && IsReparse(attributes))))
        return IsReparse(attributes) ? kNotRegular : EISDIR;
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN | (no_follow ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!file.ok()) return LastErrno();
    return ReadOpen(file.get(), most, take);
}

int WriteNew(const std::wstring& path, std::string_view bytes) {
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.ok()) return LastErrno();
    int error = 0;
    while (!bytes.empty() && !error) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), piece, &written, nullptr)) error = LastErrno();
        bytes.remove_prefix(written);
    }
    file.Close();
    // A file of its own, half made.
    if (error) DeleteFileW(path.c_str());
    return error;
}

}  // namespace

Folder::~Folder() = default;
Folder::Folder(Folder&& other) noexcept : root_(std::move(other.root_)) { other.root_.clear(); }
Folder& Folder::operator=(Folder&& other) noexcept {
    root_ = std::move(other.root_);
    other.root_.clear();
    return *this;
}

bool Folder::IsOpen() const { return !root_.empty(); }

int Folder::Open(const fs::path& path, Folder& folder) {
    std::wstring root = path.wstring();
    while (root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    const DWORD attributes = GetFileAttributesW(root.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
    if (IsReparse(attributes)) return ELOOP;
    if (!IsFolder(attributes)) return ENOTDIR;
    if (root.size() == 3 && root[2] == L'\\') root.pop_back();  // "C:": names follow "\"
    folder.root_ = root;
    return 0;
}

int Folder::OpenSub(const fs::path& relative, Folder& folder) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
    if (IsReparse(attributes)) return ELOOP;
    if (!IsFolder(attributes)) return ENOTDIR;
    folder.root_ = full;
    return 0;
}

int Folder::Info(const fs::path& relative, EntryInfo& info) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data)) return LastErrno();
    const DWORD a = data.dwFileAttributes;
    info.kind = IsReparse(a) ? EntryKind::Other : IsFolder(a) ? EntryKind::Folder : EntryKind::File;
    info.size = info.kind == EntryKind::File
                    ? (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow
                    : 0;
    info.executable = true;  // no execute bits here
    return 0;
}

int Folder::List(const fs::path& relative, std::vector<FolderEntry>& entries) const {
    entries.clear();
    std::wstring folder = root_;
    if (!relative.empty()) {
        if (const int e = Resolve(root_, relative, folder)) return e;
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
        if (IsReparse(attributes)) return ELOOP;
        if (!IsFolder(attributes)) return ENOTDIR;
    }
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return LastErrno();
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD a = data.dwFileAttributes;
        entries.push_back({fs::path(name), IsReparse(a)  ? EntryKind::Other
                                           : IsFolder(a) ? EntryKind::Folder
                                                         : EntryKind::File});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 0;
}

int Folder::Read(const fs::path& relative, std::uint64_t most,
                 const std::function<void(const char*, std::size_t)>& take) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    const int e = OpenAndRead(full, most, true, take);
    return e == EISDIR ? kNotRegular : e;
}

int Folder::MakeFolder(const fs::path& relative) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    return CreateDirectoryW(full.c_str(), nullptr) ? 0 : LastErrno();
}

int Folder::Write(const fs::path& relative, std::string_view bytes, bool replace, bool) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    if (!replace) return WriteNew(full, bytes);
    if (WineLinkAt(full)) return EPERM;
    const size_t cut = full.find_last_of(L'\\');
    for (int attempt = 0;; ++attempt) {
        const std::wstring temporary = full.substr(0, cut + 1) + L"." + full.substr(cut + 1) + L".quill-" +
                                       Digits(GetCurrentProcessId()) + L"-" + Digits(attempt);
        const int e = WriteNew(temporary, bytes);
        if (e == EEXIST && attempt < 100) continue;
        if (e) return e;
        if (MoveFileExW(temporary.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
        const int error = LastErrno();
        DeleteFileW(temporary.c_str());
        return error;
    }
}

int Folder::Move(const fs::path& relative, const Folder& to, const fs::path& to_relative) const {
    std::wstring from_full, to_full;
    if (const int e = Resolve(root_, relative, from_full)) return e;
    if (const int e = Resolve(to.root_, to_relative, to_full)) return e;
    if (WineLinkAt(from_full)) return EPERM;
    if (GetFileAttributesW(to_full.c_str()) != INVALID_FILE_ATTRIBUTES) return EEXIST;
    return MoveFileW(from_full.c_str(), to_full.c_str()) ? 0 : LastErrno();
}

int Folder::Remove(const fs::path& relative) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
    if (IsReparse(attributes)) return RemoveLink(full, attributes);
    if (IsFolder(attributes)) return RemoveDirectoryW(full.c_str()) ? 0 : LastErrno();
    return DeleteFileEntry(full, attributes) ? 0 : LastErrno();
}

int Folder::RemoveTree(const fs::path& relative) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastErrno();
    return DeleteEntry(full, attributes);
}

int Folder::MakeExecutable(const fs::path&) const { return 0; }

int Folder::Hide(const fs::path& relative) const {
    std::wstring full;
    if (const int e = Resolve(root_, relative, full)) return e;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
    return SetFileAttributesW(full.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) ? 0 : LastErrno();
}

int ReadRegularFile(const fs::path& path, std::uint64_t most, bool no_follow,
                    const std::function<void(const char*, std::size_t)>& take) {
    return OpenAndRead(path.wstring(), most, no_follow, take);
}

bool DeleteTree(const fs::path& path) {
    std::wstring full = path.wstring();
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return DeleteEntry(full, attributes) == 0;
}

}  // namespace quill::native
