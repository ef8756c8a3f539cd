#include "writers/text_file.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "ЭТО ПРОСТОЙ ТЕКСТОВЫЙ ФАЙЛ.\r\n\r\n";

std::string TextBytes(const FragmentRequest& request) {
    MemorySink sink;
    WriteTextFile(request, sink);
    return sink.Take();
}

TEST(TextFile, ExactBytesForEveryRole) {
    struct Case {
        const char* role;
        FragmentRequest request;
        std::string bytes;
    };
    const Case cases[] = {
        {"decoy", {"", "d.txt", "", 0}, kBom + kHeader},
        {"decoy with a next path", {"", "d.txt", "n.txt", 3}, kBom + kHeader},
        {"first", {"Плохой учитель", "f.txt", "/x/next.htm", 0},
         kBom + kHeader + "НАЧАЛО:\r\nПлохой учитель\r\n\r\nСЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:\r\n/x/next.htm\r\n"},
        {"first and last", {"a", "f.txt", "", 0}, kBom + kHeader + "НАЧАЛО:\r\na\r\n"},
        {"middle", {"истину", "m.txt", "C:\\q\\n.exe", 2},
         kBom + kHeader + "ПРОДОЛЖЕНИЕ:\r\nистину\r\n\r\nСЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:\r\nC:\\q\\n.exe\r\n"},
        {"last", {"- учит её находить.", "l.txt", "", 4}, kBom + kHeader + "ОКОНЧАНИЕ:\r\n- учит её находить.\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextBytes(c.request), c.bytes) << c.role;
}

}  // namespace
}  // namespace quill
