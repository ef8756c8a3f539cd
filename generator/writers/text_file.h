// Plain-text files: ".txt", and ".mp4", which holds the very same text.
#pragma once

#include "base/text.h"
#include "writers/request.h"
#include "writers/sink.h"

namespace quill {

// Writes `lines` as UTF-8 text: the byte-order mark EF BB BF, then every
// line followed by CR LF, the last one included.
void WriteUtf8Lines(ByteSink& out, const Lines& lines);

// The lines of a text file for `request`: the header and an empty line; then,
// with a fragment, its marker word and the fragment; then, with a next file,
// an empty line, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:" and the next path.
Lines TextFileLines(const FragmentRequest& request);

// The bytes of a ".txt" (or ".mp4") file for `request`.
void WriteTextFile(const FragmentRequest& request, ByteSink& out);

// Writes `request.FileName` as a new file (WriteNewFile). Throws FileError.
void SaveTextFile(const FragmentRequest& request, WriterEnv& env);
void SaveVideoFile(const FragmentRequest& request, WriterEnv& env);

// Writes `lines` (WriteUtf8Lines) to the file at `path`, replacing a file or
// link there (WriteWholeFile). Throws FileError.
void SaveUtf8Lines(const std::string& path, const Lines& lines);

}  // namespace quill
