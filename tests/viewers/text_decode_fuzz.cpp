// Fuzz target for the resource text decoder: any bytes planted into a
// viewer's resources. Checks that decoding never fails and that the result
// is normalised (CR LF only, nothing of code 32 or less at its ends).
//   clang++ -fsanitize=fuzzer,address,undefined -std=c++20 -I viewers
//     tests/viewers/text_decode_fuzz.cpp viewers/common/text_decode.cpp
// Without libFuzzer, text_decode_fuzz_main.cpp drives it over fixed and
// random inputs (the CTest test viewer_text_fuzz_smoke).
#include "common/text_decode.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::u16string Latin1(std::string_view bytes) {
    std::u16string out;
    for (unsigned char b : bytes) out.push_back(b);
    return out;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string decoded = quill::viewers::DecodeResourceBytes(bytes, Latin1);
    const std::u16string text = quill::viewers::NormaliseResourceText(decoded);
    if (!text.empty()) {
        Check(text.front() > u' ' && text.back() > u' ');
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        Check(text[i] != u'\0');
        if (text[i] == u'\r') Check(i + 1 < text.size() && text[i + 1] == u'\n');
        if (text[i] == u'\n') Check(i > 0 && text[i - 1] == u'\r');
    }
    Check(quill::viewers::NormaliseResourceText(text) == text);  // idempotent
    return 0;
}
