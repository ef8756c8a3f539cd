// quillgen-cli as a function, so that tests can run it in-process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quill {

// Runs the command line `args` (without the program name). The log goes to
// `out`, errors and questions to `err`; answers are read from `in` when
// `in_is_terminal`. Returns the exit status: 0 finished, 1 stopped early or
// a file could not be written, 2 bad command line or an input file (phrases,
// settings) that cannot be read.
int CliMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, std::FILE* in,
            bool in_is_terminal);

}  // namespace quill
