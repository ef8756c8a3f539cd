// Texts of a given length in characters for the picture tests: Windows
// paths deep in a Cyrillic user folder and fragments of Russian words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill::test {

// Appends the UTF-8 form of the code points of `text` up to `count` of them
// to `out`; returns how many it appended.
inline std::size_t AppendCharacters(std::string& out, std::string_view text, std::size_t count) {
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size() && taken < count; ++taken) {
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
        out.append(text.substr(at, length));
        at += length;
    }
    return taken;
}

// A path of exactly `length` characters (at least 12): "C:\", folders, and
// a file name ending in ".png".
inline std::string PathOfLength(std::size_t length) {
    static constexpr std::string_view kFolders[] = {"Users\\", "Учитель\\", "Documents\\", "Информатика 7Б\\",
                                                    "Урок 12 Файловая система\\", "temp\\", "Мои документы\\"};
    std::string path = "C:\\";
    std::size_t count = 3;
    const std::size_t folders_end = length - 9;  // room for "\файл.png" (or "xфайл.png")
    for (std::size_t i = 0; count < folders_end; ++i)
        count += AppendCharacters(path, kFolders[i % std::size(kFolders)], folders_end - count);
    path += path.back() == '\\' ? "xфайл.png" : "\\файл.png";
    return path;
}

// A fragment of exactly `length` characters: Russian words and blanks,
// starting and ending with a letter.
inline std::string FragmentOfLength(std::size_t length) {
    static constexpr std::string_view kWords = "Плохой учитель преподносит истину, хороший учит её находить. ";
    std::string fragment;
    std::size_t count = 0;
    while (count < length) count += AppendCharacters(fragment, kWords, length - count);
    if (fragment.back() == ' ') fragment.back() = 'x';
    return fragment;
}

}  // namespace quill::test
