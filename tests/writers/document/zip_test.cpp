#include "writers/document/zip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quill::document {
namespace {

// MS-DOS dates count years from 1980 and seconds in twos (the release
// archive read back by unzip and zipfile: tests/packaging/check_release.py).
TEST(DosDateTime, GivesTheCivilDateAndTimeOfUtcSeconds) {
    const struct {
        std::int64_t seconds;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {315532800, 1980, 1, 1, 0, 0, 0},
        {1709251199, 2024, 2, 29, 23, 59, 58},  // a leap day; an odd second rounds down
        {1798909931, 2027, 1, 2, 17, 12, 10},
        {4354819198, 2107, 12, 31, 23, 59, 58},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::uint16_t date = 0, time = 0;
        DosDateTime(c.seconds, date, time);
        EXPECT_EQ(date, (c.year - 1980) << 9 | c.month << 5 | c.day);
        EXPECT_EQ(time, c.hour << 11 | c.minute << 5 | c.second / 2);
    }
    std::uint16_t date = 0, time = 0;
    EXPECT_THROW(DosDateTime(315532799, date, time), std::out_of_range);
    EXPECT_THROW(DosDateTime(4354819200, date, time), std::out_of_range);
}

}  // namespace
}  // namespace quill::document
