// The task program's phrase check: what counts as the same phrase, the hash
// and completion code both sides compute, and the planted key's text.
#include "base/answer_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace quill {
namespace {

TEST(AnswerCheck, NormalisingForgivesCaseYoSpacingAndPunctuation) {
    const std::pair<const char*, const char*> cases[] = {
        {"Привет мир", "привет мир"},
        {"Привет, мир!", "привет мир"},
        {"  привет \t\r\n мир  ", "привет мир"},
        {"ПРИВЕТ МИР", "привет мир"},
        {"Всё ещё Ёлка", "все еще елка"},
        {"«Привет» — \"мир\" … „да“ ‘нет’", "привет мир да нет"},
        {"Плохой учитель истину преподносит, хороший - учит её находить.",
         "плохой учитель истину преподносит хороший учит ее находить"},
        {"дороже всего , но никто", "дороже всего но никто"},  // fragments joined with blanks
        {"чем-нибудь ещё", "чемнибудь еще"},                   // a hyphen inside a word goes too
        {"Кто? Что! (да) [нет]; а: б / в", "кто что да нет а б в"},
        {"a\xC2\xA0" "b\xE2\x80\x83" "c\xE2\x80\xA8" "d", "a b c d"},      // no-break, em and line-separator spaces
        {"при\xC2\xAD" "вет\xE2\x80\x8B", "привет"},                     // soft hyphen, zero-width space
        {"\xEF\xBB\xBF" "мир", "мир"},                                 // a byte-order mark
        {"10 + 5 = 15 № 3", "10 + 5 = 15 № 3"},                       // signs and digits stay
        {"Straße ΣΟΦΙΑ", "straße σοφια"},                             // other scripts lower-cased too
        {"a\xFF" "b", "a\xFF" "b"},                                    // a malformed byte stays
        {"", ""},
        {" ,.!? ", ""},
    };
    for (const auto& [typed, normal] : cases) EXPECT_EQ(NormalisePhrase(typed), normal) << typed;
}

TEST(AnswerCheck, ADigestDependsOnThePhraseTheCodeAndTheChain) {
    const std::string phrase = NormalisePhrase("Опыт – хороший учитель");
    const Sha256Digest digest = PhraseDigest(phrase, 123456, 1);
    EXPECT_EQ(PhraseDigest(NormalisePhrase("опыт ХОРОШИЙ учитель!"), 123456, 1), digest);
    EXPECT_NE(PhraseDigest(NormalisePhrase("опыт плохой учитель"), 123456, 1), digest);
    EXPECT_NE(PhraseDigest(phrase, 123457, 1), digest);
    EXPECT_NE(PhraseDigest(phrase, 123456, 2), digest);
}

TEST(AnswerCheck, TheCompletionCodeIsFourDigitsOfTheCodeAndEveryPhrase) {
    const std::vector<std::string> phrases = {"плохой учитель", "опыт хороший учитель"};
    const std::string code = CompletionCode(7, phrases);
    ASSERT_EQ(code.size(), 4u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
    EXPECT_EQ(CompletionCode(7, phrases), code);
    // Another code or another phrase gives another number here (it may meet
    // one in 10,000 by chance; these do not).
    EXPECT_NE(CompletionCode(8, phrases), code);
    EXPECT_NE(CompletionCode(7, {"плохой учитель", "опыт плохой учитель"}), code);
    // A few hundred codes: the four digits are spread, zeros in front kept.
    std::set<std::string> seen;
    bool leading_zero = false;
    for (std::uint64_t c = 0; c < 400; ++c) {
        const std::string digits = CompletionCode(c, phrases);
        ASSERT_EQ(digits.size(), 4u);
        seen.insert(digits);
        leading_zero = leading_zero || digits[0] == '0';
    }
    EXPECT_GT(seen.size(), 370u);
    EXPECT_TRUE(leading_zero);
}

TEST(AnswerCheck, TheKeyTextReadsBackAsWritten) {
    const AnswerKey key = MakeAnswerKey(42, {"Привет, мир!", "Второй | фрагмент"});
    ASSERT_EQ(key.digests.size(), 2u);
    EXPECT_EQ(key.digests[0], PhraseDigest("привет мир", 42, 1));
    EXPECT_EQ(key.digests[1], PhraseDigest("второй | фрагмент", 42, 2));
    const std::string text = AnswerKeyText(key);
    EXPECT_EQ(text.substr(0, 4), "42\r\n");
    EXPECT_EQ(text.size(), 4 + 2 * 66u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef\r\n"), std::string::npos) << "ASCII only";
    AnswerKey read;
    ASSERT_EQ(ParseAnswerKey(text, read), "");
    EXPECT_EQ(read.code, 42u);
    EXPECT_EQ(read.digests, key.digests);
    // As the viewer hands it over: breaks made CR LF, ends trimmed, upper case hex.
    std::string upper = text.substr(0, text.size() - 2);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(ParseAnswerKey(upper, read), "");
    EXPECT_EQ(read.digests, key.digests);
}

TEST(AnswerCheck, AKeyTextThatIsNotOneIsRefusedSayingWhy) {
    const std::string hex(64, 'a');
    const std::pair<std::string, const char*> cases[] = {
        {"", "the answer key is empty"},
        {"abc\r\n" + hex, "its first line is not a variant code"},
        {"-1\r\n" + hex, "its first line is not a variant code"},
        {"12345678901234567890\r\n", "its first line is not a variant code"},
        {"1\r\n" + hex.substr(1), "line 2 is not 64 hexadecimal digits"},
        {"1\r\n" + hex + "\r\n" + hex.substr(1) + "g", "line 3 is not 64 hexadecimal digits"},
        {"1\r\n\r\n" + hex, "line 2 is not 64 hexadecimal digits"},
    };
    for (const auto& [text, why] : cases) {
        AnswerKey read;
        read.code = 9;
        EXPECT_EQ(ParseAnswerKey(text, read), why) << text;
        EXPECT_EQ(read.code, 0u);
        EXPECT_TRUE(read.digests.empty());
    }
    AnswerKey none;
    EXPECT_EQ(ParseAnswerKey("7", none), "") << "a code without chains";
    EXPECT_EQ(none.code, 7u);
}

}  // namespace
}  // namespace quill
