// A run done again for an exercise that its record describes, without
// touching the disk: the tree, chain and decoy passes ask an answer book
// built from the record instead of the file system, and every file's bytes
// go to memory. With the same settings and phrases this gives exactly the
// bytes the run wrote, for the same folder, so that damaged files can be
// written again as they were.
#pragma once

#include "core/record.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace quill {

struct ReplayResult {
    // Bytes of the files asked for, by record path.
    std::map<std::string, std::string> bytes;
    // Size and CRC-32 of every file the replay made, by record path.
    std::map<std::string, RecordEntry> made;
    Lines first_files;  // the first file of every chain (the task program's list)
    Lines answer;       // the answer key, as Ответы.txt holds it
};

// Replays the run of `record` with `phrases` (which a record does not hold)
// and keeps the bytes of the files whose record paths are in `wanted`.
// Throws RecordError when the phrases are not those the exercise was made
// with (their checksum differs), and FileError as a run would.
ReplayResult ReplayExercise(const ExerciseRecord& record, const Lines& phrases, const std::set<std::string>& wanted);

// True when the replay made every file of the record, with the same size
// and checksum, and nothing else: its bytes are the run's.
bool ReplayMatches(const ExerciseRecord& record, const ReplayResult& replay);

}  // namespace quill
