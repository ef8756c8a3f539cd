// quillgen-cli: the generator on the command line.
#include "cli.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <io.h>

#include <filesystem>

int wmain(int argc, wchar_t** argv) {
    // No SetConsoleOutputCP: a console gets UTF-16 (console_text.h), and the
    // console's code page stays as the user's shell left it.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    }
    return quill::CliMain(args, stdout, stderr, stdin, _isatty(_fileno(stdin)) != 0);
}
#else
#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return quill::CliMain(args, stdout, stderr, stdin, isatty(0) != 0);
}
#endif
