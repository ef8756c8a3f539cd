#include "writers/code_page.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace quill {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(CodePage, PlantedTextBytes) {
    struct Case {
        const char* text;
        unsigned code_page;
        std::string bytes;
    } cases[] = {
        {"НАЧАЛО:", 1251, "\xCD\xC0\xD7\xC0\xCB\xCE\x3A"},
        {"ОКОНЧАНИЕ:", 1251, "\xCE\xCA\xCE\xCD\xD7\xC0\xCD\xC8\xC5\x3A"},
        {"Ёё № «ы»—", 1251, "\xA8\xB8\x20\xB9\x20\xAB\xFB\xBB\x97"},
        {"C:\\a\\b.txt\r\nD:\\c\r\n", 1251, "C:\\a\\b.txt\r\nD:\\c\r\n"},
        {"café € Œ", 1252, "caf\xE9\x20\x80\x20\x8C"},
        // Not in the code page: UTF-8 with its mark.
        {"日本", 1251, kBom + "日本"},
        {"Привет", 1252, kBom + "Привет"},
        {"café", 1251, kBom + "café"},
        // In the code page, but the bytes would read as a byte-order mark.
        {"п»їтекст", 1251, kBom + "п»їтекст"},
        {"яюя", 1251, kBom + "яюя"},
        {"ÿþx", 1252, kBom + "ÿþx"},
        {"юя", 1251, kBom + "юя"},
        {"ю я", 1251, "\xFE\x20\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlantedTextBytes(c.text, c.code_page), c.bytes);
    }
}

TEST(CodePage, UnknownCodePageIsNotSupportedAndPlantsUtf8) {
    EXPECT_TRUE(IsSupportedCodePage(1251));
    EXPECT_TRUE(IsSupportedCodePage(1252));
    EXPECT_FALSE(IsSupportedCodePage(12345));
    EXPECT_EQ(PlantedTextBytes("abc", 12345), kBom + "abc");
}

#ifndef _WIN32
// Our tables against glibc's: every byte 0x80 … 0xFF that iconv decodes
// must encode back to itself.
TEST(CodePage, TablesAgreeWithIconv) {
    for (auto [code_page, name] : {std::pair{1251u, "CP1251"}, std::pair{1252u, "CP1252"}}) {
        iconv_t cd = iconv_open("UTF-8", name);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        int decoded = 0;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            char in[1] = {static_cast<char>(byte)}, out[8];
            char *in_p = in, *out_p = out;
            std::size_t in_left = 1, out_left = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1)) continue;
            const std::string utf8(out, static_cast<std::size_t>(out_p - out));
            std::string back;
            EXPECT_TRUE(EncodeAnsi(utf8, code_page, back)) << name << " byte " << byte;
            EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << name << " byte " << byte;
            ++decoded;
        }
        iconv_close(cd);
        EXPECT_GE(decoded, 123);
    }
}
#endif

}  // namespace
}  // namespace quill
