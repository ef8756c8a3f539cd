// quillgen-cli's main run in the test process, its output caught.
//   CliResult   the exit status and what went to stdout and stderr
//   RunCli      CliMain with `args`, `input` on stdin, as from a terminal or not
#pragma once

#include "cli.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quill::test {

struct CliResult {
    int status;
    std::string out, err;
};

// Reads a temporary file from its start and closes it.
inline std::string ReadAndClose(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "", bool terminal = false) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    const int status = CliMain(args, out, err, in, terminal);
    std::fclose(in);
    return {status, ReadAndClose(out), ReadAndClose(err)};
}

}  // namespace quill::test
