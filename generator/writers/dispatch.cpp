#include "dispatch.h"

#include "core/text.h"
#include "writers/document/document_writer.h"
#include "writers/picture.h"
#include "writers/program_file.h"
#include "writers/text_file.h"
#include "writers/web_page.h"

namespace quill {

namespace {
struct DispatchEntry {
    std::string_view extension;
    WriterFunction writer;
};

// In the order of testing.
constexpr DispatchEntry kDispatch[] = {
    {".txt", SaveTextFile},
    {".htm", SaveWebPage},
    {".docx", SaveToDOCFile},
    {".rtf", SaveToDOCFile},
    {".pdf", SaveToDOCFile},
    {".bmp", SavePicture},
    {".png", SavePicture},
    {".jpg", SavePicture},
    {".exe", SaveProgramFile},
    {".mp4", SaveVideoFile},
};
}  // namespace

WriterFunction FindWriter(std::string_view extension) {
    for (const DispatchEntry& entry : kDispatch)
        if (entry.extension == extension) return entry.writer;
    return nullptr;
}

void SaveFragmentFile(const FragmentRequest& request, WriterEnv& env) {
    SaveFragmentFileOfKind(LowerCase(ExtensionOf(request.FileName)), request, env);
}

void SaveFragmentFileOfKind(std::string_view extension, const FragmentRequest& request, WriterEnv& env) {
    if (WriterFunction writer = FindWriter(extension)) writer(request, env);
}

}  // namespace quill
