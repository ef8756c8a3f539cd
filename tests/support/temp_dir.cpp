#include "support/temp_dir.h"

#include "base/files.h"
#include "base/text.h"
#include "writers/sink.h"

#include <atomic>
#include <chrono>
#include <filesystem>

namespace quill::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // A Cyrillic component keeps every test honest about UTF-8 paths.
    const std::string name = "quill-тест-" + std::to_string(stamp) + "-" + std::to_string(counter++);
    path_ = FromPath(std::filesystem::temp_directory_path() / ToPath(name));
    std::filesystem::create_directories(ToPath(path_));
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(ToPath(path_), ec);
}

std::string TempDir::operator/(const std::string& name) const { return WithDelim(path_) + name; }

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteWholeFile(path, bytes); }

}  // namespace quill::test
