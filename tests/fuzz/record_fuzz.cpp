// Fuzz target of the exercise-record reader: any bytes either read or are
// refused with RecordError, and what reads writes back to the same text.
#include "core/record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quill::ExerciseRecord record;
    try {
        record = quill::ParseRecord(bytes);
    } catch (const quill::RecordError&) {
        return 0;
    }
    // Read again from its own text, a record gives the same text.
    const std::string text = quill::RecordText(record);
    if (quill::RecordText(quill::ParseRecord(text)) != text) std::abort();
    for (const quill::RecordEntry& e : record.entries)
        if (e.path.empty() || e.path.find("..") == 0 || e.path[0] == '/') std::abort();
    return 0;
}
