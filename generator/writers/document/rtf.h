// Rich Text Format documents (".rtf").
#pragma once

#include "writers/document/model.h"
#include "writers/sink.h"

#include <string>
#include <string_view>

namespace quill::document {

// The windows-1251 byte of `code_point`, or 0 when the code page has none.
unsigned char ToCp1251(char32_t code_point);

// `text` as RTF body text: "\", "{" and "}" escaped, tab as \tab, every
// character outside ASCII as \uN (N the signed 16-bit UTF-16 unit, two of
// them beyond U+FFFF) followed by its windows-1251 byte as \'hh, or "?"
// where the code page lacks it. Other control characters are dropped.
std::string EscapeRtf(std::string_view text);

// Writes `document` to `out`: the header with the font table (Arial) and
// the colour table of the text styles' colours, then one \pard … \par per
// paragraph, left-aligned, in its text style's size, bold and colour. Each
// paragraph goes to `out` as soon as it is made.
void SaveRTF(const Document& document, ByteSink& out);

}  // namespace quill::document
