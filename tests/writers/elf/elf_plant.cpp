// Our Linux program writers from the command line, for the checks by the
// test's own reader and for the viewers' tests under Xvfb:
//   elf_plant chain PATH FRAGMENT NEXT INDEX   a chain file or, with an empty FRAGMENT, a decoy
//   elf_plant task FOLDER [FIRST_FILE...]      the task program "Задания" in FOLDER
#include "base/text.h"
#include "writers/program_file.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    using namespace quill;
    WriterEnv env;
    env.target = Target::Linux;
    try {
        const std::string what = argc > 1 ? argv[1] : "";
        if (what == "chain" && argc == 6) {
            SaveProgramFile({argv[3], argv[2], argv[4], std::stoi(argv[5])}, env);
            return 0;
        }
        if (what == "task" && argc >= 3) {
            SaveTaskProgram(argv[2], Lines(argv + 3, argv + argc), env);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "elf_plant: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: elf_plant chain PATH FRAGMENT NEXT INDEX | elf_plant task FOLDER [FIRST_FILE...]\n");
    return 2;
}
