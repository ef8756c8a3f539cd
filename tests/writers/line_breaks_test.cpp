#include "writers/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

// The lines of `text` with every character one unit wide ("W" three).
std::vector<std::u32string> Lines(std::u32string_view text, double width, const BreakRules& rules) {
    std::vector<long> advances;
    for (char32_t c : text) advances.push_back(c == U'W' ? 3 : 1);
    std::vector<std::u32string> lines;
    for (const LineRange& line : BreakLines(text, advances, width, rules))
        lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    return lines;
}

TEST(BreakLines, AtTheLastPlaceTheRulesAllowThatFits) {
    const BreakRules words{true, false, false}, path{false, true, true}, prose{true, true, true};
    struct Case {
        const char* what;
        std::u32string text;
        double width;
        BreakRules rules;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"fits", U"раз два", 7, words, {U"раз два"}},
        {"at a blank, which no line keeps", U"раз два три", 7, words, {U"раз два", U"три"}},
        {"a run of blanks and tabs", U"раз \t  два", 3, words, {U"раз", U"два"}},
        {"blanks at the start kept, at the end dropped", U"  раз два  ", 5, words, {U"  раз", U"два"}},
        {"a word wider than the line", U"а бвгдеж", 4, words, {U"а", U"бвгд", U"еж"}},
        {"a character wider than the line", U"WW", 2, words, {U"W", U"W"}},
        {"path: after its delimiters, not at blanks", U"C:\\Урок 12\\файл", 9, path, {U"C:\\", U"Урок 12\\", U"файл"}},
        {"path: both delimiters", U"/tmp/a b/c", 6, path, {U"/tmp/", U"a b/c"}},
        {"path: after a hyphen", U"C:\\папка-номер", 9, path, {U"C:\\папка-", U"номер"}},
        {"path: a name with no place to break", U"C:\\папкаНомер4\\x", 6, path, {U"C:\\", U"папкаН", U"омер4\\", U"x"}},
        {"prose: inside a long word after a hyphen", U"в чем-нибудь", 8, prose, {U"в чем-", U"нибудь"}},
        {"prose: a dash between blanks is no hyphen", U"хороший - учит", 9, prose, {U"хороший -", U"учит"}},
        {"prose: a path inside a fragment", U"файл C:\\a\\bcd", 9, prose, {U"файл C:\\", U"a\\bcd"}},
        {"empty", U"", 5, words, {U""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width, c.rules), c.lines) << c.what;
}

}  // namespace
}  // namespace quill
