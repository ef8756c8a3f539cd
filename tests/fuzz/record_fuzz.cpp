// Fuzz target of the exercise-record reader: any bytes either read or are
// refused with RecordError, what reads writes back to the same text, and
// nothing read is larger than a run makes.
#include "core/chains.h"
#include "core/record.h"
#include "core/tree.h"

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
    long long folders = 0, files = 0;
    for (const quill::RecordEntry& e : record.entries) {
        if (e.path.empty() || e.path.find("..") == 0 || e.path[0] == '/') std::abort();
        ++(e.folder ? folders : files);
    }
    if (folders > quill::MostFolders(record.width, record.depth) || files > quill::kMostRunFiles) std::abort();
    if (!record.finished && !record.entries.empty()) std::abort();
    return 0;
}
