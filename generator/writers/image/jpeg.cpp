// stb_image_write's JPEG writer, compiled into this file alone (static).
// Its tables are the standard ones scaled like the IJG library's
// jpeg_quality_scaling; at a quality of 90 or less it subsamples chroma 4:2:0.
#include "encoders.h"

#include <stdexcept>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace quill {

namespace {
// stb hands over most bytes one at a time; gather them and pass them on in blocks.
struct Gather {
    ByteSink& out;
    std::string pending;
    static void Add(void* context, void* data, int size) {
        auto& self = *static_cast<Gather*>(context);
        self.pending.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        if (self.pending.size() >= 1 << 16) self.Flush();
    }
    void Flush() {
        out.Write(pending);
        pending.clear();
    }
};
}  // namespace

void EncodeJpeg(const Canvas& canvas, ByteSink& out, int quality) {
    Gather gather{out, {}};
    gather.pending.reserve(1 << 16);
    if (!stbi_write_jpg_to_func(Gather::Add, &gather, canvas.width, canvas.height, 3, canvas.rgb.data(), quality))
        throw std::runtime_error("A picture cannot be encoded as JPEG.");
    gather.Flush();
}

}  // namespace quill
