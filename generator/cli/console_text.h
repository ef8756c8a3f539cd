// Text to standard output or error: UTF-8 bytes to a file or pipe, and
// UTF-16 through WriteConsoleW to a Windows console, which reports UTF-8
// writes in characters, not bytes, on Windows 7, so that the C library stops
// after the first short write and long Cyrillic lines are cut.
#pragma once

#include <cstdio>
#include <string_view>

namespace quill {

// Writes `utf8` to `f` and flushes it.
void WriteText(std::FILE* f, std::string_view utf8);

}  // namespace quill
