// Web pages (".htm"): a small HTML document with a random page background
// and heading colour, the marker word, the fragment and the next path.
#pragma once

#include "writers/request.h"
#include "writers/sink.h"

namespace quill {

// Replaces "&", "<", ">" and the double quote by their character references.
std::string EscapeHtml(std::string_view text);

// The bytes of a ".htm" file for `request`. Draws the background (Random(4))
// and then the heading colour (Random(5)) from `env.random`.
void WriteWebPage(const FragmentRequest& request, WriterEnv& env, ByteSink& out);

// Writes `request.FileName`, creating or replacing it. Throws FileError.
void SaveWebPage(const FragmentRequest& request, WriterEnv& env);

}  // namespace quill
