// Errors that end a run: a file that cannot be created, written or read.
// The text says which file and why, in the system's words.
#pragma once

#include <stdexcept>
#include <string>

namespace quill {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "Cannot create file "<path>". <system message for errno_value>"
    static FileError Create(const std::string& path, int errno_value);
    // "Cannot open file "<path>". <system message>"
    static FileError Open(const std::string& path, int errno_value);
    // "Cannot write file "<path>". <system message>"
    static FileError Write(const std::string& path, int errno_value);
    // "Cannot read file "<path>". <system message>"
    static FileError Read(const std::string& path, int errno_value);
};

}  // namespace quill
