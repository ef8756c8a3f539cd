#include "writers/document/document_writer.h"

#include "base/files.h"
#include "base/text.h"
#include "writers/document/docx.h"
#include "writers/document/pdf.h"
#include "writers/document/rtf.h"

namespace quill {

using namespace document;

void WriteDocument(const FragmentRequest& request, DocumentKind kind, int heading_colour, ByteSink& out) {
    const Document document = BuildDocument(request, kind, heading_colour);
    switch (kind) {
        case DocumentKind::Docx: SaveDocX(document, out); break;
        case DocumentKind::Rtf: SaveRTF(document, out); break;
        case DocumentKind::Pdf: SaveToPDF(document, out); break;
        case DocumentKind::Other: break;
    }
}

void SaveToDOCFile(const FragmentRequest& request, WriterEnv& env) { SaveToDOCFileWith(request, env, WriteDocument); }

void SaveToDOCFileWith(const FragmentRequest& request, WriterEnv& env, DocumentWriter write) {
    const std::string extension = LowerCase(ExtensionOf(request.FileName));
    const DocumentKind kind = KindOf(extension);
    const int heading_colour = env.random ? (*env.random)(3) : 0;
    if (kind == DocumentKind::Other) return;

    // A decoy depends only on its kind and heading colour.
    const bool decoy = request.Fragment.empty();
    const std::string cache_key = extension + char('0' + heading_colour);
    const std::string* cached = nullptr;
    if (decoy) {
        const auto it = env.document_cache.find(cache_key);
        if (it != env.document_cache.end()) cached = &it->second;
    }

    // The one place no error gets past (file, zlib, font, memory): the caller
    // judges success by whether the file exists, so every failure ends up as
    // a missing file or, for an RTF, one left as far as it was written.
    try {
        if (kind == DocumentKind::Rtf && !cached) {
            // Written straight to the file: a failure leaves what was written.
            FileSink file(request.FileName, FileSink::Mode::CreateNew, env.store, env.sums);
            MemorySink copy;
            if (decoy) {
                write(request, kind, heading_colour, copy);
                file.Write(copy.bytes());
            } else {
                write(request, kind, heading_colour, file);
            }
            file.Close();
            if (decoy) env.document_cache[cache_key] = copy.Take();
            return;
        }
        std::string bytes;
        if (cached) {
            bytes = *cached;
        } else {
            MemorySink memory;
            write(request, kind, heading_colour, memory);
            bytes = memory.Take();
            if (decoy) env.document_cache[cache_key] = bytes;
        }
        WriteNewFile(request.FileName, bytes, env.store, env.sums);  // removes its own half-written file
    } catch (...) {
    }
}

}  // namespace quill
