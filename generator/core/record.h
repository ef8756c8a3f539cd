// The exercise's record of itself: one small hidden file in the exercise
// folder that says what a run made there, so that the exercise can later be
// recognised, replaced, checked and repaired. It holds the variant code, the
// settings that shape the exercise and every folder and file the run made
// with its size and CRC-32, and nothing that gives a pupil an answer: no
// phrase or fragment (only a checksum of the phrase list), and no mark of
// which files belong to chains.
//
// Contents:
//   ExerciseRecord, RecordEntry     the record in memory
//   RecordText / ParseRecord        its text, both ways
//   MakeRecord                      the record of a run just made
//   WriteRecord / ReadRecord        through the file kRecordName
//   Crc32Of, FileCrc32, PhrasesCrc32   the checksums it uses
#pragma once

#include "core/generator.h"
#include "base/text.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The record's file name in the exercise folder (a dot-name, and hidden on
// Windows).
inline constexpr const char* kRecordName = ".quill-exercise";

// A record that cannot be read. The message says what is wrong and on which
// line.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordEntry {
    std::string path;        // relative to the exercise folder, "/" between components
    bool folder = false;
    std::uint64_t size = 0;  // files only
    std::uint32_t crc = 0;   // files only: zlib's CRC-32 of the bytes
};

struct ExerciseRecord {
    std::uint64_t code = 0;         // the variant code
    std::string folder;             // the exercise folder as the run named it, delimiter at the end
    std::string target = "windows"; // "windows" or "linux": which programs it holds
    unsigned code_page = 1251;      // of the texts planted into programs
    std::string credit;             // the credit address drawn and named in files
    int width = 0, depth = 0;       // CountSubDir, CountSubLevel
    Lines dir_names, file_names;    // the name lists
    std::uint32_t phrases_crc = 0;  // PhrasesCrc32 of the phrase list
    bool answer_check = false;      // the task program checks typed phrases
    std::vector<RecordEntry> entries;  // folders and files, sorted by path

    // The entry of `path`, or null.
    const RecordEntry* Find(std::string_view path) const;
};

// The text of a record: "quill-exercise 1", then one "key value" line per
// setting, then "dir PATH" and "file SIZE CRC PATH" lines, each ending in LF.
// "answercheck 1" stands only when the task program checks phrases, so the
// record of an exercise without it is what it always was.
std::string RecordText(const ExerciseRecord& record);

// Reads a record's text. Throws RecordError, naming the line, for anything
// else: another first line, an unknown, repeated or missing key (only
// "answercheck" may be missing: off, as records written before it), a number
// that is not one, an entry path that is absolute, empty, holds "." or ".."
// components, a backslash or a control character, or appears twice, or a
// file whose folder the record does not list.
ExerciseRecord ParseRecord(std::string_view text);

// The record of the exercise that g has just made in g.Quill: the settings
// from g, and every folder and file but the record itself with the size and
// checksum the run took as it wrote each file (g.sums). The entries are what
// the run made (g.SLDirs, g.sums) when every file was written; after a failed
// write they come from the folder on disk, and a file the run did not write
// is read back for them.
ExerciseRecord MakeRecord(const Generator& g);

// Writes the record into its folder (replacing an older one) and hides it.
// Throws FileError.
void WriteRecord(const ExerciseRecord& record, const std::string& folder);

// The record in `folder`: nothing when there is no record file; throws
// RecordError when there is one that cannot be read.
std::optional<ExerciseRecord> ReadRecord(const std::string& folder);

// zlib's CRC-32 of bytes, and of a file read in pieces (nothing when it
// cannot be read). `size` receives the file's size.
std::uint32_t Crc32Of(std::string_view bytes);
std::optional<std::uint32_t> FileCrc32(const std::string& path, std::uint64_t& size);

// The checksum of a phrase list as a run reads it (lines joined by LF).
std::uint32_t PhrasesCrc32(const Lines& phrases);

}  // namespace quill
