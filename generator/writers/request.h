// What every writer takes: the fragment file request, and the environment
// that the writers share (random source, credit, user interface).
#pragma once

#include "core/random.h"
#include "core/ui.h"
#include "writers/code_page.h"

#include <string>

namespace quill {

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

// What the writers share across calls. Each writer reads what it needs.
struct WriterEnv {
    Random* random = nullptr;      // the run's random source (backgrounds, colours)
    std::string credit_address;    // drawn on pictures, named in web pages
    RunUi* ui = nullptr;           // for the log lines of a writer, may be null
    unsigned code_page = SystemCodePage();  // ANSI code page of texts planted into programs
};

}  // namespace quill
