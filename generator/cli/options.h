// The command line of quillgen-cli.
#pragma once

#include "writers/request.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quill {

struct CliOptions {
    enum class Command { Run, WriteFile, Check, Help, Version };
    Command command = Command::Run;

    // Run
    std::string folder;                   // the exercise folder, as typed
    bool yes = false;                     // --yes: create a missing folder without asking
    bool replace = false;                 // --replace: replace an earlier exercise without asking
    std::optional<std::uint64_t> seed;    // --seed N
    std::optional<unsigned> code_page;    // --codepage N: texts planted into programs
    std::string phrases_file;             // --phrases FILE
    std::string answers_dir;              // --answers DIR
    std::string settings_file;            // --settings FILE
    std::optional<Target> target;         // --target windows|linux (else the settings', else windows)
    bool answer_check = false;            // --answer-check: the task program checks typed phrases

    // Check (folder, phrases_file, settings_file and code_page as above)
    bool repair = false;                  // --repair

    // WriteFile
    std::string path;                     // write-file PATH
    std::string fragment;                 // --fragment TEXT
    std::string next;                     // --next PATH
    int index = 0;                        // --index N
};

// Parses the arguments after the program name. Returns the options, or sets
// `error` to what is wrong and returns nothing.
std::optional<CliOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace quill
