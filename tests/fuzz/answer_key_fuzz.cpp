// Fuzz target of the task program's answer key reader (it runs inside the
// viewers on whatever a copy carries): any bytes either read or are refused
// with a reason and nothing read, and what reads writes back to a text that
// reads the same.
#include "base/answer_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quill::AnswerKey key;
    if (!quill::ParseAnswerKey(bytes, key).empty()) {
        if (key.code != 0 || !key.digests.empty()) std::abort();
        return 0;
    }
    quill::AnswerKey again;
    if (!quill::ParseAnswerKey(quill::AnswerKeyText(key), again).empty()) std::abort();
    if (again.code != key.code || again.digests != key.digests) std::abort();
    return 0;
}
