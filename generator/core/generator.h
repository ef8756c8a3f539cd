// The generator's state as its window holds it: the settings, the exercise
// folder and the three lists a run fills, the random source and the way to
// the user. Every operation of the core works on one Generator.
#pragma once

#include "base/random.h"
#include "core/run_files.h"
#include "core/settings.h"
#include "base/text.h"
#include "base/ui.h"
#include "writers/request.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quill {

// Where the files of a Linux exercise were placed (core/target_paths.h).
struct PlacedFiles {
    std::unordered_map<std::string, std::string> disk_of;  // planned path -> path on disk
    std::unordered_set<std::string> disk_paths;            // every path on disk given out
};

struct Generator {
    // Draws a new variant code (DrawVariantCode) and seeds with it.
    explicit Generator(RunUi& user);
    // Seeds the random source with the variant code `seed`, for a
    // reproducible exercise.
    Generator(RunUi& user, std::uint64_t seed);
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Starts the random source again from the variant code `seed`: what
    // follows is what Generator(ui, seed) would do.
    void SetVariantCode(std::uint64_t seed);

    Settings settings;
    std::string StartDir;     // parent folder of the step pages, trimmed
    std::string Quill;        // the exercise folder of the last run or step
    Lines SLDirs;             // every folder of the tree, depth first, root excluded
    Lines SLTextBegin;        // first file of every hidden phrase
    Lines SLAnswer;           // the answer lines
    // Every folder and file made since the tree was built or read, lower-cased
    // (LowerCase): on every system a path that differs from one of them only in
    // letter case is taken, as it is on Windows, so a variant code gives the
    // same exercise everywhere.
    std::unordered_set<std::string> made;
    std::uint64_t variant_code = 0;  // the seed of the random source
    // True during a one-click run into an empty folder: the exercise folder
    // then holds nothing but what `made` lists, so a path not in it is free
    // without asking the file system (a dear question under Wine).
    bool only_made = false;
    int files_failed = 0;     // chain files, decoys and task program the last run could not write
    RunUi& ui;
    // The file-system questions of the tree, chain and decoy passes: the
    // disk, or a replay's answer book (then env.store takes the files).
    RunFiles* files = &DiskFiles();
    Random random;
    // Size and CRC-32 of every file the last run wrote, for its record.
    FileSums sums;
    WriterEnv env;            // random, ui and sums point at the three above
    PlacedFiles placed;       // Linux exercises: planned paths and where they went
};

}  // namespace quill
