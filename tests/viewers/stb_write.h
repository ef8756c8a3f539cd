// PNG writing for the screenshots, through stb_image_write (Debian's libstb-dev).
#pragma once

namespace quill::probe {
// Writes 8-bit RGB pixels, rows from the top; false on failure.
bool WritePng(const char* path, int width, int height, const unsigned char* rgb);
}  // namespace quill::probe
