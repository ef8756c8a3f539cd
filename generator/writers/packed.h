// Files the program carries compressed (quill_embed(... GZIP) in
// cmake/Embed.cmake): the fonts and the viewer programs.
#pragma once

#include <string>
#include <string_view>

namespace quill {

// The bytes of the gzip stream `packed`. Throws std::runtime_error when it
// cannot be inflated.
std::string Gunzip(std::string_view packed);

}  // namespace quill
