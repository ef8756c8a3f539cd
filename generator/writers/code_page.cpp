#include "code_page.h"

#include "writers/document/unicode.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quill {

namespace {

#ifndef _WIN32
// Unicode of the bytes 0x80 … 0xFF; 0 where the byte stands for no character.
constexpr std::uint16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
constexpr std::uint16_t kCp1252[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Next code point of UTF-8 `text` at `i`; false for a malformed sequence.
bool NextCodePoint(std::string_view text, std::size_t& i, std::uint32_t& c) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    c = n == 1 ? b : b & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char cont = static_cast<unsigned char>(text[i + k]);
        if ((cont & 0xC0) != 0x80) return false;
        c = c << 6 | (cont & 0x3Fu);
    }
    i += n;
    return true;
}
#endif

}  // namespace

unsigned SystemCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    return 1251;
#endif
}

bool IsSupportedCodePage(unsigned code_page) {
#ifdef _WIN32
    return code_page != CP_UTF8 && code_page != CP_UTF7 && IsValidCodePage(code_page);
#else
    return code_page == 1251 || code_page == 1252;
#endif
}

bool EncodeAnsi(std::string_view text, unsigned code_page, std::string& out) {
    out.clear();
    if (text.empty()) return true;
#ifdef _WIN32
    const int size = static_cast<int>(text.size());
    const int wide_size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wide_size <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), wide_size);
    BOOL used_default = FALSE;
    const int n = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, nullptr, 0, nullptr,
                                      &used_default);
    if (n <= 0 || used_default) return false;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, out.data(), n, nullptr,
                        &used_default);
    return !used_default;
#else
    const std::uint16_t* table = code_page == 1251 ? kCp1251 : code_page == 1252 ? kCp1252 : nullptr;
    if (!table) return false;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        if (!NextCodePoint(text, i, c)) return false;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        std::size_t b = 0;
        while (b < 128 && table[b] != c) ++b;
        if (b == 128) return false;
        out += static_cast<char>(0x80 + b);
    }
    return true;
#endif
}

bool DecodeAnsi(std::string_view bytes, unsigned code_page, std::string& out) {
    out.clear();
    if (!IsSupportedCodePage(code_page)) return false;
#ifdef _WIN32
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int wide_size = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    if (wide_size <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), wide_size);
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, out.data(), n, nullptr, nullptr);
#else
    const std::uint16_t* table = code_page == 1251 ? kCp1251 : kCp1252;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            const std::uint16_t unicode = table[b - 0x80];
            document::AppendUtf8(out, unicode ? unicode : 0xFFFD);
        }
    }
#endif
    return true;
}

std::string PlantedTextBytes(std::string_view text, unsigned code_page) {
    std::string bytes;
    if (EncodeAnsi(text, code_page, bytes)) {
        std::string_view b = bytes;
        if (!b.starts_with("\xEF\xBB\xBF") && !b.starts_with("\xFF\xFE") && !b.starts_with("\xFE\xFF")) return bytes;
    }
    return "\xEF\xBB\xBF" + std::string(text);
}

}  // namespace quill
