// Texts in a Windows ANSI code page: the resources planted into program
// copies (the viewers read text without a byte-order mark in the ANSI code
// page of the system they run on), and the teacher's files that an editor
// saved in it.
#pragma once

#include <string>
#include <string_view>

namespace quill {

// The ANSI code page of this system: GetACP() on Windows; elsewhere 1251, the
// code page of the Russian Windows systems the exercises are made for.
unsigned SystemCodePage();

// True when EncodeAnsi can encode into `code_page`: any code page Windows
// knows on Windows; 1251 and 1252 (our own tables) elsewhere.
bool IsSupportedCodePage(unsigned code_page);

// Encodes UTF-8 `text` into `code_page` and puts the bytes into `out`.
// Returns false when a character has no byte of its own in that code page
// (Windows would put its default character there); `out` is then unusable.
bool EncodeAnsi(std::string_view text, unsigned code_page, std::string& out);

// Decodes `bytes` in `code_page` into UTF-8 `out`. A byte that stands for no
// character in that code page becomes U+FFFD. Returns false when the code
// page is not supported here (IsSupportedCodePage).
bool DecodeAnsi(std::string_view bytes, unsigned code_page, std::string& out);

// The bytes of a planted text: the text in `code_page`, without a mark and
// without a terminating zero. A text the code page cannot represent whole,
// or whose bytes would begin like a byte-order mark, becomes UTF-8 with its
// mark EF BB BF instead, which the viewers read on any system.
std::string PlantedTextBytes(std::string_view text, unsigned code_page);

}  // namespace quill
