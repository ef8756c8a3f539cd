/*
 * Pins down edge cases of the text helpers, the seeded random source and the clipping of settings
 * values. The text tests pass short literals, some of them Cyrillic, and compare the results
 * exactly. The random tests look at the range, spread and repeatability of the draws. Each test
 * builds its own values, so the tests can run in any order.
 */
#include "base/random.h"
#include "core/settings.h"
#include "base/text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Text, TrimRemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f "), "a b");
    EXPECT_EQ(Trim("\n\n"), "");
    // Where char is signed, the UTF-8 bytes of Cyrillic letters are negative, so a bare comparison
    // with a blank would trim them too.
    EXPECT_EQ(Trim("Плохой учитель "), "Плохой учитель");
}

TEST(Text, SplitKeepsEveryPieceEmptyOnesIncluded) {
    EXPECT_EQ(Split("a||b", '|'), (std::vector<std::string>{"a", "", "b"}));
    // Two separators give three pieces, the outer ones empty.
    EXPECT_EQ(Split("|a|", '|'), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(Split("abc", '|'), (std::vector<std::string>{"abc"}));
}

TEST(Text, SplitLinesAtEveryKindOfBreakWithoutAnEmptyLastLine) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    // A CR LF pair is one break, and the final one closes "b" instead of opening a fourth line.
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(Text, LowerCaseBringsEveryCaseFormOfALetterTogether) {
    const std::pair<const char*, const char*> cases[] = {
        {".TXT", ".txt"},
        {"ЁЛКА Ѐ", "ёлка ѐ"},
        {"ПРИВЕТ мир", "привет мир"},
        {"ΣΟΦΊΑ σοφίας", "σοφία σοφίασ"},  // final sigma meets the others
        {"ÄÖÜ ĞŞİ", "äöü ğşİ"},          // İ has no one-letter lower case
        {"ՋՈՒՐ Ⴀ Ꭰ", "ջուր ⴀ ꭰ"},
        {"ǅ ǆ Ǆ", "ǆ ǆ ǆ"},
        {"a\xFF\xC3", "a\xFF\xC3"},      // malformed bytes stay
    };
    for (const auto& [text, lower] : cases) EXPECT_EQ(LowerCase(text), lower) << text;
}

TEST(Text, FormatInsertsArgumentsVerbatim) {
    // The "%s" inside the second argument must not be taken for another placeholder.
    EXPECT_EQ(Format("%d) %s", {"3", "100% %s"}), "3) 100% %s");
    EXPECT_EQ(Format("Путь %s не существует.", {"x"}), "Путь x не существует.");
}

TEST(Text, ExtensionIsTakenFromTheLastComponentOnly) {
    EXPECT_EQ(ExtensionOf("a.b/c"), "");
    EXPECT_EQ(ExtensionOf("a.b\\c.TXT"), ".TXT");
    EXPECT_EQ(ExtensionOf("dir/name.tar.gz"), ".gz");
    EXPECT_EQ(FileNameOf("C:\\x\\report.htm"), "report.htm");
}

TEST(Text, PlainNamesHaveNoDelimiterColonOrDots) {
    for (const char* bad : {".", "..", "a/b", "a\\b", "C:", "..\\x"}) EXPECT_FALSE(IsPlainName(bad)) << bad;
    // The explicit length keeps the NUL; built from the bare literal, the string would end at "a",
    // a plain name.
    EXPECT_FALSE(IsPlainName(std::string("a\0b", 3)));
    for (const char* good : {"school", "my2", "...", "a.b", "", "папка"}) EXPECT_TRUE(IsPlainName(good)) << good;
}

TEST(RandomSource, StaysInRangeAndGivesZeroForEmptyRanges) {
    Random random(7);
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-3), 0);
    EXPECT_EQ(random(1), 0);
    std::vector<int> seen(12);
    for (int i = 0; i < 2000; ++i) {
        const int n = random(12);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 12);
        ++seen[static_cast<size_t>(n)];
    }
    // 2000 draws over 12 values average about 167 each, so a floor of 100 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 100);
}

TEST(RandomSource, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<int> va, vb, vc;
    for (int i = 0; i < 20; ++i) {
        va.push_back(a(1000));
        vb.push_back(b(1000));
        vc.push_back(c(1000));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

TEST(SettingsDefaults, SpinValuesClipToTheirLimits) {
    Settings s;
    EXPECT_EQ(s.count_sub_dir.value(), 7);
    EXPECT_EQ(s.count_sub_level.value(), 4);
    EXPECT_EQ(s.count_blank.value(), 5);
    s.count_blank.Set(0);
    EXPECT_EQ(s.count_blank.value(), 1);
    s.count_blank.Set(5000);
    EXPECT_EQ(s.count_blank.value(), 1000);
    s.count_sub_dir.Set(50);
    EXPECT_EQ(s.count_sub_dir.value(), 10);
    EXPECT_EQ(s.dir_names.size(), 18u);
    EXPECT_EQ(s.file_names.size(), 6u);
    EXPECT_EQ(s.phrases.size(), 10u);
}

}  // namespace
}  // namespace quill
