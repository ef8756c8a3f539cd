// Reading a text planted into the running program's own resources.
#pragma once

#include <string>

namespace quill::viewers {

// ReadResourceText: the text of the program's own RT_RCDATA resource
// `name`, found in any language, decoded by its byte-order mark (else in
// the system's ANSI code page), line breaks made CR LF, characters of code
// 32 or less trimmed from both ends. When the resource is missing or cannot
// be read, shows "Не найден <name>" in a plain message box captioned with
// the application title, waits for it to close and returns "".
std::wstring ReadResourceText(const wchar_t* name);

// True when the program carries the resource `name` (any language): a text
// planted only into some copies is read only where it is.
bool HasResource(const wchar_t* name);

}  // namespace quill::viewers
