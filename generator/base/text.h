// Text helpers shared by the generator: trimming, letter case, patterns,
// line lists and the path rules of the exercise folder.
//
// All text is UTF-8 in std::string.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

using Lines = std::vector<std::string>;

// The path delimiter of the system the generator runs on: "\" on Windows,
// "/" elsewhere. Every path the generator writes or logs uses it.
#ifdef _WIN32
inline constexpr char kDelim = '\\';
#else
inline constexpr char kDelim = '/';
#endif

// Removes blanks and control characters (every byte of code 32 or less) from
// both ends.
std::string Trim(std::string_view text);

// Lower-cases every letter that has case, in any script, so that all case
// forms of a letter meet in one ("Σ", "σ" and "ς" give "σ"), as Windows file
// systems compare names. Other characters and malformed bytes stay.
std::string LowerCase(std::string_view text);

// Fills "%s" and "%d" of `pattern`, in order, with `args`. An argument is
// inserted as it is: a "%" inside it is not a pattern.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// Cuts `text` at every `separator`; every piece counts, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);

// Cuts a text into lines at CR LF, a lone CR or a lone LF. A line break at
// the very end does not start another line (as a multi-line text box counts).
Lines SplitLines(std::string_view text);

// Returns `folder` with the path delimiter appended unless it ends with one.
std::string WithDelim(std::string_view folder);

// The part of a path after its last delimiter ("\" or "/").
std::string FileNameOf(std::string_view path);

// The extension of a path: from the last dot of its last component to the
// end, dot included; empty when the last component has no dot.
std::string ExtensionOf(std::string_view path);

// True when `name` can stand as one component of a path inside the exercise
// folder: no delimiter ("\" or "/"), no drive colon, no NUL, not "." or "..".
bool IsPlainName(std::string_view name);

// True when `text` is well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short).
bool IsUtf8(std::string_view text);

// Case-insensitive equality as LowerCase defines it.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace quill
