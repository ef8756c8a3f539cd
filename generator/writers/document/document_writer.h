// The rich document writer: chain files and decoys with the extensions
// ".docx", ".rtf" and ".pdf".
#pragma once

#include "writers/document/model.h"
#include "writers/request.h"
#include "writers/sink.h"

namespace quill {

// Builds the document for `request` (heading colour kHeadingColours[
// heading_colour]) and writes it in the format of `kind` to `out`. Writes
// nothing for DocumentKind::Other.
void WriteDocument(const FragmentRequest& request, document::DocumentKind kind, int heading_colour, ByteSink& out);

// The dispatch entry for ".docx", ".rtf" and ".pdf". Draws the heading
// colour (Random(3)) from `env.random`, builds the document and saves it to
// request.FileName, creating or replacing the file. Never raises a FileError:
// a DOCX that could not be written is deleted, an RTF is left as far as it
// was written, a PDF is written only once it is whole and is missing when
// that fails. Decoys come from env.document_cache once made.
void SaveToDOCFile(const FragmentRequest& request, WriterEnv& env);

}  // namespace quill
