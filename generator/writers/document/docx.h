// Office Open XML word-processing documents (".docx").
#pragma once

#include "writers/document/model.h"
#include "writers/sink.h"

#include <string>
#include <string_view>

namespace quill::document {

// `text` made safe for XML character data and attribute values: "&", "<",
// ">" and the double quote become references; characters that XML 1.0 does
// not allow (control characters other than tab, U+FFFE, U+FFFF) are dropped,
// and so are line breaks, which a run cannot hold. Bytes that are not UTF-8
// become U+FFFD, which stays, as in the other files.
std::string EscapeXml(std::string_view text);

// The word/document.xml part of `document`: one left-aligned paragraph per
// paragraph of the model, its run in the text style's font, size, bold and
// colour; A4 page.
std::string DocxDocumentPart(const Document& document);

// Writes the whole package (content types, relationships, document, styles,
// core and app properties) to `out`. The same document gives the same bytes.
void SaveDocX(const Document& document, ByteSink& out);

}  // namespace quill::document
