#include "record.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/messages.h"
#include "core/build_config.h"
#include "core/chains.h"
#include "core/settings_file.h"
#include "core/tree.h"
#include "writers/sink.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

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

// "1.0" or "1.1.0": the major and minor version, or nothing.
std::optional<std::pair<unsigned, unsigned>> MajorMinor(std::string_view version) {
    const std::vector<std::string> parts = Split(version, '.');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    unsigned numbers[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].size() > 4 || !ParseWhole(parts[i], numbers[i])) return std::nullopt;
    return std::pair{numbers[0], numbers[1]};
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
    if (!r.version.empty()) text += "version " + r.version + "\n";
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
    if (!r.finished) text += "state unfinished\n";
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
    // Line by line, so that a record far larger than a run makes costs no
    // more than its lines up to the first one too many.
    size_t at = 0;
    const auto next_line = [&](std::string& line) {
        if (at >= text.size()) return false;
        const size_t end = std::min(text.find('\n', at), text.size());
        line.assign(text.substr(at, end - at));
        at = end + 1;
        return true;
    };
    std::string line;
    if (!next_line(line) || line != kFirstLine) throw RecordError(std::string(msg::kRecordFirstLine));
    // The settings every record has, and those a later version added (a
    // record without them reads as before they were).
    const std::set<std::string> required_keys = {"code",  "folder", "target",   "codepage",  "credit",
                                                 "width", "depth",  "dirnames", "filenames", "phrases"};
    const std::set<std::string> optional_keys = {"version", "answercheck", "state"};
    std::set<std::string> seen_keys;
    std::set<std::string> folders, paths;
    long long folder_count = 0, file_count = 0, most_folders = -1;
    for (size_t n = 2; next_line(line); ++n) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) Fail(n, msg::RecordNoValue(line));
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (key == "dir" || key == "file") {
            if (most_folders < 0) {
                // The entries follow the settings: from here on the record is
                // bounded by what its own width and depth can give.
                for (const std::string& k : required_keys)
                    if (!seen_keys.count(k)) throw RecordError(msg::RecordKeyMissing(k));
                most_folders = MostFolders(r.width, r.depth);
            }
            RecordEntry e;
            std::string path = value;
            if (key == "file") {
                if (++file_count > kMostRunFiles) Fail(n, msg::RecordTooManyFiles(kMostRunFiles));
                const std::vector<std::string> parts = Split(value, ' ');
                if (parts.size() < 3) Fail(n, msg::RecordFileFields());
                if (!ParseWhole(parts[0], e.size)) Fail(n, msg::RecordBadSize(parts[0]));
                if (parts[1].size() != 8 || !ParseWhole(parts[1], e.crc, 16)) Fail(n, msg::RecordBadChecksum(parts[1]));
                path = value.substr(parts[0].size() + parts[1].size() + 2);
            } else if (++folder_count > most_folders) {
                Fail(n, msg::RecordTooManyFolders(most_folders));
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
        if (!required_keys.count(key) && !optional_keys.count(key)) Fail(n, msg::RecordUnknownKey(key));
        if (!r.entries.empty()) Fail(n, msg::RecordKeyAfterEntries(key));
        if (!seen_keys.insert(key).second) Fail(n, msg::RecordKeyTwice(key));
        const auto bad = [&] { Fail(n, msg::RecordBadValue(key, value)); };
        if (key == "version") {
            if (!MajorMinor(value)) bad();
            r.version = value;
        } else if (key == "code") {
            if (!ParseWhole(value, r.code)) bad();
        } else if (key == "folder") {
            if (value.empty() || (value.back() != '/' && value.back() != '\\')) bad();
            r.folder = value;
        } else if (key == "target") {
            if (value != "windows" && value != "linux") bad();
            r.target = value;
        } else if (key == "codepage") {
            if (!ParseWhole(value, r.code_page)) bad();
        } else if (key == "credit") {
            r.credit = value;
        } else if (key == "width" || key == "depth") {
            int& number = key == "width" ? r.width : r.depth;
            if (!ParseWhole(value, number) || number < 1 || number > 10) bad();
        } else if (key == "dirnames") {
            r.dir_names = ParseCommaText(value);
        } else if (key == "filenames") {
            r.file_names = ParseCommaText(value);
        } else if (key == "phrases") {
            if (value.size() != 8 || !ParseWhole(value, r.phrases_crc, 16)) Fail(n, msg::RecordBadChecksum(value));
        } else if (key == "answercheck") {
            if (value != "0" && value != "1") bad();
            r.answer_check = value == "1";
        } else if (key == "state") {
            if (value != "unfinished") bad();
            r.finished = false;
        }
    }
    for (const std::string& key : required_keys)
        if (!seen_keys.count(key)) throw RecordError(msg::RecordKeyMissing(key));
    if (!r.finished && !r.entries.empty()) throw RecordError(std::string(msg::kRecordUnfinishedWithEntries));
    std::sort(r.entries.begin(), r.entries.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; });
    return r;
}

bool MakesSameExercises(std::string_view recorded, std::string_view running) {
    if (recorded.empty()) return true;
    const auto made = MajorMinor(recorded), now = MajorMinor(running);
    return made && now && *made == *now;
}

std::uint32_t Crc32Of(std::string_view bytes) { return Crc32(bytes); }

int SumOf(const RootedFolder& root, std::string_view relative, DiskSum& sum) {
    sum = {};
    std::string head;
    return root.Read(relative, kAnySize, [&](const char* piece, std::size_t size) {
        if (head.size() < 4) head.append(piece, std::min<std::size_t>(size, 4 - head.size()));
        sum.crc = Crc32({piece, size}, sum.crc);
        sum.size += size;
        sum.elf = head == "\x7f" "ELF";
    });
}

std::uint32_t PhrasesCrc32(const Lines& phrases) {
    std::string joined;
    for (const std::string& line : phrases) joined += line + "\n";
    return Crc32Of(joined);
}

namespace {

// The settings of a run, as its record keeps them.
ExerciseRecord RecordOfSettings(const Generator& g) {
    ExerciseRecord r;
    r.version = kVersion;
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
    return r;
}

}  // namespace

ExerciseRecord StartRecord(const Generator& g) {
    ExerciseRecord r = RecordOfSettings(g);
    r.finished = false;
    return r;
}

ExerciseRecord MakeRecord(const Generator& g) {
    // From what the run knows it made: its folders and the files it summed.
    // Walking the folder instead costs a directory listing per folder, a
    // fifth of a run under Wine.
    ExerciseRecord r = RecordOfSettings(g);
    const std::string root = WithDelim(g.Quill);
    const auto relative = [&](const std::string& path) {
        if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
            throw FileError(msg::CannotWriteFile(root + kRecordName, msg::SystemReason(EINVAL)));
        std::string rel = path.substr(root.size());
        for (char& c : rel)
            if (c == kDelim) c = '/';
        return rel;
    };
    r.entries.reserve(g.SLDirs.size() + g.sums.size());
    for (const std::string& folder : g.SLDirs) r.entries.push_back({relative(folder), true, 0, 0});
    for (const auto& [path, sum] : g.sums) r.entries.push_back({relative(path), false, sum.size, sum.crc});
    std::sort(r.entries.begin(), r.entries.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; });
    return r;
}

void WriteRecord(const ExerciseRecord& record, const std::string& folder) {
    const std::string path = WithDelim(folder) + kRecordName;
    RootedFolder root;
    int e = RootedFolder::Open(folder, root);
    if (!e) e = root.Write(kRecordName, RecordText(record), true);
    if (e) throw FileError(msg::CannotWriteFile(path, ReasonOf(e)));
    root.Hide(kRecordName);
}

std::optional<ExerciseRecord> ReadRecord(const RootedFolder& root) {
    RootedFolder::Info info;
    if (root.Look(kRecordName, info) == ENOENT) return std::nullopt;
    std::string text;
    if (const int e = root.ReadWhole(kRecordName, kMostRecordBytes, text))
        throw RecordError(e == kTooLarge ? msg::RecordTooLarge(kMostRecordBytes) : ReasonOf(e));
    return ParseRecord(text);
}

std::optional<ExerciseRecord> ReadRecord(const std::string& folder) {
    RootedFolder root;
    if (RootedFolder::Open(folder, root) != 0) return std::nullopt;
    return ReadRecord(root);
}

}  // namespace quill
