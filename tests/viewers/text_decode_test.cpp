// The portable part of ReadResourceText: byte-order marks, line breaks and
// trimming. The Windows side (finding the resource, the ANSI code page, the
// not-found message) is covered under Wine by viewer_tests.
#include "common/text_decode.h"

#include <gtest/gtest.h>

namespace quill::viewers {
namespace {

// Stands in for the system's ANSI code page: marks each byte so the test
// sees which decoder ran (Latin-1 with a tag in front).
std::u16string TaggedLatin1(std::string_view bytes) {
    std::u16string out = u"<ansi>";
    for (unsigned char b : bytes) out.push_back(b);
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};
// A failing case names its row, not its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ByByteOrderMark) {
    EXPECT_EQ(DecodeResourceBytes(GetParam().bytes, TaggedLatin1), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, Decode,
    testing::Values(
        DecodeCase{"NoMarkGoesToAnsi", "\xCD\xC0\xD7\xC0\xCB\xCE:", u"<ansi>\u00CD\u00C0\u00D7\u00C0\u00CB\u00CE:"},
        DecodeCase{"Empty", "", u"<ansi>"},
        DecodeCase{"Utf8", "\xEF\xBB\xBF\xD0\x9D\xD0\x90\xD0\xA7\xD0\x90\xD0\x9B\xD0\x9E:", u"НАЧАЛО:"},
        DecodeCase{"Utf8MarkOnly", "\xEF\xBB\xBF", u""},
        DecodeCase{"Utf8FourBytes", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", u"\U0001F600!"},
        DecodeCase{"Utf8BadBytesBecomeReplacement", "\xEF\xBB\xBF" "a\xFF" "b\xC3", u"a\uFFFDb\uFFFD"},
        DecodeCase{"Utf8OverlongAndSurrogateRefused", "\xEF\xBB\xBF\xC0\xAF\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"Utf8TruncatedSequenceKeepsNextByte", "\xEF\xBB\xBF\xE2\x82" "A", u"\uFFFDA"},
        DecodeCase{"Utf16LittleEndian", std::string("\xFF\xFE\x1D\x04\x10\x04!\0", 8), u"НА!"},
        DecodeCase{"Utf16BigEndian", std::string("\xFE\xFF\x04\x1D\x04\x10\0!", 8), u"НА!"},
        DecodeCase{"Utf16OddByteIgnored", std::string("\xFF\xFE" "A\0B", 5), u"A"},
        DecodeCase{"Utf8TestedBeforeUtf16", "\xEF\xBB\xBF\xFF\xFE", u"\uFFFD\uFFFD"},
        DecodeCase{"PartialUtf8MarkIsAnsi", "\xEF\xBB", u"<ansi>\u00EF\u00BB"}),
    [](const testing::TestParamInfo<DecodeCase>& param_info) { return std::string(param_info.param.name); });

struct NormaliseCase {
    const char* name;
    std::u16string in;
    std::u16string out;
};
// A failing case names its row, not its bytes.
void PrintTo(const NormaliseCase& c, std::ostream* out) { *out << c.name; }

class Normalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, LineBreaksAndTrimming) { EXPECT_EQ(NormaliseResourceText(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Normalise,
    testing::Values(
        NormaliseCase{"PlaceholderBlankIsEmpty", u" ", u""},
        NormaliseCase{"Empty", u"", u""},
        NormaliseCase{"OnlyBreaksAndBlanks", u" \r\n \r\n\t", u""},
        NormaliseCase{"MixedBreaksBecomeCrLf", u"A\r\nB\nC\rD", u"A\r\nB\r\nC\r\nD"},
        NormaliseCase{"LfCrIsTwoBreaks", u"A\n\rB", u"A\r\n\r\nB"},
        NormaliseCase{"InnerBlankLineKept", u"A\r\n\r\nC\r\n", u"A\r\n\r\nC"},
        NormaliseCase{"OuterBlanksGoInnerStay", u"  A \r\n B  \r\n", u"A \r\n B"},
        NormaliseCase{"ControlCharactersTrimmed", u"\x01\x1F A\x7F \x08", u"A\x7F"},
        NormaliseCase{"NulEndsTheText", std::u16string(u"A\r\nB\0C", 6), u"A\r\nB"},
        NormaliseCase{"NonBreakingSpaceIsNotTrimmed", u"\u00A0A\u00A0", u"\u00A0A\u00A0"}),
    [](const testing::TestParamInfo<NormaliseCase>& param_info) { return std::string(param_info.param.name); });

TEST(SplitLines, TrailingBreakAddsNoLineAndBlankLinesCount) {
    EXPECT_EQ(SplitLines(u"A\r\nB\r\n"), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(SplitLines(u"A\r\n\r\nB"), (std::vector<std::u16string>{u"A", u"", u"B"}));
    EXPECT_EQ(SplitLines(u"\n"), (std::vector<std::u16string>{u""}));
    EXPECT_TRUE(SplitLines(u"").empty());
}

// The Linux viewers decode unmarked bytes as UTF-8 and hand GTK UTF-8 again.
TEST(Utf8, EncodesWhatItDecodesAndReplacesLoneSurrogates) {
    for (std::string_view text : {"", "LIST", "Мама мыла раму", "漢字 😀", "a\r\nb"}) {
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    }
    EXPECT_EQ(EncodeUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(EncodeUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // cut before its second half
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("\xFF\xC3")), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quill::viewers
