#include "files.h"

#include "errors.h"
#include "messages.h"
#include "rooted_folder.h"
#include "system/native_files.h"
#include "text.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace quill {

fs::path ToPath(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FromPath(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

bool Exists(std::string_view path) { return native::Exists(ToPath(path)); }

bool FolderExists(std::string_view path) { return native::IsFolder(ToPath(path)); }

bool CreateFolder(std::string_view path) {
    if (path.empty()) return false;
    return native::CreateFolder(ToPath(path));
}

bool CreateFolders(std::string_view path) {
    if (path.empty() || FolderExists(path)) return !path.empty();
    const fs::path parent = ToPath(path).parent_path();
    if (!parent.empty() && parent != ToPath(path)) CreateFolders(FromPath(parent));
    CreateFolder(path);
    return FolderExists(path);
}

std::optional<std::uint64_t> FileSize(std::string_view path) {
    std::uint64_t size = 0;
    if (!native::FileSize(ToPath(path), size)) return std::nullopt;
    return size;
}

bool FolderHasEntries(std::string_view path) { return native::HasEntries(ToPath(path)); }

std::vector<std::string> ListVisibleSubfolders(std::string_view path) {
    std::vector<std::string> names;
    for (const fs::path& name : native::ListPlainSubfolders(ToPath(path))) names.push_back(FromPath(name));
    return names;
}

bool DeleteDirectory(std::string_view path) { return native::DeleteTree(ToPath(path)); }

bool EntryExists(std::string_view path) { return native::EntryExists(ToPath(path)); }

std::string CanonicalPath(std::string_view path) { return FromPath(native::FullPath(ToPath(path)).make_preferred()); }

bool IsSameOrInside(std::string_view inner, std::string_view outer) {
    const fs::path in = ToPath(inner), out = ToPath(outer);
    auto i = in.begin();
    for (auto o = out.begin(); o != out.end(); ++o, ++i) {
        if (o->empty()) continue;  // the empty last element of a path ending in a delimiter
        if (i == in.end()) return false;
#ifdef _WIN32
        if (!EqualNoCase(FromPath(*i), FromPath(*o))) return false;
#else
        if (*i != *o) return false;
#endif
    }
    return true;
}

std::vector<std::string> HomeFolders() {
    std::vector<std::string> homes;
    for (const fs::path& home : native::HomeFolders()) homes.push_back(CanonicalPath(FromPath(home)));
    return homes;
}

namespace {

void WalkInto(const fs::path& folder, const std::string& prefix, std::vector<WalkItem>& items) {
    for (const native::FolderEntry& entry : native::ListEntries(folder)) {
        const std::string path = prefix + FromPath(entry.name);
        const WalkItem::Kind kind = entry.kind == native::EntryKind::File     ? WalkItem::Kind::File
                                    : entry.kind == native::EntryKind::Folder ? WalkItem::Kind::Folder
                                                                              : WalkItem::Kind::Other;
        items.push_back({path, kind});
        if (kind == WalkItem::Kind::Folder) WalkInto(folder / entry.name, path + "/", items);
    }
}

}  // namespace

std::vector<WalkItem> WalkFolder(std::string_view folder) {
    std::vector<WalkItem> items;
    WalkInto(ToPath(folder), "", items);
    return items;
}

std::string JoinRelative(std::string_view folder, std::string_view relative) {
    std::string path = WithDelim(folder);
    for (char c : relative) path += c == '/' ? kDelim : c;
    return path;
}

bool HideFile(std::string_view path) { return native::SetHidden(ToPath(path)); }

bool MoveEntry(std::string_view from, std::string_view to) { return native::Move(ToPath(from), ToPath(to)); }

void RemoveFile(std::string_view path) { native::Remove(ToPath(path)); }

std::string ReadFile(std::string_view path, std::uint64_t most) {
    std::string bytes;
    const int e = native::ReadRegularFile(ToPath(path), most, false,
                                          [&](const char* piece, std::size_t size) { bytes.append(piece, size); });
    if (e == ENOENT) throw FileError::Open(std::string(path), e);
    if (e) throw FileError(msg::CannotReadFile(path, ReasonOf(e)));
    return bytes;
}

}  // namespace quill
