// Turning the bytes of a planted resource into the text a viewer shows.
// Portable (no Windows headers), so the native tests and the fuzz target
// exercise the same code that runs inside the viewers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::viewers {

// Decodes bytes without a byte-order mark; the viewers pass the running
// system's ANSI code page here.
using AnsiDecoder = std::u16string (*)(std::string_view bytes);

// Decodes resource bytes by their byte-order mark, tested in this order:
// EF BB BF -> UTF-8, FF FE -> UTF-16 little-endian, FE FF -> UTF-16
// big-endian; the mark is dropped. Bytes without a mark go to `ansi`.
// Malformed UTF-8 becomes one U+FFFD per bad sequence; a trailing odd byte
// of UTF-16 is ignored. Never fails.
std::u16string DecodeResourceBytes(std::string_view bytes, AnsiDecoder ansi);

// UTF-8 to UTF-16, every maximal ill-formed part as one U+FFFD, as Windows
// decodes it. The Linux viewers pass it to DecodeResourceBytes: UTF-8 is the
// encoding of the Linux desktops.
std::u16string DecodeUtf8(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// Splits `text` into lines at CR LF, a lone CR or a lone LF; a NUL ends the
// text. A break at the very end adds no empty line; an empty text has none.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// The lines of `text` (SplitLines) joined again with CR LF after each line,
// with every character of code 32 or less removed from both ends.
std::u16string NormaliseResourceText(std::u16string_view text);

}  // namespace quill::viewers
