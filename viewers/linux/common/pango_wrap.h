// Text wrapped for a GTK window: measured by Pango in the font it is drawn
// in, broken by the viewers' rule (common/text_wrap.h).
#pragma once

#include "common/text_wrap.h"

#include <pango/pango.h>

#include <string>
#include <string_view>

namespace quill::viewers {

// `text` (UTF-8) as it shows in the font of `layout` (a widget's, see
// gtk_widget_create_pango_layout) when no line may be wider than `width`
// pixels: its lines joined with `separator`. Leaves `layout` holding `text`
// unwrapped.
std::string WrapToWidth(PangoLayout* layout, std::string_view text, int width, Wrap how, std::string_view separator);

}  // namespace quill::viewers
