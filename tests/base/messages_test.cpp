#include "base/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quill {
namespace {

// What a pupil may put into a name must not break the teacher's log line.
TEST(Messages, NamesAreShownWithInvisibleCharactersAndBadBytesEscaped) {
    struct Case {
        const char* what;
        std::string name, shown;
    };
    const Case cases[] = {
        {"plain Cyrillic", "урок/сочинение.txt", "урок/сочинение.txt"},
        {"a line break", "a\nb", "a\\x0Ab"},
        {"a carriage return and a tab", "a\r\tb", "a\\x0D\\x09b"},
        {"an escape sequence", "\x1b[2Jx", "\\x1B[2Jx"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"a C1 control", "a\xC2\x85" "b", "a\\xC2\\x85b"},
        {"a right-to-left override", "abc\xE2\x80\xAEtxt.exe", "abc\\xE2\\x80\\xAEtxt.exe"},
        {"a line separator", "a\xE2\x80\xA8" "b", "a\\xE2\\x80\\xA8b"},
        {"a byte that is not UTF-8", "a\xFF" "b", "a\\xFFb"},
        {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
        {"a sequence cut short", "ok\xD0", "ok\\xD0"},
        {"a no-break space stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"an arrow stays", "a → b", "a → b"},
    };
    for (const Case& c : cases) EXPECT_EQ(msg::Shown(c.name), c.shown) << c.what;
}

TEST(Messages, TheSystemsReasonsAreRussian) {
    EXPECT_EQ(msg::SystemReason(EACCES), "отказано в доступе");
    EXPECT_EQ(msg::SystemReason(ENOSPC), "нет места на диске");
    EXPECT_EQ(msg::SystemReason(123456), "системная ошибка 123456");
    EXPECT_EQ(msg::CannotCreateFile("a\nb.txt", msg::SystemReason(EROFS)),
              "Не удалось создать файл «a\\x0Ab.txt»: диск доступен только для чтения.");
}

}  // namespace
}  // namespace quill
