#include "writers/document/rtf.h"
#include "writers/document/unicode.h"

#include <gtest/gtest.h>

namespace quill::document {
namespace {

TEST(DecodeUtf8, ValidTextAndEveryKindOfBrokenSequence) {
    const struct {
        const char* what;
        std::string in;
        std::u32string out;
    } cases[] = {
        {"ascii and cyrillic", "aЖ", U"aЖ"},
        {"three and four bytes", "€😀", U"€😀"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut off at the end", "Ж\xD0", U"Ж\uFFFD"},
        {"lead without continuation", "\xE2(x", U"\uFFFD(x"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.what;
}

TEST(ToCp1251, LettersSignsAndCharactersTheCodePageLacks) {
    const struct {
        char32_t cp;
        unsigned char byte;
    } cases[] = {{U'A', 'A'}, {U'А', 0xC0}, {U'я', 0xFF}, {U'Ё', 0xA8}, {U'ё', 0xB8}, {U'№', 0xB9},
                 {U'«', 0xAB}, {U'—', 0x97}, {U'€', 0x88}, {U'Ї', 0xAF}, {U'ä', 0},   {U'😀', 0}};
    for (const auto& c : cases) EXPECT_EQ(ToCp1251(c.cp), c.byte) << static_cast<unsigned>(c.cp);
}

TEST(EscapeRtf, SpecialCharactersAndUnicodeEscapesWithAnsiFallback) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"C:\\{a}\\b.rtf", "C:\\\\\\{a\\}\\\\b.rtf"},
        {"Жё", "\\u1046\\'c6\\u1105\\'b8"},
        {"ä", "\\u228?"},
        {"\xEF\xBC\xA1", "\\u-223?"},  // U+FF21 is above 32767: a negative number
        {"😀", "\\u-10179?\\u-8704?"},
        {"a\tb\r\nc", "a\\tab bc"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeRtf(c.in), c.out) << c.in;
}

TEST(SaveRTF, ExactBytesOfASmallDocument) {
    Document document;
    CopyStyles(RVStyle1(), document.styles);
    document.styles.text_styles[kHeading].colour = kNavy;
    AddNL(document, "ЭТО", kHeading, 0);
    AddNL(document, "", kNormalText, 0);
    AddNL(document, "{x}", kNormalBold, 0);
    MemorySink sink;
    SaveRTF(document, sink);
    EXPECT_EQ(sink.bytes(),
              "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n"
              "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n"
              "{\\colortbl;\\red0\\green128\\blue128;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
              "\\viewkind4\\uc1\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n"
              "\\pard\\plain\\ql\\f0\\lang1049\\fs48\\b\\cf3 \\u1069\\'dd\\u1058\\'d2\\u1054\\'ce\\par\r\n"
              "\\pard\\plain\\ql\\f0\\lang1049\\fs32\\cf1 \\par\r\n"
              "\\pard\\plain\\ql\\f0\\lang1049\\fs32\\b\\cf2 \\{x\\}\\par\r\n"
              "}\r\n");
}

}  // namespace
}  // namespace quill::document
