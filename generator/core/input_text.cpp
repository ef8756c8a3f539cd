#include "input_text.h"

#include "base/files.h"
#include "base/text.h"
#include "writers/code_page.h"
#include "writers/document/unicode.h"

namespace quill {

namespace {

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
    std::string out;
    const auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        document::AppendUtf8(out, c);
    }
    return out;
}

std::string ReplaceMalformedUtf8(std::string_view bytes) {
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    for (char32_t c : document::DecodeUtf8(bytes)) document::AppendUtf8(out, c);
    return out;
}

}  // namespace

InputText DecodeInputText(std::string_view bytes, unsigned code_page) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return {ReplaceMalformedUtf8(bytes.substr(3)), "UTF-8"};
    if (bytes.starts_with("\xFF\xFE")) return {DecodeUtf16(bytes.substr(2), false), "UTF-16 LE"};
    if (bytes.starts_with("\xFE\xFF")) return {DecodeUtf16(bytes.substr(2), true), "UTF-16 BE"};
    if (IsUtf8(bytes)) return {std::string(bytes), "UTF-8"};
    std::string text;
    if (DecodeAnsi(bytes, code_page, text)) return {std::move(text), "windows-" + std::to_string(code_page)};
    return {ReplaceMalformedUtf8(bytes), "UTF-8"};
}

InputText ReadInputTextFile(const std::string& path, unsigned code_page) {
    return DecodeInputText(ReadFile(path, kMostInputBytes), code_page);
}

}  // namespace quill
