// Errors that end a run: a file that cannot be created, written or read.
// The text says which file and why, in Russian (base/messages.h).
#pragma once

#include <stdexcept>
#include <string>

namespace quill {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "Не удалось создать файл «<path>»: <the reason for errno_value>."
    static FileError Create(const std::string& path, int errno_value);
    // "Не удалось открыть файл …", "… записать …", "… прочитать …"
    static FileError Open(const std::string& path, int errno_value);
    static FileError Write(const std::string& path, int errno_value);
    static FileError Read(const std::string& path, int errno_value);
};

}  // namespace quill
