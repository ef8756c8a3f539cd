#include "record.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/settings_file.h"
#include "writers/sink.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace quill {

namespace {

constexpr std::string_view kFirstLine = "quill-exercise 1";

std::string Hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && ptr == end;
}

[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw RecordError(msg::RecordLine(line, what));
}

// An entry path is relative, "/"-separated, with plain components only.
bool IsSafeEntryPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (const std::string& part : Split(path, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 32 || c == '\\' || c == 127) return false;
#ifdef _WIN32
        if (part.find(':') != std::string::npos) return false;
#endif
    }
    return true;
}

std::string ParentOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

const RecordEntry* ExerciseRecord::Find(std::string_view path) const {
    const auto it = std::lower_bound(entries.begin(), entries.end(), path,
                                     [](const RecordEntry& e, std::string_view p) { return e.path < p; });
    return it != entries.end() && it->path == path ? &*it : nullptr;
}

std::string RecordText(const ExerciseRecord& r) {
    std::string text(kFirstLine);
    text += "\n";
    text += "code " + std::to_string(r.code) + "\n";
    text += "folder " + r.folder + "\n";
    text += "target " + r.target + "\n";
    text += "codepage " + std::to_string(r.code_page) + "\n";
    text += "credit " + r.credit + "\n";
    text += "width " + std::to_string(r.width) + "\n";
    text += "depth " + std::to_string(r.depth) + "\n";
    text += "dirnames " + CommaText(r.dir_names) + "\n";
    text += "filenames " + CommaText(r.file_names) + "\n";
    text += "phrases " + Hex8(r.phrases_crc) + "\n";
    if (r.answer_check) text += "answercheck 1\n";
    for (const RecordEntry& e : r.entries) {
        if (e.folder)
            text += "dir " + e.path + "\n";
        else
            text += "file " + std::to_string(e.size) + " " + Hex8(e.crc) + " " + e.path + "\n";
    }
    return text;
}

ExerciseRecord ParseRecord(std::string_view text) {
    ExerciseRecord r;
    if (text.find('\0') != std::string_view::npos) throw RecordError(std::string(msg::kRecordNul));
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty() || lines[0] != kFirstLine)
        throw RecordError(std::string(msg::kRecordFirstLine));
    std::set<std::string> seen_keys;
    std::set<std::string> folders, paths;
    const std::set<std::string> settings_keys = {"code",  "folder", "target",   "codepage",  "credit",
                                                 "width", "depth",  "dirnames", "filenames", "phrases"};
    const std::set<std::string> optional_keys = {"answercheck"};
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t n = i + 1;
        const std::string& line = lines[i];
        const size_t space = line.find(' ');
        if (space == std::string::npos) Fail(n, msg::RecordNoValue(line));
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (key == "dir" || key == "file") {
            RecordEntry e;
            std::string path = value;
            if (key == "file") {
                const std::vector<std::string> parts = Split(value, ' ');
                if (parts.size() < 3) Fail(n, msg::RecordFileFields());
                if (!ParseWhole(parts[0], e.size)) Fail(n, msg::RecordBadSize(parts[0]));
                if (parts[1].size() != 8 || !ParseWhole(parts[1], e.crc, 16))
                    Fail(n, msg::RecordBadChecksum(parts[1]));
                path = value.substr(parts[0].size() + parts[1].size() + 2);
            }
            e.folder = key == "dir";
            e.path = path;
            if (!IsSafeEntryPath(path)) Fail(n, msg::RecordBadPath(path));
            if (path == kRecordName) Fail(n, std::string(msg::kRecordListsItself));
            if (!paths.insert(LowerCase(path)).second) Fail(n, msg::RecordTwice(path));
            const std::string parent = ParentOf(path);
            if (!parent.empty() && !folders.count(parent)) Fail(n, msg::RecordParentMissing(path));
            if (e.folder) folders.insert(path);
            r.entries.push_back(std::move(e));
            continue;
        }
        if (!settings_keys.count(key) && !optional_keys.count(key)) Fail(n, msg::RecordUnknownKey(key));
        if (!r.entries.empty()) Fail(n, msg::RecordKeyAfterEntries(key));
        if (!seen_keys.insert(key).second) Fail(n, msg::RecordKeyTwice(key));
        if (key == "code") {
            if (!ParseWhole(value, r.code)) Fail(n, msg::RecordBadValue(key, value));
        } else if (key == "folder") {
            if (value.empty() || (value.back() != '/' && value.back() != '\\')) Fail(n, msg::RecordBadValue(key, value));
            r.folder = value;
        } else if (key == "target") {
            if (value != "windows" && value != "linux") Fail(n, msg::RecordBadValue(key, value));
            r.target = value;
        } else if (key == "codepage") {
            if (!ParseWhole(value, r.code_page)) Fail(n, msg::RecordBadValue(key, value));
        } else if (key == "credit") {
            r.credit = value;
        } else if (key == "width" || key == "depth") {
            int& number = key == "width" ? r.width : r.depth;
            if (!ParseWhole(value, number) || number < 1 || number > 10) Fail(n, msg::RecordBadValue(key, value));
        } else if (key == "dirnames") {
            r.dir_names = ParseCommaText(value);
        } else if (key == "filenames") {
            r.file_names = ParseCommaText(value);
        } else if (key == "phrases") {
            if (value.size() != 8 || !ParseWhole(value, r.phrases_crc, 16))
                Fail(n, msg::RecordBadChecksum(value));
        } else if (key == "answercheck") {
            if (value != "0" && value != "1") Fail(n, msg::RecordBadValue(key, value));
            r.answer_check = value == "1";
        }
    }
    for (const std::string& key : settings_keys)
        if (!seen_keys.count(key)) throw RecordError(msg::RecordKeyMissing(key));
    std::sort(r.entries.begin(), r.entries.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; });
    return r;
}

std::uint32_t Crc32Of(std::string_view bytes) { return Crc32(bytes); }

std::optional<std::uint32_t> FileCrc32(const std::string& path, std::uint64_t& size) {
#ifdef _WIN32
    std::FILE* f = _wfopen(ToPath(path).c_str(), L"rb");
#else
    std::FILE* f = std::fopen(ToPath(path).c_str(), "rb");
#endif
    if (!f) return std::nullopt;
    std::uint32_t crc = 0;
    size = 0;
    // On the heap: a thread-local buffer would be zeroed for every thread
    // the program starts.
    constexpr std::size_t kBufferSize = 1 << 16;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    size_t n;
    while ((n = std::fread(buffer.get(), 1, kBufferSize, f)) > 0) {
        crc = Crc32({buffer.get(), n}, crc);
        size += n;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return crc;
}

std::uint32_t PhrasesCrc32(const Lines& phrases) {
    std::string joined;
    for (const std::string& line : phrases) joined += line + "\n";
    return Crc32Of(joined);
}

namespace {

// The entries of a run that wrote every file it meant to, from what it knows
// it made: its folders and the files it summed. Walking the folder instead
// costs a directory listing per folder, a fifth of a run under Wine. Null
// after a failed write (a file the run could not finish may still be on
// disk: only the folder tells) or for a path outside the exercise folder.
std::optional<std::vector<RecordEntry>> MadeEntries(const Generator& g) {
    if (g.files_failed > 0) return std::nullopt;
    const std::string root = WithDelim(g.Quill);
    const auto relative = [&](const std::string& path) -> std::optional<std::string> {
        if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return std::nullopt;
        std::string rel = path.substr(root.size());
        for (char& c : rel)
            if (c == kDelim) c = '/';
        return rel;
    };
    std::vector<RecordEntry> entries;
    entries.reserve(g.SLDirs.size() + g.sums.size());
    std::unordered_set<std::string> folders;
    for (const std::string& folder : g.SLDirs) {
        std::optional<std::string> rel = relative(folder);
        if (!rel) return std::nullopt;
        folders.insert(*rel);
        entries.push_back({std::move(*rel), true, 0, 0});
    }
    for (const auto& [path, sum] : g.sums) {
        std::optional<std::string> rel = relative(path);
        if (!rel) return std::nullopt;
        const size_t slash = rel->rfind('/');
        if (slash != std::string::npos && !folders.count(rel->substr(0, slash))) return std::nullopt;
        entries.push_back({std::move(*rel), false, sum.size, sum.crc});
    }
    std::sort(entries.begin(), entries.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; });
    return entries;
}

}  // namespace

ExerciseRecord MakeRecord(const Generator& g) {
    ExerciseRecord r;
    r.code = g.variant_code;
    r.folder = WithDelim(g.Quill);
    r.target = g.env.target == Target::Linux ? "linux" : "windows";
    r.code_page = g.env.code_page;
    r.credit = g.env.credit_address;
    r.width = g.settings.count_sub_dir.value();
    r.depth = g.settings.count_sub_level.value();
    r.dir_names = g.settings.dir_names;
    r.file_names = g.settings.file_names;
    r.phrases_crc = PhrasesCrc32(g.settings.phrases);
    r.answer_check = g.settings.answer_check;
    if (std::optional<std::vector<RecordEntry>> made = MadeEntries(g)) {
        r.entries = std::move(*made);
        return r;
    }
    for (const WalkItem& item : WalkFolder(g.Quill)) {
        if (item.path == kRecordName || item.kind == WalkItem::Kind::Other) continue;
        RecordEntry e;
        e.path = item.path;
        e.folder = item.kind == WalkItem::Kind::Folder;
        if (!e.folder) {
            const std::string path = JoinRelative(g.Quill, item.path);
            if (const auto written = g.sums.find(path); written != g.sums.end()) {
                e.size = written->second.size;
                e.crc = written->second.crc;
            } else {
                const std::optional<std::uint32_t> crc = FileCrc32(path, e.size);
                if (!crc) throw FileError::Read(path, errno ? errno : EIO);
                e.crc = *crc;
            }
        }
        r.entries.push_back(std::move(e));
    }
    std::sort(r.entries.begin(), r.entries.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; });
    return r;
}

void WriteRecord(const ExerciseRecord& record, const std::string& folder) {
    const std::string path = WithDelim(folder) + kRecordName;
    WriteWholeFile(path, RecordText(record));
    HideFile(path);
}

std::optional<ExerciseRecord> ReadRecord(const std::string& folder) {
    const std::string path = WithDelim(folder) + kRecordName;
    if (!EntryExists(path)) return std::nullopt;
    std::string text;
    try {
        text = ReadFile(path);
    } catch (const FileError& e) {
        throw RecordError(e.what());
    }
    return ParseRecord(text);
}

}  // namespace quill
