// libFuzzer target: the image reader, and the writer on what it accepts,
// must refuse bad bytes with PeError and never crash.
#include "writers/pe/pe_resources.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quill::pe;
    try {
        PeImage image = ReadPeImage(std::string_view(reinterpret_cast<const char*>(data), size));
        SetResource(image.resources, ResourceId::Number(kRtRcData), ResourceId::Named("FRAGMENT"), 1049,
                    std::string(size % 5000, 'x'));
        const std::string out = WritePeImage(image);
        ReadPeImage(out);  // what we write, we can read
    } catch (const PeError&) {
    }
    return 0;
}
