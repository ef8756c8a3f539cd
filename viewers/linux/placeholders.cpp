// Appends the placeholders to the built fragment viewer:
//   placeholders PROGRAM
// a trailer with "CAPTIONFRAGMENT", "COUNT", "FRAGMENT", "INDEX" and
// "NEXTFILENAME", one blank each, as the Windows image carries them. The
// viewer reads a blank as empty text, so a plain copy (a decoy) shows no
// message; the generator plants over them.
#include "writers/elf/program_trailer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    using namespace quill::elf;
    if (argc != 2) {
        std::fprintf(stderr, "usage: placeholders PROGRAM\n");
        return 2;
    }
    std::string bytes;
    {
        std::ifstream in(argv[1], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            std::fprintf(stderr, "placeholders: cannot read %s\n", argv[1]);
            return 1;
        }
    }
    Trailer trailer;
    std::string problem = ReadTrailer(bytes, trailer);
    if (problem.empty()) problem = CheckElfProgram(std::string_view(bytes).substr(0, trailer.program_size));
    if (!problem.empty()) {
        std::fprintf(stderr, "placeholders: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    for (const char* name : {"CAPTIONFRAGMENT", "COUNT", "FRAGMENT", "INDEX", "NEXTFILENAME"}) SetEntry(trailer, name, " ");
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << AppendTrailer(std::string_view(bytes).substr(0, trailer.program_size), trailer.entries);
    out.close();
    if (!out) {
        std::fprintf(stderr, "placeholders: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
