// A seed is a teacher's variant code: with the same settings it must give
// the same exercise on every system and in every later version. These keys
// pin it: the answer key and the list of files of a few seeds and settings,
// paths relative to the exercise folder with "/" between components. Any
// change to what a code produces fails here (pictures may change their
// looks; which files exist, their paths and what they say may not).
//
// After a deliberate change (which breaks every code handed out before),
// write the new keys with QUILL_WRITE_GOLDEN=<folder> and commit them.
#include "base/files.h"
#include "core/generator.h"
#include "core/record.h"
#include "core/run.h"
#include "base/text.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "writers/sink.h"

#include "embedded/golden_default.h"
#include "embedded/golden_default_bytes.h"
#include "embedded/golden_groups_10_30.h"
#include "embedded/golden_wide_shallow.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

// `path` relative to `root` (which ends in a delimiter), with "/" between components.
std::string Relative(const std::string& path, const std::string& root) {
    std::string relative = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    std::replace(relative.begin(), relative.end(), kDelim, '/');
    return relative;
}

// The answer key (every path in it made relative), then every folder ("/"
// at the end) and file of the exercise, sorted.
std::string GoldenText(const Generator& g) {
    const std::string root = g.Quill;
    std::string text = "# answer key\n";
    for (std::string line : g.SLAnswer) {
        for (size_t at; (at = line.find(root)) != std::string::npos;) {
            const size_t end = line.find(']', at);
            line.replace(at, end - at, Relative(line.substr(at, end - at), root));
        }
        text += line + "\n";
    }
    Lines entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToPath(root))) {
        // The record names the folder and the checksums of files whose
        // pictures may change their looks: it is pinned by what it lists.
        if (entry.path().filename() == ToPath(kRecordName)) continue;
        entries.push_back(Relative(FromPath(entry.path()), root) + (entry.is_directory() ? "/" : ""));
    }
    std::sort(entries.begin(), entries.end());
    text += "# files\n";
    for (const std::string& entry : entries) text += entry + "\n";
    return text;
}

// Every file of the exercise, sorted by path: its size and the CRC-32 of its
// bytes. Programs are left out: they carry viewers built for the system at hand.
std::string BytesText(const Generator& g) {
    const std::string root = g.Quill;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToPath(root))) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = Relative(FromPath(entry.path()), root);
        // Programs carry the viewers as this build made them, and the record
        // lists the programs' checksums: both change with every build.
        if (LowerCase(ExtensionOf(relative)) == ".exe" || relative == kRecordName) continue;
        const std::string bytes = ReadFile(FromPath(entry.path()));
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        std::ostringstream line;
        line << bytes.size() << ' ' << std::hex << std::setw(8) << std::setfill('0') << crc;
        files.emplace_back(relative, line.str());
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& [path, digest] : files) text += path + " " + digest + "\n";
    return text;
}

struct GoldenCase {
    const char* name;
    std::uint64_t seed;
    std::function<void(Settings&)> settings;
    std::string_view expected;
};

TEST(Golden, AVariantCodeGivesTheSameExercise) {
    const GoldenCase cases[] = {
        {"default", 1, [](Settings&) {}, embedded::golden_default()},
        {"groups_10_30", 2,
         [](Settings& s) {
             // The default phrases on lines 10 … 19 and 30 … 39: plans with ".mp4" and ".rtf".
             const Lines phrases = Settings::DefaultPhrases();
             s.phrases = Lines(10, "");
             s.phrases.insert(s.phrases.end(), phrases.begin(), phrases.end());
             s.phrases.insert(s.phrases.end(), 10, "");
             s.phrases.insert(s.phrases.end(), phrases.begin(), phrases.end());
         },
         embedded::golden_groups_10_30()},
        {"wide_shallow", 3,
         [](Settings& s) {
             s.count_sub_dir.Set(10);
             s.count_sub_level.Set(2);
         },
         embedded::golden_wide_shallow()},
    };
    const char* write_to = std::getenv("QUILL_WRITE_GOLDEN");
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        Generator g(ui, c.seed);
        c.settings(g.settings);
        ASSERT_EQ(RunOneClick(g, dir / "exercise"), RunOutcome::Finished) << ui.Log();
        const std::string actual = GoldenText(g);
        if (write_to) WriteWholeFile(WithDelim(write_to) + c.name + ".txt", actual);
        // The key files are kept with LF line ends on every system.
        std::string expected(c.expected);
        expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
        EXPECT_EQ(actual, expected) << "the exercise of this variant code changed";
    }
}

// The bytes too, not only the names: whatever a change does to how files are
// made (caches, threads, buffers), the default exercise of a seed keeps every
// byte. Chain files name full paths, so the exercise is made in the fixed
// relative folder "exercise" (its texts then read the same in any temporary
// folder; a one-click run would make it absolute first);
// the key is for systems with "/" between path components. A deliberate
// change of what a file says or looks like rewrites default_bytes.txt with
// QUILL_WRITE_GOLDEN.
TEST(Golden, TheDefaultExerciseKeepsItsBytes) {
    if (kDelim != '/') GTEST_SKIP() << "the key holds paths with \"/\" between components";
    TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ToPath(dir.path()));
    RecordingUi ui;
    Generator g(ui, 1);
    g.Quill = WithDelim("exercise");
    RunOutcome outcome = RunOutcome::Stopped;
    if (CreateFolder("exercise")) outcome = BuildExercise(g);
    const std::string actual = outcome == RunOutcome::Finished ? BytesText(g) : "";
    std::filesystem::current_path(previous);
    ASSERT_EQ(outcome, RunOutcome::Finished) << ui.Log();
    if (const char* write_to = std::getenv("QUILL_WRITE_GOLDEN"))
        WriteWholeFile(WithDelim(write_to) + "default_bytes.txt", actual);
    std::string expected(embedded::golden_default_bytes());
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(actual, expected) << "a file of the default exercise changed its bytes";
}

}  // namespace
}  // namespace quill
