// Text wrapped for a Windows window: measured with GDI in the font it is
// drawn in, broken by the viewers' rule (common/text_wrap.h).
#pragma once

#include "common/text_wrap.h"

#include <windows.h>

#include <string_view>
#include <vector>

namespace quill::viewers {

// The lines `text` takes in `font` when none may be wider than `width`
// pixels, as GetTextExtentExPointW measures them; positions count UTF-16
// units of `text`.
std::vector<TextLine> WrapToWidth(HFONT font, std::wstring_view text, int width, Wrap how);

}  // namespace quill::viewers
