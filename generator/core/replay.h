// A run done again for an exercise that its record describes, without
// touching the disk: the tree, chain and decoy passes ask an answer book
// built from the record instead of the file system, and every file's bytes
// go to memory. With the same settings and phrases this gives exactly the
// bytes the run wrote, for the same folder, so that damaged files can be
// written again as they were.
//
// A record is believed only as far as its variant code makes it again: the
// tree needs no phrases (it is drawn before them), the files need the
// phrases the exercise was made with.
//
// Contents:
//   ReplayResult, ReplayExercise    the whole run again, in memory
//   ReplayTree                      its folders alone
//   TrustTree, TrustFiles           the record held against them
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
    Lines folders;      // every folder it made, record paths, depth first
    Lines first_files;  // the first file of every chain (the task program's list)
    Lines answer;       // the answer key, as Ответы.txt holds it
};

// Replays the run of `record` with `phrases` (which a record does not hold)
// and keeps the bytes of the files whose record paths are in `wanted`. A
// folder is made where a finished record lists it (the run's own folders);
// for an unfinished record every folder the code asks for. Throws
// RecordError when the phrases are not those the exercise was made with
// (their checksum differs), and FileError as a run would.
ReplayResult ReplayExercise(const ExerciseRecord& record, const Lines& phrases, const std::set<std::string>& wanted);

// The folders of the run of `record`, record paths, as ReplayExercise makes
// them, without the phrases and without writing a file.
Lines ReplayTree(const ExerciseRecord& record);

// Holds the record against its code's tree: a finished record must list
// exactly the folders ReplayTree gives, and no file at the top but the task
// program. Returns the tree's folders as record entries. Throws RecordError
// (naming the first entry that differs) otherwise.
std::vector<RecordEntry> TrustTree(const ExerciseRecord& record);

// Holds a finished record's files against its replay: the same paths, and
// nothing else; throws RecordError naming the first that differs. Returns
// the first file whose size or checksum differs (empty when none does): the
// paths of a variant code never change between versions of the generator,
// but the bytes of a picture may, so such a record is believed for what it
// lists, and its files cannot be written again.
std::string TrustFiles(const ExerciseRecord& record, const ReplayResult& replay);

// The entries of a replay (its folders and files), sorted as a record's.
std::vector<RecordEntry> ReplayEntries(const ReplayResult& replay);

}  // namespace quill
