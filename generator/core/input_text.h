// Text files that come from the teacher's own editor (phrase lists, settings
// files): whatever encoding the editor saved them in, they become UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

struct InputText {
    std::string text;      // UTF-8, without a byte-order mark
    std::string encoding;  // what was read: "UTF-8", "UTF-16 LE", "UTF-16 BE" or "windows-N"
};

// Decodes a text file's bytes:
//   EF BB BF  UTF-8 (a malformed sequence inside becomes U+FFFD);
//   FF FE     UTF-16 little-endian; FE FF  UTF-16 big-endian (a lone
//             surrogate becomes U+FFFD, an odd last byte is dropped);
//   no mark   UTF-8 when the bytes are well-formed UTF-8, otherwise the ANSI
//             code page `code_page` (Notepad's "ANSI").
InputText DecodeInputText(std::string_view bytes, unsigned code_page);

// A phrase or settings file larger than this is refused before it is read:
// the most fragments a run hides (kMostFragments) take a few tens of KB.
inline constexpr std::uint64_t kMostInputBytes = 1u << 20;

// Reads and decodes the file at `path`, only when it is a regular file of at
// most kMostInputBytes (a pipe or device is never read, so nothing waits).
// Throws FileError naming the file and the reason when it cannot be read
// (missing, a folder, a pipe, too large, no permission).
InputText ReadInputTextFile(const std::string& path, unsigned code_page);

}  // namespace quill
