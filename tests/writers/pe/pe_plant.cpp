// pe_plant IN OUT TYPE NAME LANGUAGE DATAFILE: our resource writer applied to
// one entry (TYPE a number, NAME a name), for the scripts that check its
// result with independent readers. Exit status 0 on success, 1 with the
// error on standard error.
#include "base/files.h"
#include "writers/pe/pe_resources.h"
#include "writers/sink.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: pe_plant IN OUT TYPE NAME LANGUAGE DATAFILE\n", stderr);
        return 2;
    }
    try {
        using namespace quill;
        pe::PeImage image = pe::ReadPeImage(ReadFile(argv[1]));
        pe::SetResource(image.resources, pe::ResourceId::Number(static_cast<std::uint16_t>(std::stoi(argv[3]))),
                        pe::ResourceId::Named(argv[4]), static_cast<std::uint16_t>(std::stoi(argv[5])),
                        ReadFile(argv[6]));
        WriteWholeFile(argv[2], pe::WritePeImage(image));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pe_plant: %s\n", e.what());
        return 1;
    }
    return 0;
}
