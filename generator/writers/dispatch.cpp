#include "dispatch.h"

#include "base/text.h"
#include "writers/document/document_writer.h"
#include "writers/picture.h"
#include "writers/program_file.h"
#include "writers/text_file.h"
#include "writers/web_page.h"

#include <system_error>

namespace quill {

namespace {
struct DispatchEntry {
    std::string_view extension;
    WriterFunction writer;
    int draws;  // how many numbers the writer draws from env.random
};

// In the order of testing.
constexpr DispatchEntry kDispatch[] = {
    {".txt", SaveTextFile, 0},
    {".htm", SaveWebPage, 2},     // background and heading
    {".docx", SaveToDOCFile, 1},  // heading colour
    {".rtf", SaveToDOCFile, 1},
    {".pdf", SaveToDOCFile, 1},
    {".bmp", SavePicture, 1},     // background
    {".png", SavePicture, 1},
    {".jpg", SavePicture, 1},
    {".exe", SaveProgramFile, 0},
    {".mp4", SaveVideoFile, 0},
};

const DispatchEntry* Find(std::string_view extension) {
    for (const DispatchEntry& entry : kDispatch)
        if (entry.extension == extension) return &entry;
    return nullptr;
}
}  // namespace

WriterFunction FindWriter(std::string_view extension) {
    const DispatchEntry* entry = Find(extension);
    return entry ? entry->writer : nullptr;
}

void PrepareFragmentFiles(const std::vector<FileOfKind>& files, WriterEnv& env) {
    if (env.pictures_ahead) env.pictures_ahead->Clear();
    if (!env.random) return;
    Random ahead = *env.random;
    for (const auto& [extension, request] : files) {
        const DispatchEntry* entry = Find(extension);
        if (!entry) continue;
        const std::optional<PictureFormat> format = PictureFormatOf(extension);
        if (!format) {
            for (int i = 0; i < entry->draws; ++i) ahead(1);  // one draw is one number, whatever its range
            continue;
        }
        const int number = ahead(kBackgroundCount);
        if (request.Fragment.empty()) continue;  // a decoy comes from the cache
        if (!env.pictures_ahead) env.pictures_ahead = std::make_shared<PicturesAhead>();
        PicturesOf(env);
        try {
            env.pictures_ahead->Start(request, *format, number, env.pictures);
        } catch (const std::system_error&) {
            return;  // no thread to spare: the writer makes the rest itself
        }
    }
}

void SaveFragmentFile(const FragmentRequest& request, WriterEnv& env) {
    SaveFragmentFileOfKind(LowerCase(ExtensionOf(request.FileName)), request, env);
}

void SaveFragmentFileOfKind(std::string_view extension, const FragmentRequest& request, WriterEnv& env) {
    if (WriterFunction writer = FindWriter(extension)) writer(request, env);
}

}  // namespace quill
