// UTF-8 decoding for the document writers, which need code points: RTF
// escapes, PDF glyph lookup, XML character checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::document {

// The code points of `text`. A byte that does not start a valid UTF-8
// sequence (stray continuation, overlong form, surrogate, above U+10FFFF,
// cut off at the end) gives one U+FFFD and decoding goes on after it.
std::u32string DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of `code_point` to `out`.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace quill::document
