#include "files.h"

#include "errors.h"

#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#endif

namespace fs = std::filesystem;

namespace quill {

fs::path ToPath(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FromPath(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

bool Exists(std::string_view path) {
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

bool FolderExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(ToPath(path), ec);
}

bool CreateFolder(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::create_directory(ToPath(path), ec) && !ec;
}

bool FolderHasEntries(std::string_view path) {
    std::error_code ec;
    fs::directory_iterator it(ToPath(path), ec);
    if (ec) return false;
    return it != fs::directory_iterator();
}

#ifdef _WIN32
std::vector<std::string> ListVisibleSubfolders(std::string_view path) {
    // The C runtime's listing reports the hidden and system attributes.
    std::vector<std::string> names;
    const std::wstring pattern = (ToPath(path) / L"*.*").wstring();
    _wfinddata_t data;
    const intptr_t handle = _wfindfirst(pattern.c_str(), &data);
    if (handle == -1) return names;
    struct Closer {
        intptr_t h;
        ~Closer() { _findclose(h); }
    } closer{handle};
    do {
        const std::wstring name = data.name;
        if ((data.attrib & _A_SUBDIR) && !(data.attrib & (_A_HIDDEN | _A_SYSTEM)) && name != L"." && name != L"..")
            names.push_back(FromPath(fs::path(name)));
    } while (_wfindnext(handle, &data) == 0);
    return names;
}
#else
std::vector<std::string> ListVisibleSubfolders(std::string_view path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(ToPath(path), ec);
    if (ec) return names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code type_ec;
        const std::string name = FromPath(it->path().filename());
        if (it->is_directory(type_ec) && !it->is_symlink(type_ec) && !name.empty() && name[0] != '.')
            names.push_back(name);
    }
    return names;
}
#endif

bool DeleteDirectory(std::string_view path) {
    std::error_code ec;
    fs::remove_all(ToPath(path), ec);
    return !ec;
}

void RemoveFile(std::string_view path) {
    std::error_code ec;
    fs::remove(ToPath(path), ec);
}

std::string ReadFile(std::string_view path) {
#ifdef _WIN32
    std::FILE* f = _wfopen(ToPath(path).c_str(), L"rb");
#else
    std::FILE* f = std::fopen(ToPath(path).c_str(), "rb");
#endif
    if (!f) throw FileError::Open(std::string(path), errno);
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw FileError::Read(std::string(path), EIO);
    return bytes;
}

}  // namespace quill
