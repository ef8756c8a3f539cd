#include "writers/document/rtf.h"

#include "writers/document/unicode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quill::document {

namespace {

// Code points of windows-1251 bytes 0x80 … 0xBF (0xC0 … 0xFF are А … я).
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

void AppendUnicodeEscape(std::string& out, int unit) {
    if (unit > 32767) unit -= 65536;
    out += "\\u" + std::to_string(unit);
}

int ColourIndex(const std::vector<Rgb>& table, const Rgb& colour) {
    const auto it = std::find(table.begin(), table.end(), colour);
    return static_cast<int>(it - table.begin()) + 1;  // entry 0 is "auto"
}

}  // namespace

unsigned char ToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kCp1251High[i] != 0 && kCp1251High[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

std::string EscapeRtf(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\tab ";
        } else if (c < 0x20 || c == 0x7F) {
            // Line breaks and other controls have no place inside one paragraph.
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // \uc1 is in force: each \uN is followed by one fallback character.
            if (c > 0xFFFF) {
                const char32_t v = c - 0x10000;
                AppendUnicodeEscape(out, static_cast<int>(0xD800 + (v >> 10)));
                out += '?';
                AppendUnicodeEscape(out, static_cast<int>(0xDC00 + (v & 0x3FF)));
                out += '?';
                continue;
            }
            AppendUnicodeEscape(out, static_cast<int>(c));
            if (const unsigned char ansi = ToCp1251(c)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", ansi);
                out += hex;
            } else {
                out += '?';
            }
        }
    }
    return out;
}

void SaveRTF(const Document& document, ByteSink& out) {
    std::vector<Rgb> colours;
    for (const TextStyle& style : document.styles.text_styles)
        if (std::find(colours.begin(), colours.end(), style.colour) == colours.end()) colours.push_back(style.colour);

    std::string head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n{\\colortbl;";
    for (const Rgb& c : colours)
        head += "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" + std::to_string(c.b) + ";";
    head += "}\r\n\\viewkind4\\uc1\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n";
    out.Write(head);

    for (const Paragraph& p : document.paragraphs) {
        const TextStyle& style = document.styles.text_styles.at(static_cast<std::size_t>(p.text_style));
        std::string line = "\\pard\\plain\\ql\\f0\\lang1049\\fs" + std::to_string(style.size * 2);
        if (style.bold) line += "\\b";
        line += "\\cf" + std::to_string(ColourIndex(colours, style.colour)) + " " + EscapeRtf(p.text) + "\\par\r\n";
        out.Write(line);
    }
    out.Write("}\r\n");
}

}  // namespace quill::document
