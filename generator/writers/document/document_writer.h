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
// request.FileName as a new file (an entry already there is left as it was).
// Never raises, whatever fails (the file, zlib, a font, memory): a DOCX or
// PDF is made in memory and written only once it is whole, and one that
// could not be written is deleted; an RTF is written as it is made and left
// as far as it got. The caller learns of a failure only by the missing file.
// Decoys come from env.document_cache once made.
void SaveToDOCFile(const FragmentRequest& request, WriterEnv& env);

// What makes a document's bytes: WriteDocument, or a stand-in.
using DocumentWriter = void (*)(const FragmentRequest& request, document::DocumentKind kind, int heading_colour,
                                ByteSink& out);

// SaveToDOCFile with `write` making the bytes, so that a test can make it
// fail in every way.
void SaveToDOCFileWith(const FragmentRequest& request, WriterEnv& env, DocumentWriter write);

}  // namespace quill
