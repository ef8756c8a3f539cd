#include "request.h"

namespace quill {

const char* MarkerWord(const FragmentRequest& request) {
    if (request.Index == 0) return "НАЧАЛО:";
    if (!request.NextFileName.empty()) return "ПРОДОЛЖЕНИЕ:";
    return "ОКОНЧАНИЕ:";
}

}  // namespace quill
