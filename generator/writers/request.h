// What every writer takes: the fragment file request, and the environment
// that the writers share (random source, credit, user interface).
#pragma once

#include "base/random.h"
#include "base/ui.h"
#include "writers/code_page.h"

#include "writers/sink.h"

#include <map>
#include <memory>
#include <string>

namespace quill {

class PictureCache;   // writers/picture.h
class PicturesAhead;  // writers/picture.h
class WritesBehind;   // writers/writes_behind.h

// One chain file or decoy to write.
struct FragmentRequest {
    std::string Fragment;      // the fragment text; empty for a decoy
    std::string FileName;      // full path of the file to write, extension included
    std::string NextFileName;  // full path of the next fragment's file; empty for the last and for decoys
    int Index = 0;             // position in the phrase, 0 for the first; 0 for decoys
};

// The marker word of a request: "НАЧАЛО:" for Index 0, else "ПРОДОЛЖЕНИЕ:"
// when NextFileName is not empty, else "ОКОНЧАНИЕ:". Only meaningful with a
// non-empty Fragment.
const char* MarkerWord(const FragmentRequest& request);

// The system an exercise is made for. Only the program files differ: for
// Linux they are native programs with the texts in a trailer, without an
// extension, and the task program is "Задания".
enum class Target { Windows, Linux };

// What the writers share across calls. Each writer reads what it needs.
struct WriterEnv {
    Random* random = nullptr;      // the run's random source (backgrounds, colours)
    std::string credit_address;    // drawn on pictures, named in web pages
    RunUi* ui = nullptr;           // for the log lines of a writer, may be null
    // Bytes of decoy documents already made, by extension and heading colour
    // (".docx0" …): a decoy document depends on nothing else.
    std::map<std::string, std::string> document_cache;
    // Backgrounds and encoded decoy pictures kept between calls; the picture
    // writer makes it on first use.
    std::shared_ptr<PictureCache> pictures;
    // Chain pictures being made ahead of their turn (dispatch.h,
    // PrepareFragmentFiles); null when none are.
    std::shared_ptr<PicturesAhead> pictures_ahead;
    unsigned code_page = SystemCodePage();  // ANSI code page of texts planted into programs
    Target target = Target::Windows;        // which viewers the program files are copies of
    // Null: files go to the disk. Otherwise their bytes go to this store (a
    // replayed run); a writer passes it to every FileSink it opens.
    FileStore* store = nullptr;
    // When set, the writers' FileSinks enter each file's size and CRC-32 here.
    FileSums* sums = nullptr;
    // When set, a decoy picture's cached bytes are written by its thread
    // (the decoy pass sets it for its length).
    WritesBehind* writes_behind = nullptr;
};

}  // namespace quill
