#include "common/gdi_wrap.h"

namespace quill::viewers {

std::vector<TextLine> WrapToWidth(HFONT font, std::wstring_view text, int width, Wrap how) {
    const std::size_t n = text.size();
    std::vector<int> pen(n);  // the width of the text up to and with each UTF-16 unit
    if (n > 0) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentExPointW(dc, text.data(), static_cast<int>(n), 0, nullptr, pen.data(), &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    // One character per code point: a surrogate pair is one.
    std::vector<char32_t> chars(n);
    std::vector<long> advances(n);
    std::vector<std::size_t> starts(n + 1);  // where each character begins in `text`
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i, ++count) {
        starts[count] = i;
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        chars[count] = c;
        advances[count] = pen[i] - (starts[count] > 0 ? pen[starts[count] - 1] : 0);
    }
    starts[count] = n;
    std::vector<TextLine> lines = WrapLines(std::u32string_view(chars.data(), count), advances, width, how);
    for (TextLine& line : lines) line = {starts[line.begin], starts[line.end]};
    return lines;
}

}  // namespace quill::viewers
