// The settings file: the step pages' lists and numbers in an INI file with
// one section "Quill", UTF-8 with its byte-order mark, lines ending in CR LF.
//
// Contents:
//   CommaText / ParseCommaText   a list of lines as one value, both ways
//   ParseIniInteger              decimal, "$" or "0x" hexadecimal
//   IniFile, ParseIni, IniText   the file in memory, read and written
//   TargetName / ParseTarget     the value of the key "Target"
//   StoreSettings / ApplySettings   the keys into and out of an IniFile
//   SaveSettingsFile / LoadSettingsFile   the same through a file on disk
#pragma once

#include "core/settings.h"
#include "base/text.h"
#include "writers/code_page.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// A settings file that cannot be read as text. The message says why and on
// which line.
class SettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one section of the settings file.
inline constexpr const char* kSettingsSection = "Quill";

// A list as one value: a lone empty line is "\"\""; otherwise the lines
// joined by ",", each in double quotes (inner quotes doubled) when it holds
// a quote, a comma or a character of code 1 … 32. An empty list gives "".
std::string CommaText(const Lines& lines);

// The reverse: a value cut into lines at commas and at unquoted blanks and
// control characters; a quoted field runs to its closing quote ("" inside
// stands for one quote; no closing quote: to the end). A comma at the very
// end adds one empty line. "a b" gives the two lines "a" and "b".
Lines ParseCommaText(std::string_view value);

// An integer value: "$1F" or "0x1F" (either case) in hexadecimal, anything
// else in decimal, with an optional leading "-" or "+". Nothing when the value is
// empty, holds another character or does not fit an int.
std::optional<int> ParseIniInteger(std::string_view value);

// An INI file in memory: sections in file order, each with its keys in file
// order. Names are matched without regard to letter case.
struct IniFile {
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections;

    // The value of `key` in `section`, or nothing when either is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets `key` in `section`: an existing key keeps its place, a new one is
    // added at the end of its section, a new section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
};

// Reads the bytes of an INI file, decoded as DecodeInputText does (UTF-8 with
// or without its mark, UTF-16 with its mark, else the ANSI code page
// `code_page`; `encoding`, when given, receives what was read). Every
// line is trimmed; empty lines and lines starting with ";" are skipped;
// "[name]" opens a section (a second header of the same name continues the
// first); "key=value" inside a section is an entry (key's trailing and
// value's leading blanks removed, the value otherwise unchanged); other lines
// are skipped. Throws SettingsFileError when the text holds a NUL (it is not
// a text file).
IniFile ParseIni(std::string_view bytes, unsigned code_page, std::string* encoding = nullptr);

// The bytes of `ini`: byte-order mark, then per section its header, its
// "key=value" lines and an empty line, every line ending in CR LF.
std::string IniText(const IniFile& ini);

// "windows" or "linux", as the key "Target" holds it.
const char* TargetName(Target target);
// The target a value names: "windows" or "linux" in any letter case, blanks
// around it ignored. Nothing for any other value.
std::optional<Target> ParseTarget(std::string_view value);

// Writes the keys of the section "Quill" from `settings`, in the order
// DirName, FileName, StartDir, Quill, CountSubDir, CountSubLevel, Text,
// Target, Seed (the variant code; empty for a new code each run),
// AnswerCheck ("1" or "0").
void StoreSettings(IniFile& ini, const Settings& settings);

// Sets `settings` from the section "Quill", key by key in the same order; a
// missing key keeps the current value (a list goes through its own comma
// text), an unreadable number or target keeps the current one, and numbers
// are clipped to their limits. Dir1 and the decoy count are not touched. Seed
// missing or empty means a new code each run. AnswerCheck is on for a
// number other than 0, off for 0; missing or unreadable, it stays. Throws SettingsFileError, before
// anything is set, when Seed is not a variant code (ParseVariantCode).
void ApplySettings(const IniFile& ini, Settings& settings);

// Saves `settings` into the file at `path` (UTF-8, whatever it was before):
// an existing file is read first (ParseIni with `code_page`) and its other
// sections and keys are kept. Throws FileError when the file cannot be read
// or written, SettingsFileError when an existing file is not text (it is
// then left as it was).
void SaveSettingsFile(const std::string& path, const Settings& settings, unsigned code_page = SystemCodePage());

// Loads `settings` from the file at `path` (ApplySettings) and returns the
// encoding it was read in (InputText::encoding). Throws FileError when it
// cannot be read, SettingsFileError when it is not text.
std::string LoadSettingsFile(const std::string& path, Settings& settings, unsigned code_page = SystemCodePage());

}  // namespace quill
