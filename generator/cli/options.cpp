#include "options.h"

#include "base/messages.h"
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
            error = msg::OptionNeedsValue(name);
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
                error = msg::OptionNeedsNumber(arg, *v);
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--codepage") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            unsigned code_page = 0;
            if (!ParseNumber(*v, code_page) || !IsSupportedCodePage(code_page)) {
                error = msg::UnknownCodePage(*v);
                return std::nullopt;
            }
            options.code_page = code_page;
        } else if (!write_file && !check && arg == "--target") {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            options.target = ParseTarget(*v);
            if (!options.target) {
                error = msg::OptionNeedsTarget(*v);
                return std::nullopt;
            }
        } else if (!write_file && !check && arg == "--yes") {
            options.yes = true;
        } else if (!write_file && !check && arg == "--replace") {
            options.replace = true;
        } else if (!write_file && !check && arg == "--answer-check") {
            options.answer_check = true;
        } else if (check && arg == "--repair") {
            options.repair = true;
        } else if (!write_file && (arg == "--phrases" || (arg == "--answers" && !check) || arg == "--settings")) {
            const std::string* v = value_of(arg);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = arg == "--answers" ? msg::OptionEmptyFolder(arg) : msg::OptionEmptyFile(arg);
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
                error = msg::OptionNeedsNumber(arg, *v);
                return std::nullopt;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = msg::UnknownOption(arg);
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1) {
        const bool write_file = options.command == CliOptions::Command::WriteFile;
        error = std::string(positional.empty() ? (write_file                                        ? msg::kWriteFileNeedsPath
                                                  : options.command == CliOptions::Command::Check ? msg::kCheckNeedsFolder
                                                                                                  : msg::kNoFolder)
                            : write_file ? msg::kTwoPaths
                                         : msg::kTwoFolders);
        return std::nullopt;
    }
    (options.command == CliOptions::Command::WriteFile ? options.path : options.folder) = positional[0];
    return options;
}

}  // namespace quill
