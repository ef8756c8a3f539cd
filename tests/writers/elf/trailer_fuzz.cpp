// libFuzzer target: the trailer reader (and the ELF check) on any file. What
// the reader accepts must be written back byte for byte: the format leaves
// no choice, so a reader that accepted more than the writer writes would
// show here.
#include "writers/elf/program_trailer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quill::elf;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    Trailer trailer;
    const std::string error = ReadTrailer(file, trailer);
    if (error.empty()) {
        if (trailer.program_size > file.size()) std::abort();
        if (trailer.program_size < file.size() &&
            AppendTrailer(file.substr(0, trailer.program_size), trailer.entries) != file)
            std::abort();
    } else if (!trailer.entries.empty() || trailer.program_size != file.size()) {
        std::abort();
    }
    (void)CheckElfProgram(file.substr(0, trailer.program_size));
    return 0;
}
