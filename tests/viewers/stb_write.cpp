// stb is compiled here with its own warnings silenced; the rest of the
// tests keep the project's warning flags.
#include "stb_write.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace quill::probe {
bool WritePng(const char* path, int width, int height, const unsigned char* rgb) {
    return stbi_write_png(path, width, height, 3, rgb, width * 3) != 0;
}
}  // namespace quill::probe
