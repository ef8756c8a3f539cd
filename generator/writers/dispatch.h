// The one entry point for writing a chain file or a decoy: the writer is
// chosen by the file's extension.
#pragma once

#include "writers/request.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

using WriterFunction = void (*)(const FragmentRequest& request, WriterEnv& env);

// The writer for an extension (dot included, lower-cased, as ExtensionOf
// and LowerCase give it), or null when the extension has none.
WriterFunction FindWriter(std::string_view extension);

// Hands `request` to the writer of its file's extension. An extension
// without a writer writes nothing and reports nothing. Errors of the writer
// (FileError) pass on to the caller, who judges success by whether the file
// exists afterwards.
void SaveFragmentFile(const FragmentRequest& request, WriterEnv& env);

// The same with the writer of `extension` (as FindWriter takes it), for a
// file whose path does not show its kind: a Linux program has none.
void SaveFragmentFileOfKind(std::string_view extension, const FragmentRequest& request, WriterEnv& env);

// A file and the extension whose writer makes it (SaveFragmentFileOfKind).
struct FileOfKind {
    std::string extension;
    FragmentRequest request;
};

// Starts making, on other threads, the pictures among `files`: the files the
// caller is about to hand to SaveFragmentFileOfKind, all of them and in this
// order. Each picture is made on the background its writer will draw: the
// numbers the writers before it draw from env.random are counted on a copy.
// Should a writer draw otherwise, the picture writer finds that the
// background differs and makes the picture itself, so the bytes never
// depend on this. Pictures started earlier and not taken are forgotten.
void PrepareFragmentFiles(const std::vector<FileOfKind>& files, WriterEnv& env);

}  // namespace quill
