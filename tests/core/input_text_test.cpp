/*
 * Checks how the raw bytes of a phrase file become UTF-8 text. DecodeInputText takes the bytes and
 * a code page, and returns the text with the name of the encoding it settled on; the code page
 * comes into play when the bytes carry no mark and are not well-formed UTF-8. The cases go from
 * intact encodings through damaged bytes to paths that ReadInputTextFile cannot read.
 */
#include "core/input_text.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using namespace std::string_literals;

// The same two phrases as an editor may save them.
TEST(InputText, EveryEncodingAnEditorSavesGivesTheSamePhrases) {
    const std::string phrases = "Мама| мыла| раму\r\nЁжик|в тумане — «так»\r\n";
    const std::string cp1251 =
        "\xCC\xE0\xEC\xE0| \xEC\xFB\xEB\xE0| \xF0\xE0\xEC\xF3\r\n\xA8\xE6\xE8\xEA|\xE2 \xF2\xF3\xEC\xE0\xED\xE5 \x97 "
        "\xAB\xF2\xE0\xEA\xBB\r\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    // One char32_t gives one UTF-16 unit here because every character of the text lies below
    // U+10000; a character above that would need a surrogate pair. "М" is U+041C: 1C 04 in
    // little-endian order, 04 1C in big-endian.
    for (char32_t c : std::u32string(U"Мама| мыла| раму\r\nЁжик|в тумане — «так»\r\n")) {
        utf16le += static_cast<char>(c & 0xFF);
        utf16le += static_cast<char>(c >> 8);
        utf16be += static_cast<char>(c >> 8);
        utf16be += static_cast<char>(c & 0xFF);
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* encoding;
    } cases[] = {
        {"UTF-8", phrases, "UTF-8"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + phrases, "UTF-8"},
        {"UTF-16 LE", utf16le, "UTF-16 LE"},
        {"UTF-16 BE", utf16be, "UTF-16 BE"},
        {"Notepad's ANSI", cp1251, "windows-1251"},
        // "Рџ" in windows-1251 is D0 9F, well-formed UTF-8 for "П": one such pair
        // among bytes that are not UTF-8 does not make the file UTF-8.
        {"ANSI with a UTF-8-like pair", cp1251.substr(0, cp1251.size() - 2) + "\xD0\x9F\r\n", "windows-1251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputText read = DecodeInputText(c.bytes, 1251);
        EXPECT_EQ(read.encoding, c.encoding);
        EXPECT_TRUE(IsUtf8(read.text));
        // The added pair sits at the end of the second phrase, so this case has its own expected
        // last line.
        if (std::string(c.what) == "ANSI with a UTF-8-like pair")
            EXPECT_EQ(SplitLines(read.text).back(), "Ёжик|в тумане — «так»Рџ");
        else
            EXPECT_EQ(SplitLines(read.text), SplitLines(phrases));
    }
}

TEST(InputText, DamagedTextStillBecomesUtf8) {
    // The split literals keep a hex escape from swallowing the letter after it, and the s suffix
    // keeps the NUL bytes, at which a plain literal would end.
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF" "a\xFF" "b", "a\xEF\xBF\xBD" "b"},                  // a stray byte after the UTF-8 mark
        {"\xFF\xFE" "a\0\0\xD8" "b\0"s, "a\xEF\xBF\xBD" "b"},                // a lone surrogate
        {"\xFF\xFE" "a\0b"s, "a"},                                        // an odd last byte
        {"\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},                 // a surrogate pair
        {"caf\xE9", "caf\xD0\xB9"},                                        // 1251: "й"
    };
    for (const Case& c : cases) {
        const InputText read = DecodeInputText(c.bytes, 1251);
        EXPECT_EQ(read.text, c.text);
        EXPECT_TRUE(IsUtf8(read.text));
    }
    // The same byte E9 as above, now read as "é": the second argument picks the code page.
    EXPECT_EQ(DecodeInputText("caf\xE9", 1252).text, "café");
}

TEST(InputText, AFileThatCannotBeReadIsNamedWithTheReason) {
    test::TempDir dir;
    // Two different failures, a file that is not there and a folder in place of a file, must both
    // end in a FileError whose message is one line with the path in it.
    for (const std::string& path : {dir / "missing.txt", dir.path()}) {
        try {
            ReadInputTextFile(path, 1251);
            ADD_FAILURE() << path;
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace quill
