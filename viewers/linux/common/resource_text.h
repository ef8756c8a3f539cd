// Reading a text planted into the running program: an entry of the trailer
// after the program's last byte (writers/elf/program_trailer.h), which the
// viewer reads from its own file.
#pragma once

#include <string>

namespace quill::viewers {

// ReadResourceText: the text of the trailer entry `name`, decoded by its
// byte-order mark (else as UTF-8, the desktop's encoding), line breaks made
// CR LF, characters of code 32 or less trimmed from both ends; UTF-8. When
// the entry is missing, or the trailer cannot be read, shows "Не найден
// <name>" in a plain message box captioned with the application title,
// waits for it to close and returns "". A damaged trailer is also reported
// once on standard error, saying what is wrong.
std::string ReadResourceText(const char* name);

// True when the trailer holds the entry `name`: a text planted only into
// some copies is read only where it is.
bool HasResource(const char* name);

}  // namespace quill::viewers
