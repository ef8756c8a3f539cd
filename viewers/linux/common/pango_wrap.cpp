#include "common/pango_wrap.h"

#include <vector>

namespace quill::viewers {

std::string WrapToWidth(PangoLayout* layout, std::string_view text, int width, Wrap how, std::string_view separator) {
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // The width of each cluster (one character but for ligatures and
    // combining marks), on the byte it begins at.
    const std::size_t n = text.size();
    std::vector<long> cluster_width(n + 1);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
        const int index = pango_layout_iter_get_index(it);
        if (index >= 0 && static_cast<std::size_t>(index) < n) cluster_width[index] = logical.width;
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);

    std::vector<char32_t> chars(n);
    std::vector<long> advances(n);
    std::vector<std::size_t> starts(n + 1);  // where each character begins in `text`
    std::size_t count = 0;
    for (const char* p = text.data(); p < text.data() + n; p = g_utf8_next_char(p), ++count) {
        starts[count] = static_cast<std::size_t>(p - text.data());
        chars[count] = g_utf8_get_char(p);
        advances[count] = cluster_width[starts[count]];
    }
    starts[count] = n;
    std::string shown;
    for (const TextLine& line :
         WrapLines(std::u32string_view(chars.data(), count), advances, static_cast<long>(width) * PANGO_SCALE, how)) {
        if (line.begin > 0) shown += separator;
        shown += text.substr(starts[line.begin], starts[line.end] - starts[line.begin]);
    }
    return shown;
}

}  // namespace quill::viewers
