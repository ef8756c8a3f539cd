#include "rooted_folder.h"

#include "base/messages.h"

namespace quill {

int RootedFolder::Open(std::string_view path, RootedFolder& folder) {
    return native::Folder::Open(ToPath(path), folder.folder_);
}

int RootedFolder::OpenSub(std::string_view relative, RootedFolder& folder) const {
    return folder_.OpenSub(ToPath(relative), folder.folder_);
}

int RootedFolder::Look(std::string_view relative, Info& info) const { return folder_.Info(ToPath(relative), info); }

namespace {

void WalkInto(const native::Folder& root, const std::string& prefix, std::vector<WalkItem>& items) {
    std::vector<native::FolderEntry> entries;
    if (root.List(ToPath(prefix), entries) != 0) return;
    for (const native::FolderEntry& entry : entries) {
        const std::string path = prefix + (prefix.empty() ? "" : "/") + FromPath(entry.name);
        const WalkItem::Kind kind = entry.kind == native::EntryKind::File     ? WalkItem::Kind::File
                                    : entry.kind == native::EntryKind::Folder ? WalkItem::Kind::Folder
                                                                              : WalkItem::Kind::Other;
        items.push_back({path, kind});
        if (kind == WalkItem::Kind::Folder) WalkInto(root, path, items);
    }
}

}  // namespace

std::vector<WalkItem> RootedFolder::Walk() const {
    std::vector<WalkItem> items;
    WalkInto(folder_, "", items);
    return items;
}

int RootedFolder::Read(std::string_view relative, std::uint64_t most,
                       const std::function<void(const char*, std::size_t)>& take) const {
    return folder_.Read(ToPath(relative), most, take);
}

int RootedFolder::ReadWhole(std::string_view relative, std::uint64_t most, std::string& bytes) const {
    bytes.clear();
    return Read(relative, most, [&](const char* piece, std::size_t size) { bytes.append(piece, size); });
}

int RootedFolder::MakeFolder(std::string_view relative) const { return folder_.MakeFolder(ToPath(relative)); }

int RootedFolder::Write(std::string_view relative, std::string_view bytes, bool replace, bool executable) const {
    return folder_.Write(ToPath(relative), bytes, replace, executable);
}

int RootedFolder::Move(std::string_view relative, const RootedFolder& to, std::string_view to_relative) const {
    return folder_.Move(ToPath(relative), to.folder_, ToPath(to_relative));
}

int RootedFolder::Remove(std::string_view relative) const { return folder_.Remove(ToPath(relative)); }

int RootedFolder::RemoveTree(std::string_view relative) const { return folder_.RemoveTree(ToPath(relative)); }

int RootedFolder::MakeExecutable(std::string_view relative) const { return folder_.MakeExecutable(ToPath(relative)); }

int RootedFolder::Hide(std::string_view relative) const { return folder_.Hide(ToPath(relative)); }

std::string ReasonOf(int code) {
    if (code == kNotRegular) return std::string(msg::kNotARegularFile);
    if (code == kTooLarge) return std::string(msg::kTooLargeToRead);
    return msg::SystemReason(code);
}

}  // namespace quill
