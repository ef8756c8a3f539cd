// plant_carrier chain IMAGE FILE FRAGMENT NEXT INDEX   (FRAGMENT "@F": file F's text;
//                                                      FILE is replaced)
// plant_carrier task IMAGE FOLDER [FIRST_FILE...]
// The program writers with a given viewer image (for the Wine runs, which
// need the x86_64 image), planting in code page 1251.
#include "base/files.h"
#include "writers/program_file.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    using namespace quill;
    const std::string kind = argc > 1 ? argv[1] : "";
    WriterEnv env;
    env.code_page = 1251;
    try {
        if (kind == "chain" && argc == 7) {
            const std::string fragment = argv[4][0] == '@' ? ReadFile(argv[4] + 1) : argv[4];
            RemoveFile(argv[3]);  // the writer makes new files only
            WriteProgramFile(ReadFile(argv[2]), {fragment, argv[3], argv[5], std::stoi(argv[6])}, env);
        } else if (kind == "task" && argc >= 4) {
            WriteTaskProgram(ReadFile(argv[2]), argv[3], Lines(argv + 4, argv + argc), env);
        } else {
            std::fputs("usage: plant_carrier chain IMAGE FILE FRAGMENT NEXT INDEX | task IMAGE FOLDER [FIRST...]\n", stderr);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plant_carrier: %s\n", e.what());
        return 1;
    }
    return 0;
}
