#include "options.h"

#include "core/settings_file.h"
#include "writers/code_page.h"

#include <charconv>

namespace quill {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* UsageText() {
    return "Usage:\n"
           "  quillgen-cli [options] FOLDER\n"
           "      Builds an exercise in FOLDER (empty or missing) and prints the run log.\n"
           "      --yes            create a missing FOLDER without asking\n"
           "      --replace        replace an exercise Quill made earlier in FOLDER without asking\n"
           "                       (what pupils added inside its folders goes too; a folder holding\n"
           "                       anything else at its top is refused)\n"
           "      --seed N         the variant code: the same N and settings give the same exercise\n"
           "                       (default: a new six-digit code; the log ends with it)\n"
           "      --phrases FILE   phrases from a text file, one per line, cut at \"|\" (UTF-8,\n"
           "                       UTF-16 with its mark, or the ANSI code page: see --codepage)\n"
           "      --answers DIR    write \"Задание.txt\", \"Ответы.txt\" and the printable key \"Ответы.pdf\"\n"
           "                       into DIR (outside FOLDER)\n"
           "      --settings FILE  folder names, file names, phrases, width and depth from a\n"
           "                       settings file saved by the window (INI, section [Quill])\n"
           "      --codepage N     ANSI code page of the texts planted into programs and of input\n"
           "                       files that are not UTF-8 (default: the system's on Windows,\n"
           "                       else 1251; elsewhere 1251 or 1252)\n"
           "      --target T       the system the exercise is for: windows (the default) or linux\n"
           "                       (programs without \".exe\", \"Задания\"); a seed gives the same\n"
           "                       exercise for both. Only a Linux build makes linux exercises\n"
           "      --               ends the options: what follows is FOLDER\n"
           "  quillgen-cli check [--repair] [--settings FILE | --phrases FILE] [--codepage N] FOLDER\n"
           "      Compares an exercise with the record its run left and lists what changed.\n"
           "      --repair puts it back: missing and changed files written again, moved files\n"
           "      back in place, added files moved into a folder next to it. Phrases other than\n"
           "      the default ones must be given as when it was made.\n"
           "      Exit status: 0 nothing changed (or all repaired), 1 changes found (or not all\n"
           "      repaired), 2 no record or it cannot be read, or the phrases are not the same.\n"
           "  quillgen-cli write-file PATH [--fragment TEXT] [--next PATH] [--index N] [--seed N] [--codepage N]\n"
           "      Writes one chain file or decoy of the kind its extension names (replacing a file).\n"
           "  quillgen-cli --help | --version\n"
           "Exit status: 0 finished, 1 stopped early or a file could not be written, 2 bad command line\n"
           "or an input file that cannot be read.\n";
}

std::optional<CliOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CliOptions options;
    size_t i = 0;
    if (!args.empty() && args[0] == "write-file") {
        options.command = CliOptions::Command::WriteFile;
        i = 1;
    } else if (!args.empty() && args[0] == "check") {
        options.command = CliOptions::Command::Check;
        i = 1;
    }
    std::vector<std::string> positional;
    auto value_of = [&](const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    bool options_ended = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool write_file = options.command == CliOptions::Command::WriteFile;
        const bool check = options.command == CliOptions::Command::Check;
        if (options_ended) {
            positional.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;  // what follows is a FOLDER or PATH, even when it starts with "-"
        } else if (arg == "--help" || arg == "-h") {
            options.command = CliOptions::Command::Help;
            return options;
        } else if (arg == "--version") {
            options.command = CliOptions::Command::Version;
            return options;
        } else if (arg == "--seed") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            std::uint64_t seed = 0;
            if (!ParseNumber(*v, seed)) {
                error = "--seed needs a non-negative integer, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--codepage") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            unsigned code_page = 0;
            if (!ParseNumber(*v, code_page) || !IsSupportedCodePage(code_page)) {
                error = "--codepage: code page \"" + *v + "\" is not supported here";
                return std::nullopt;
            }
            options.code_page = code_page;
        } else if (!write_file && !check && arg == "--target") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            options.target = ParseTarget(*v);
            if (!options.target) {
                error = "--target needs windows or linux, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (!write_file && !check && arg == "--yes") {
            options.yes = true;
        } else if (!write_file && !check && arg == "--replace") {
            options.replace = true;
        } else if (check && arg == "--repair") {
            options.repair = true;
        } else if (!write_file && (arg == "--phrases" || (arg == "--answers" && !check) || arg == "--settings")) {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = arg + " needs a " + (arg == "--answers" ? "folder" : "file") + ", not an empty value";
                return std::nullopt;
            }
            (arg == "--phrases"   ? options.phrases_file
             : arg == "--answers" ? options.answers_dir
                                  : options.settings_file) = *v;
        } else if (write_file && (arg == "--fragment" || arg == "--next")) {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            (arg == "--fragment" ? options.fragment : options.next) = *v;
        } else if (write_file && arg == "--index") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, options.index) || options.index < 0) {
                error = "--index needs a non-negative integer, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1) {
        error = positional.empty() ? (options.command == CliOptions::Command::WriteFile ? "write-file needs a PATH"
                                      : options.command == CliOptions::Command::Check   ? "check needs a FOLDER"
                                                                                         : "no FOLDER given")
                                   : "more than one " + std::string(options.command == CliOptions::Command::WriteFile
                                                                        ? "PATH"
                                                                        : "FOLDER") +
                                         " given";
        return std::nullopt;
    }
    (options.command == CliOptions::Command::WriteFile ? options.path : options.folder) = positional[0];
    return options;
}

}  // namespace quill
