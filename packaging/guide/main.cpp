// quill_guide GUIDE.md GUIDE.pdf [DEPFILE]: the teacher's guide as a PDF,
// made when the release is built. Pictures are PNG files named relative to
// the guide. DEPFILE (Make's syntax) names every file read, so that the
// build makes the PDF again when any of them changes.
#include "guide_pdf.h"
#include "markdown.h"

#include "base/files.h"
#include "writers/sink.h"

// Debian's stb, through a SYSTEM include directory: its own code is not held
// to our warnings.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <memory>
#include <stdexcept>

namespace {

quill::guide::Picture ReadPng(const std::filesystem::path& path) {
    int columns = 0, rows = 0, channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.c_str(), &columns, &rows, &channels, 3), stbi_image_free);
    if (!pixels) throw std::runtime_error(path.string() + ": " + stbi_failure_reason());
    const std::size_t size = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 3;
    return {columns, rows, std::string(reinterpret_cast<const char*>(pixels.get()), size)};
}

// `path` as a Make rule names it: blanks and "#" after a backslash, "$" doubled.
std::string MakeName(const std::string& path) {
    std::string name;
    for (char c : path) {
        if (c == ' ' || c == '#') name += '\\';
        if (c == '$') name += '$';
        name += c;
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quill_guide GUIDE.md GUIDE.pdf [DEPFILE]\n");
        return 2;
    }
    const std::filesystem::path guide = argv[1];
    try {
        const std::vector<quill::guide::Block> blocks = quill::guide::ReadMarkdown(quill::ReadFile(argv[1]));
        std::vector<std::string> read = {guide.string()};
        quill::FileSink out(argv[2], quill::FileSink::Mode::Replace);
        quill::guide::SaveGuide(
            blocks,
            [&](const std::string& name) {
                read.push_back((guide.parent_path() / name).string());
                return ReadPng(read.back());
            },
            out);
        out.Close();
        if (argc == 4) {
            std::string rule = MakeName(argv[2]) + ":";
            for (const std::string& path : read) rule += " " + MakeName(path);
            quill::WriteWholeFile(argv[3], rule + "\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quill_guide: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
