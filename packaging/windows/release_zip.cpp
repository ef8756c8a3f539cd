// quill_release_zip ARCHIVE.zip SECONDS [--text] FILE...: the Windows release
// archive. Every file goes in at the top under its own name, in the order of
// their names, dated SECONDS since 1970 (the commit's time), so that the
// same files always give the same archive. A file given after --text is a
// text for Windows: CR LF line ends, and UTF-8 with its mark when it holds
// more than ASCII, as Notepad reads it best.
//
// A name outside ASCII goes in as the Russian Windows shell's unpacker reads
// it, in code page 866, with the UTF-8 name beside it for every later
// unpacker (an Info-ZIP Unicode path field).
#include "base/files.h"
#include "writers/document/unicode.h"
#include "writers/document/zip.h"
#include "writers/sink.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// `name` in code page 866: ASCII and the Russian letters. Throws for any
// other character.
std::string Cp866(std::string_view name) {
    std::string bytes;
    for (char32_t c : quill::document::DecodeUtf8(name)) {
        if (c < 0x80) bytes += static_cast<char>(c);
        else if (c >= U'А' && c <= U'п') bytes += static_cast<char>(0x80 + (c - U'А'));
        else if (c >= U'р' && c <= U'я') bytes += static_cast<char>(0xE0 + (c - U'р'));
        else if (c == U'Ё') bytes += '\xF0';
        else if (c == U'ё') bytes += '\xF1';
        else throw std::runtime_error(std::string(name) + ": a character outside ASCII and the Russian letters");
    }
    return bytes;
}

std::string WindowsText(const std::string& text) {
    std::string out;
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
        text.rfind("\xEF\xBB\xBF", 0) != 0)
        out = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quill_release_zip ARCHIVE.zip SECONDS [--text] FILE...\n");
        return 2;
    }
    try {
        quill::document::ZipEntryOptions options;
        quill::document::DosDateTime(std::stoll(argv[2]), options.dos_date, options.dos_time);
        std::map<std::string, std::pair<std::string, bool>> files;  // name → path, text
        for (int i = 3; i < argc; ++i) {
            const bool text = std::string(argv[i]) == "--text";
            if (text && ++i == argc) throw std::runtime_error("--text names no file");
            const std::string name = std::filesystem::path(argv[i]).filename().string();
            if (!files.emplace(name, std::make_pair(std::string(argv[i]), text)).second)
                throw std::runtime_error("two files named " + name);
        }
        quill::document::ZipWriter zip;
        for (const auto& [name, file] : files) {
            const std::string legacy = Cp866(name);
            options.legacy_name = legacy == name ? "" : legacy;
            const std::string bytes = quill::ReadFile(file.first);
            zip.Add(name, file.second ? WindowsText(bytes) : bytes, options);
        }
        quill::FileSink out(argv[1], quill::FileSink::Mode::Replace);
        zip.Finish(out);
        out.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quill_release_zip: %s\n", e.what());
        return 1;
    }
    return 0;
}
