// The exercise's record of itself: one small hidden file in the exercise
// folder that says what a run made there, so that the exercise can later be
// recognised, replaced, checked and repaired. It holds the variant code, the
// settings that shape the exercise and every folder and file the run made
// with its size and CRC-32, and nothing that gives a pupil an answer: no
// phrase or fragment (only a checksum of the phrase list), and no mark of
// which files belong to chains.
//
// A run writes its record before it makes anything, marked unfinished, and
// writes it whole when it has made everything: a run that stopped or failed
// still leaves a record that lets it be repaired or replaced.
//
// Contents:
//   ExerciseRecord, RecordEntry     the record in memory
//   RecordText / ParseRecord        its text, both ways, bounded by what a run makes
//   StartRecord, MakeRecord         the record of a run beginning, and of one made
//   MakesSameExercises              whether this version repairs and replaces a record's exercise
//   WriteRecord / ReadRecord        through the file kRecordName
//   Crc32Of, PhrasesCrc32           the checksums it uses
#pragma once

#include "base/rooted_folder.h"
#include "base/text.h"
#include "core/generator.h"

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

// A record larger than this is refused before it is read. A run's largest
// record (kMostFolders folders, kMostRunFiles files) takes about 3 MB with
// paths of 60 characters; this leaves room for names ten times as long.
inline constexpr std::uint64_t kMostRecordBytes = 32u << 20;

// A record that cannot be read or believed. The message says what is wrong
// (and on which line), in Russian.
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
    // The version of Quill that made it ("1.1.0"); empty in the records of
    // versions before it was recorded.
    std::string version;
    std::uint64_t code = 0;         // the variant code
    std::string folder;             // the exercise folder as the run named it, delimiter at the end
    std::string target = "windows"; // "windows" or "linux": which programs it holds
    unsigned code_page = 1251;      // of the texts planted into programs
    std::string credit;             // the credit address drawn and named in files
    int width = 0, depth = 0;       // CountSubDir, CountSubLevel
    Lines dir_names, file_names;    // the name lists
    std::uint32_t phrases_crc = 0;  // PhrasesCrc32 of the phrase list
    bool answer_check = false;      // the task program checks typed phrases
    // False while the run that writes it is going ("state unfinished"): a
    // run that stopped or failed leaves it so, with no entries.
    bool finished = true;
    std::vector<RecordEntry> entries;  // folders and files, sorted by path

    // The entry of `path`, or null.
    const RecordEntry* Find(std::string_view path) const;
};

// The text of a record: "quill-exercise 1", then one "key value" line per
// setting, the version first (an unfinished record adds "state unfinished"
// after them), then
// "dir PATH" and "file SIZE CRC PATH" lines, each ending in LF.
// "answercheck 1" stands only when the task program checks phrases, so the
// record of an exercise without it is what it always was; a finished record
// reads as the records of earlier versions did.
std::string RecordText(const ExerciseRecord& record);

// Reads a record's text. Throws RecordError, naming the line, for anything
// else: another first line, an unknown, repeated or missing key (only
// "version" and "answercheck" may be missing, as in records written before
// them), a version that is not two or three numbers with dots, a number
// that is not one, an entry path that is absolute, empty, holds "." or ".."
// components, a backslash or a control character, or appears twice, a file
// whose folder the record does not list, and more folders than its width and
// depth give (MostFolders) or more files than a run makes (kMostRunFiles):
// refused at the first line too many, so a huge record costs no more.
ExerciseRecord ParseRecord(std::string_view text);

// The record a run writes before it makes anything: the settings from g,
// unfinished, no entries.
ExerciseRecord StartRecord(const Generator& g);

// The record of the exercise that g has just made, whole, in g.Quill: the
// settings from g, and every folder and file but the record itself with the
// size and checksum the run took as it wrote each file (g.sums). Call only
// after a run that wrote every file (g.files_failed == 0). Throws FileError
// for a path of the run that lies outside g.Quill.
ExerciseRecord MakeRecord(const Generator& g);

// Whether this version of Quill makes, for the record's code and settings,
// the files the version that wrote it made: the same major and minor
// version. A patch release never changes what a variant code makes (the
// golden keys pin it), a minor or major one may. A record without a version
// is taken as this version's, as before versions were recorded.
bool MakesSameExercises(std::string_view recorded, std::string_view running);

// Writes the record into its folder (replacing an older one, never through
// a link) and hides it. Throws FileError.
void WriteRecord(const ExerciseRecord& record, const std::string& folder);

// The record in the folder open as `root`: nothing when there is no entry of
// its name; throws RecordError when there is one that is no regular file, is
// too large, cannot be read or parsed.
std::optional<ExerciseRecord> ReadRecord(const RootedFolder& root);
// The same for the folder at `folder`; nothing when the folder is missing.
std::optional<ExerciseRecord> ReadRecord(const std::string& folder);

// zlib's CRC-32 of bytes.
std::uint32_t Crc32Of(std::string_view bytes);

// The size and CRC-32 of the regular file `relative` under `root`, and
// whether it starts as an ELF program does. An error code for ReasonOf
// when it cannot be read.
struct DiskSum {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool elf = false;
};
int SumOf(const RootedFolder& root, std::string_view relative, DiskSum& sum);

// The checksum of a phrase list as a run reads it (lines joined by LF).
std::uint32_t PhrasesCrc32(const Lines& phrases);

}  // namespace quill
