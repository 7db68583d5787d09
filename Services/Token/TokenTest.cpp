/*
 * Checks both token forms by parsing texts, writing tokens back and comparing them with values
 * built independently of the code under test. The 32-bit form is compared with a second reader
 * over pseudo-random texts, the 64-bit form with tokens assembled from letter groups. Small
 * helpers wrap the buffer-writing calls so that results compare as strings. The cases with a zero
 * token or no room also check which assertion fires.
 */
#include "Services/Token/Token.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr Token32 TOKEN_TEST_BASE = 0x30000000;
const std::string TOKEN_TEST_ALPHABET = "abcdefghiklmnopvrstuwxy";

// Reference reading of a Token32 text: every lower-case letter is a digit,
// least significant first.
Token32 TokenTestToken32(const std::string& text) {
    // Sums in 64 bits, so the reference does not lean on the 32-bit arithmetic it is meant to
    // check.
    uint64_t sum = 0;
    uint64_t place = 1;
    for (char ch : text.substr(0, 7)) {
        if (ch < 'a' || ch > 'z')
            continue;
        // The search yields npos for j, q and z, which are missing from the alphabet; the three
        // tests below replace it before it is used.
        size_t digit = TOKEN_TEST_ALPHABET.find(ch);
        if (ch == 'j')
            digit = 9;
        if (ch == 'q')
            digit = 15;
        if (ch == 'z')
            digit = 21;
        sum += digit * place;
        place *= 23;
    }
    return Token32(TOKEN_TEST_BASE + sum);
}

std::string TokenTestToStr32(Token32 token, unsigned size = 32) {
    // The filler text shows whether the call wrote at all: an empty result means a terminator was
    // stored, "untouched" means nothing was. The size passed in must not exceed 32.
    char buffer[32] = "untouched";
    Token32ToStr(token, buffer, size);
    return buffer;
}

std::string TokenTestToStr64(Token64 token, unsigned size = 32) {
    char buffer[32] = "untouched";
    Token64ToStr(token, buffer, size);
    return buffer;
}

std::u16string TokenTestToStr64Wide(Token64 token) {
    char16_t buffer[32] = u"untouched";
    Token64ToStr(token, buffer, 32);
    return buffer;
}

// Letters 1 to 26 for a to z in groups of 5 bits, lowest first.
Token64 TokenTestLetters(const std::string& letters, unsigned number = 0) {
    // The number is not masked here: bits above its low 4 are shifted out, so callers pass 0 to 15
    // to get the number they name.
    Token64 token = Token64(number) << 60;
    for (size_t i = 0; i < letters.size(); ++i) {
        const uint64_t group = letters[i] == ' ' ? 0 : uint64_t(letters[i] - 'a' + 1);
        token |= group << (5 * i);
    }
    return token;
}

TEST(TokenTest, Token32FromStrReadsLowerCaseLettersAsBase23Digits) {
    const struct {
        const char16_t* text;
        Token32 expected;
    } cases[] = {
        {u"", TOKEN_TEST_BASE},
        {u"a", TOKEN_TEST_BASE},
        {u"b", TOKEN_TEST_BASE + 1},
        {u"ab", TOKEN_TEST_BASE + 23},
        {u"a1b", TOKEN_TEST_BASE + 23},      // other characters take no place
        {u"ABC", TOKEN_TEST_BASE},           // upper case is skipped
        {u"j", TOKEN_TEST_BASE + 9},         // like k
        {u"q", TOKEN_TEST_BASE + 15},        // like v
        {u"z", TOKEN_TEST_BASE + 21},        // like x
        {u"y", TOKEN_TEST_BASE + 22},
        {u"aaaaaab", TOKEN_TEST_BASE + 148035889},  // 23^6
        {u"aaaaaaab", TOKEN_TEST_BASE},      // the eighth character is not read
        {u"yyyyyyy", TOKEN_TEST_BASE + 3404825446u},  // 23^7 - 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(Token32FromStr(c.text), c.expected);
    }
}

TEST(TokenTest, Token32RoundTripsAgainstTheReference) {
    // Every text over the alphabet that does not end in "a" (a zero digit)
    // writes back as itself.
    uint32_t seed = 12345;
    // The fixed seed makes each run produce the same 2000 texts, so a failure can be repeated.
    for (int round = 0; round < 2000; ++round) {
        seed = seed * 1103515245 + 12345;
        // The low bits of a generator that wraps at a power of two repeat quickly, so they are
        // shifted away. The length is 1 to 7, the most characters the parser reads.
        const unsigned length = 1 + (seed >> 8) % 7;
        std::string text;
        for (unsigned i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            text += TOKEN_TEST_ALPHABET[(seed >> 8) % 23];
        }
        // A final a adds nothing to the sum, so the writer could not know it was there and the
        // round trip would fail.
        if (text.back() == 'a')
            text.back() = 'b';
        const std::u16string wide(text.begin(), text.end());
        const Token32 token = Token32FromStr(wide.c_str());
        ASSERT_EQ(token, TokenTestToken32(text)) << text;
        ASSERT_EQ(TokenTestToStr32(token), text);
    }
}

TEST(TokenTest, Token32ToStrBounds) {
    const Token32 token = Token32FromStr(u"walk");
    // Size 3 leaves room for two letters and the terminator, size 1 for the terminator alone.
    EXPECT_EQ(TokenTestToStr32(token, 3), "wa");
    EXPECT_EQ(TokenTestToStr32(token, 1), "");
    EXPECT_EQ(TokenTestToStr32(TOKEN_TEST_BASE), "");
    char untouched[4] = "abc";
    // With size 0 even the terminator has no room, so the buffer must keep its old content.
    Token32ToStr(token, untouched, 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST(TokenTest, Token32ZeroAssertsAndWritesNothing) {
    CAssertCatcher catcher;
    // The empty string, in place of the filler, shows that the call goes on after the assertion
    // and still terminates the buffer.
    EXPECT_EQ(TokenTestToStr32(0), "");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"token"});
}

TEST(TokenTest, Token64FromStrLayout) {
    EXPECT_EQ(Token64FromStr("walk05"), TokenTestLetters("walk", 5));
    // The same token spelled out by hand: w is 23, a is 1, l is 12 and k is 11, each 5 bits above
    // the one before, with the number from bit 60.
    EXPECT_EQ(Token64FromStr("walk05"),
              23u | (1u << 5) | (12u << 10) | (11u << 15) | (uint64_t(5) << 60));
    // A single trailing digit is not a number. It takes the fifth group as an empty one, which
    // leaves the same bits as "walk" alone.
    EXPECT_EQ(Token64FromStr("walk5"), TokenTestLetters("walk "));
    EXPECT_EQ(Token64FromStr("Walk"), Token64FromStr("walk"));
    EXPECT_EQ(Token64FromStr(u"Walk"), Token64FromStr("walk"));
    EXPECT_EQ(Token64FromStr("walk99"), TokenTestLetters("walk", 99 & 15));
    EXPECT_EQ(Token64FromStr("abcdefghijklmnop"), TokenTestLetters("abcdefghijkl"));
    EXPECT_EQ(Token64FromStr("abcdefghijklmnop12"), TokenTestLetters("abcdefghijkl", 12));
    EXPECT_EQ(Token64FromStr("07"), TokenTestLetters("", 7));
    // One empty group and no number make the token 0, the same value as TOKEN64_INVALID.
    EXPECT_EQ(Token64FromStr("7"), TokenTestLetters(" "));
    EXPECT_EQ(Token64FromStr(""), TOKEN64_INVALID);
    EXPECT_EQ(Token64FromStr(static_cast<const char*>(nullptr)), TOKEN64_INVALID);
    EXPECT_EQ(Token64FromStr(static_cast<const char16_t*>(nullptr)), TOKEN64_INVALID);
}

TEST(TokenTest, Token64TextForms) {
    // The written form differs from the text where parsing loses something: case, a lone digit,
    // number bits above the fourth (99 becomes 3) or letters after the twelfth.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"walk05", "walk05"}, {"walk5", "walk"},     {"Walk", "walk"},    {"walk99", "walk03"},
        {"a b", "a b"},       {"a1k", "a k"},        {"07", "07"},        {"run10", "run10"},
        {"", ""},             {"abcdefghijklmnop", "abcdefghijkl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Token64 token = Token64FromStr(c.text);
        EXPECT_EQ(TokenTestToStr64(token), c.written);
        const std::string written = c.written;
        EXPECT_EQ(TokenTestToStr64Wide(token), std::u16string(written.begin(), written.end()));
        // The shared buffer is compared at once, before the next round overwrites it.
        EXPECT_STREQ(Token64ToStr(token), c.written);
    }
}

TEST(TokenTest, Token64GroupsAboveZWriteTheFollowingCodes) {
    // Groups 27 to 31 cannot come from parsing, so the token is built by hand. The writer adds
    // group - 1 to 'a': 97 + 26 is '{' and 97 + 30 is 0x7F.
    EXPECT_EQ(TokenTestToStr64(27 | (31 << 5)), "{\x7F");
}

TEST(TokenTest, Token64ToStrStopsBeforeTheTerminator) {
    const Token64 token = Token64FromStr("walk05");
    EXPECT_EQ(TokenTestToStr64(token, 3), "wa");
    // Five characters fit, so the number is cut between its two digits.
    EXPECT_EQ(TokenTestToStr64(token, 6), "walk0");
    EXPECT_EQ(TokenTestToStr64(token, 7), "walk05");
    EXPECT_EQ(TokenTestToStr64(token, 1), "");
}

TEST(TokenTest, Token64ToStrWithoutRoomAssertsAndWritesNothing) {
    CAssertCatcher catcher;
    char narrow[4] = "abc";
    Token64ToStr(Token64FromStr("walk"), narrow, 0);
    char16_t wide[4] = u"abc";
    Token64ToStr(Token64FromStr("walk"), wide, 0);
    EXPECT_STREQ(narrow, "abc");
    EXPECT_EQ(std::u16string(wide), u"abc");
    // One assertion from each overload, in call order; the text is the asserted expression itself.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"i < destChars", "i < destChars"}));
}

TEST(TokenTest, Token64IsCanonical) {
    // Only case may differ. "wa1k" comes back as "wa k", "walk16" as "walk" because 16 has no low
    // 4 bits set, and the thirteenth letter of the last text is dropped.
    const struct {
        const char16_t* text;
        bool canonical;
    } cases[] = {
        {u"walk", true},   {u"Walk", true},   {u"WALK05", true}, {u"walk05", true},
        {u"walk5", false}, {u"wa1k", false},  {u"walk16", false}, {u"", true},
        {u"abcdefghijklm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(Token64IsCanonical(c.text), c.canonical);
    }
}

TEST(TokenTest, Token64Concat) {
    // 5 + 12 is 17, which is held at 15; without the limit the shift would leave 1.
    EXPECT_EQ(Token64Concat(Token64FromStr("walk05"), Token64FromStr("run12")),
              TokenTestLetters("walkrun", 15));
    EXPECT_EQ(Token64Concat(Token64FromStr("walk02"), Token64FromStr("run03")),
              TokenTestLetters("walkrun", 5));
    EXPECT_EQ(Token64Concat(Token64FromStr("abcdefghij"), Token64FromStr("klmn")),
              TokenTestLetters("abcdefghijkl"));
    // Twelve letters already fill the first token, so the m is dropped while the number 7 still
    // counts.
    EXPECT_EQ(Token64Concat(Token64FromStr("abcdefghijkl"), Token64FromStr("m07")),
              TokenTestLetters("abcdefghijkl", 7));
    // The invalid token has neither letters nor number, so joining it on either side changes
    // nothing.
    const Token64 b = Token64FromStr("run12");
    EXPECT_EQ(Token64Concat(TOKEN64_INVALID, b), b);
    EXPECT_EQ(Token64Concat(b, TOKEN64_INVALID), b);
    // Empty groups below the highest letter count as letters.
    EXPECT_EQ(Token64Concat(Token64FromStr("a1k"), Token64FromStr("b")), TokenTestLetters("a kb"));
    // A token of only a number has no letters.
    EXPECT_EQ(Token64Concat(Token64FromStr("03"), Token64FromStr("b")), TokenTestLetters("b", 3));
}

}  // namespace
