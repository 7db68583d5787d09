/*
 * Exercises the string helpers on char and char16_t text, often with the same case run through
 * both, and then the bit position helpers and the tokenizer. Sizes passed for a destination count
 * characters including the terminator, while limits on a source count only the characters looked
 * at. Buffers are filled with '#' first where a test has to show that nothing was written past the
 * given size. The tokenizer tests share the Tokens helper, which calls StrToken until it answers
 * false. Tests that provoke an assertion hold a CAssertCatcher, then check both the recorded
 * condition and what the call did after it.
 */
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Str, LengthsAndBytes) {
    EXPECT_EQ(StrLen(""), 0u);
    EXPECT_EQ(StrLen("abc"), 3u);
    // Lengths count units, so the euro sign adds one here, though it would take three bytes in
    // UTF-8.
    EXPECT_EQ(StrLen(u"abc\u20AC"), 4u);
    // The byte size includes the terminator: three wide characters give (3 + 1) * 2 = 8.
    EXPECT_EQ(StrBytes(""), 1u);
    EXPECT_EQ(StrBytes("abc"), 4u);
    EXPECT_EQ(StrBytes(u""), 2u);
    EXPECT_EQ(StrBytes(u"abc"), 8u);
    EXPECT_TRUE(StrIsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StrIsNullOrEmpty(""));
    EXPECT_FALSE(StrIsNullOrEmpty("a"));
    EXPECT_TRUE(StrIsNullOrEmpty(static_cast<const char16_t*>(nullptr)));
    EXPECT_TRUE(StrIsNullOrEmpty(u""));
    EXPECT_FALSE(StrIsNullOrEmpty(u"a"));
}

// The limit is exclusive: six units are not enough, seven are.
TEST(Str, TextIsLongerThan6CountsUnitsUpToSeven) {
    EXPECT_FALSE(TextIsLongerThan6(u""));
    EXPECT_FALSE(TextIsLongerThan6(u"abcdef"));
    EXPECT_TRUE(TextIsLongerThan6(u"abcdefg"));
    EXPECT_TRUE(TextIsLongerThan6(u"a very long password"));
    // A character outside the basic plane counts as two units.
    EXPECT_TRUE(TextIsLongerThan6(u"abcde\U0001F600"));
}

TEST(Str, CopyTruncatesAndAlwaysTerminates) {
    struct Case {
        unsigned dstChars;
        const char* expected;  // null: nothing written
        unsigned copied;
    };
    // Size 3 leaves room for "ab" and the terminator, so two characters are reported. Size 6 fits
    // the five letters exactly. Size 0 has no room even for a terminator, so the destination must
    // stay untouched.
    const Case cases[] = {
        {0, nullptr, 0}, {1, "", 0}, {3, "ab", 2}, {6, "abcde", 5}, {8, "abcde", 5},
    };
    for (const Case& c : cases) {
        char narrow[8];
        char16_t wide[8];
        // The filler makes a stray write visible; with zeros, a terminator written too far would
        // go unnoticed.
        memset(narrow, '#', sizeof(narrow));
        std::fill(wide, wide + 8, u'#');
        EXPECT_EQ(StrCopy(narrow, "abcde", c.dstChars), c.copied) << c.dstChars;
        EXPECT_EQ(StrCopy(wide, u"abcde", c.dstChars), c.copied) << c.dstChars;
        if (!c.expected) {
            EXPECT_EQ(narrow[0], '#');
            EXPECT_EQ(wide[0], u'#');
            continue;
        }
        EXPECT_STREQ(narrow, c.expected);
        EXPECT_EQ(std::u16string(wide), TestWiden(c.expected));
        // With size 8 the position after the destination would lie outside the arrays, so it is
        // not looked at.
        if (c.dstChars < 8) {
            EXPECT_EQ(narrow[c.dstChars], '#') << "wrote past the destination";
            EXPECT_EQ(wide[c.dstChars], u'#');
        }
    }
}

TEST(Str, CatAndAppendTruncate) {
    char narrow[8] = "abc";
    // The size is that of the whole destination, not of the free part: 6 holds "abc", two more
    // letters and the terminator.
    StrCat(narrow, "defgh", 6);
    EXPECT_STREQ(narrow, "abcde");
    char16_t wide[8] = u"abc";
    StrAppend(wide, u"defgh", 6);
    EXPECT_EQ(std::u16string(wide), u"abcde");
    // The five characters already there leave two places before the terminator, so "z" is lost.
    StrAppend(wide, u"xyz", 8);
    EXPECT_EQ(std::u16string(wide), u"abcdexy");
    StrCat(narrow, "", 8);
    EXPECT_STREQ(narrow, "abcde");
}

TEST(Str, CatStaysInsideAnUnterminatedDestination) {
    char narrow[6] = {'a', 'b', 'c', 'd', 'e', '#'};
    // None of the first five characters is a terminator. The call must not search on past them; it
    // puts the terminator at index 4, over the 'e', and appends nothing.
    StrCat(narrow, "xyz", 5);
    EXPECT_STREQ(narrow, "abcd");
    EXPECT_EQ(narrow[5], '#');
    char16_t wide[4] = {u'a', u'b', u'c', u'#'};
    // Size 0 forbids even the terminator.
    StrAppend(wide, u"x", 0);
    EXPECT_EQ(wide[0], u'a');
}

// The caller owns the copy and gives it back with MemFree.
TEST(Str, DupCopiesIntoANewBlock) {
    const char* narrowSource = "hello";
    char* narrow = StrDup(narrowSource);
    ASSERT_NE(narrow, nullptr);
    EXPECT_NE(narrow, narrowSource);
    EXPECT_STREQ(narrow, "hello");
    MemFree(narrow);
    char16_t* wide = StrDup(u"h\u00E9llo");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"h\u00E9llo");
    MemFree(wide);
    // An empty text still gets a block of its own, holding just the terminator, and not null.
    char* empty = StrDup("");
    EXPECT_STREQ(empty, "");
    MemFree(empty);
}

TEST(Str, ChrFindsFirstWithinMaxAndTheTerminator) {
    const char* text = "abcabc";
    EXPECT_EQ(StrChr(text, 'b'), text + 1);
    // The maximum counts characters examined: 'c' is at index 2, so 2 misses it and 3 finds it.
    EXPECT_EQ(StrChr(text, 'c', 2), nullptr);
    EXPECT_EQ(StrChr(text, 'c', 3), text + 2);
    EXPECT_EQ(StrChr(text, 'z'), nullptr);
    // The terminator counts as part of the text, so looking for it gives the end of the text.
    EXPECT_EQ(StrChr(text, '\0'), text + 6);
    // The text ends at its terminator even if the maximum would allow more.
    EXPECT_EQ(StrChr("ab\0c", 'c', 10), nullptr);
    EXPECT_EQ(StrChrR(text, 'b'), text + 4);
    EXPECT_EQ(StrChrR(text, 'z'), nullptr);
    const char16_t* wide = u"x\u20ACy\u20AC";
    EXPECT_EQ(StrChr(wide, u'\u20AC'), wide + 1);
    EXPECT_EQ(StrChrR(wide, u'\u20AC'), wide + 3);
    // A writable text gives a writable pointer, so the result can be used to cut the text in
    // place.
    char writable[] = "path/name";
    *StrChrR(writable, '/') = 0;
    EXPECT_STREQ(writable, "path");
}

TEST(Str, StrFindsParts) {
    const char* text = "Hello World";
    EXPECT_EQ(StrStr(text, "World"), text + 6);
    EXPECT_EQ(StrStr(text, "world"), nullptr);
    EXPECT_EQ(StrStrI(text, "wORLD"), text + 6);
    // An empty part is found at the start, even in an empty text.
    EXPECT_EQ(StrStr(text, ""), text);
    const char* empty = "";
    EXPECT_EQ(StrStr(empty, ""), empty);
    EXPECT_EQ(StrStr(empty, "a"), nullptr);
    EXPECT_EQ(StrStr(text, "World!"), nullptr);
    const char* repeated = "aaab";
    // The match begun at index 0 fails at its third letter. The search has to resume at index 1,
    // not after the letters already compared, or it would miss the match.
    EXPECT_EQ(StrStr(repeated, "aab"), repeated + 1);
    const char16_t* wide = u"Caf\u00C9 BAR";
    EXPECT_EQ(StrStrI(wide, u"bar"), wide + 5);
    // Only A to Z fold: U+00C9 does not match U+00E9.
    EXPECT_EQ(StrStrI(wide, u"caf\u00E9"), nullptr);
    EXPECT_EQ(StrStrI(wide, u""), wide);
}

TEST(Str, CmpSignFollowsTheFirstDifference) {
    struct Case {
        const char* a;
        const char* b;
        unsigned max;
        int cmp;
        int cmpI;
    };
    // The result is exactly -1, 0 or 1. "Z" against "a" changes sign with folding: 0x5A is below
    // 0x61, but as letters of one case Z comes after A. A maximum of 2 hides the difference in the
    // third character, and with 0 any two texts are equal.
    const Case cases[] = {
        {"abc", "abc", UINT_MAX, 0, 0},  {"abc", "abd", UINT_MAX, -1, -1},
        {"abd", "abc", UINT_MAX, 1, 1},  {"ab", "abc", UINT_MAX, -1, -1},
        {"abc", "ab", UINT_MAX, 1, 1},   {"abc", "abd", 2, 0, 0},
        {"ABC", "abc", UINT_MAX, -1, 0}, {"a[", "A[", UINT_MAX, 1, 0},
        {"x", "y", 0, 0, 0},             {"", "", UINT_MAX, 0, 0},
        {"Z", "a", UINT_MAX, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrCmp(c.a, c.b, c.max), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(StrCmpI(c.a, c.b, c.max), c.cmpI) << c.a << " " << c.b;
        // The same table serves wide text, since for ASCII both widths must agree.
        EXPECT_EQ(StrCmp(TestWiden(c.a).c_str(), TestWiden(c.b).c_str(), c.max), c.cmp);
        EXPECT_EQ(StrCmpI(TestWiden(c.a).c_str(), TestWiden(c.b).c_str(), c.max), c.cmpI);
    }
    // Narrow characters are signed bytes, wide ones unsigned units.
    EXPECT_EQ(StrCmp("\xE9t\xE9", "abc"), -1);
    EXPECT_EQ(StrCmpI("\xE9", "A"), -1);
    EXPECT_EQ(StrCmp(u"\u00E9t\u00E9", u"abc"), 1);
    // Taken as a signed 16-bit number this unit would be -1 and sort before 'a'.
    EXPECT_EQ(StrCmp(u"\xFFFF", u"a"), 1);
}

TEST(Str, CopyLowerFoldsOnlyAsciiLetters) {
    char narrow[16];
    // The brackets and, further down, '@' sit right beside the letter range in ASCII, so a range
    // one too wide would change them.
    StrCopyLower(narrow, "MiXeD [AZ]\xC9", sizeof(narrow));
    EXPECT_STREQ(narrow, "mixed [az]\xC9");
    // Size 4 keeps three letters and the terminator.
    StrCopyLower(narrow, "ABCDEF", 4);
    EXPECT_STREQ(narrow, "abc");
    char16_t wide[16];
    StrCopyLower(wide, u"\u00C9T\u00C9 AZ@", 16);
    EXPECT_EQ(std::u16string(wide), u"\u00C9t\u00C9 az@");
    char16_t inPlace[] = u"Hello WORLD \u00C0";
    // Without a source the text is folded in place.
    StrCopyLower(inPlace);
    EXPECT_EQ(std::u16string(inPlace), u"hello world \u00C0");
}

TEST(Str, HashOfKnownTexts) {
    // Expected values from a python3 version of the three-word mixing step.
    EXPECT_EQ(StrHash(""), 0x325D1EAEu);
    // The hash of no characters is the same number as STR_PTR_ZERO_HASH.
    EXPECT_EQ(StrHash(u""), 0x325D1EAEu);
    EXPECT_EQ(StrHash("abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHash("ABC"), 0x34EA7428u);
    // ASCII text has one hash in both widths, so narrow and wide names can be compared by hash.
    EXPECT_EQ(StrHash(u"abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHash("Hello, World"), 0xFF5D538Au);
    // Narrow bytes are sign-extended, wide units zero-extended.
    EXPECT_EQ(StrHash("\xE9" "A"), 0xCBB5BC84u);
    EXPECT_EQ(StrHash(u"\u00E9A"), 0x468DFD84u);
    EXPECT_EQ(StrHash(u"\u20ACx"), 0x23D28279u);
    // The limit stops the hash before the terminator does, and a limit of 0 gives the hash of the
    // empty text.
    EXPECT_EQ(StrHash("abcdef", 3), StrHash("abc"));
    EXPECT_EQ(StrHash("abc", 0), 0x325D1EAEu);
}

TEST(Str, HashIFoldsToUpperCase) {
    EXPECT_EQ(StrHashI("abc"), StrHash("ABC"));
    EXPECT_EQ(StrHashI(u"abc"), StrHash(u"ABC"));
    EXPECT_EQ(StrHashI("aBc"), StrHashI("AbC"));
    // Folding goes to upper case, so text without lower case letters has the same hash with and
    // without it.
    EXPECT_EQ(StrHashI("NO_LOWER-123"), StrHash("NO_LOWER-123"));
    // Letters outside ASCII are not folded.
    EXPECT_EQ(StrHashI(u"\u00E9A"), StrHash(u"\u00E9A"));
    EXPECT_EQ(StrHashI("abcdef", 3), StrHash("ABC"));
}

TEST(Str, MathBitPositions) {
    struct Case {
        uint32_t value;
        unsigned high;
        unsigned low;
        uint32_t count;
    };
    // For 0 the low position is 32, one past the last bit, while the high position is 0, the same
    // as for 1; a caller that must tell them apart has to test the value. 0x00F0F000 has bits 12
    // to 15 and 20 to 23 set, hence high 23, low 12 and count 8.
    const Case cases[] = {
        {0, 0, 32, 0}, {1, 0, 0, 1}, {2, 1, 1, 1}, {6, 2, 1, 2}, {0x80000000u, 31, 31, 1},
        {0xFFFFFFFFu, 31, 0, 32}, {0x00F0F000u, 23, 12, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHighBitPos(c.value), c.high) << c.value;
        EXPECT_EQ(MathLowBitPos(c.value), c.low) << c.value;
        EXPECT_EQ(MathBitCount(c.value), c.count) << c.value;
    }
}

// Tokens of text until StrToken answers false.
template <typename C>
std::vector<std::basic_string<C>> Tokens(const C* text, const C* separators,
                                         unsigned dstChars = 32) {
    // StrToken moves text, a local copy of the caller's pointer, past what it consumed, which is
    // how the loop advances. dstChars must not exceed the 32 characters of token.
    std::vector<std::basic_string<C>> tokens;
    C token[32];
    while (StrToken(&text, token, dstChars, separators))
        tokens.emplace_back(token);
    return tokens;
}

TEST(StrToken, SplitsAtSeparatorsAndKeepsQuotedTokensWhole) {
    using List = std::vector<std::string>;
    // Listing the double quote among the separators is what turns quoting on.
    EXPECT_EQ(Tokens("a \"b c\" d", " \""), (List{"a", "b c", "d"}));
    // A run of separators counts as one gap, and separators at either end add no empty tokens.
    EXPECT_EQ(Tokens("  one,two,,three  ", " ,"), (List{"one", "two", "three"}));
    EXPECT_EQ(Tokens("", " "), List{});
    EXPECT_EQ(Tokens("   ", " "), List{});
    // An empty quoted token still counts.
    EXPECT_EQ(Tokens("x \"\" y", " \""), (List{"x", "", "y"}));
    // An unterminated quote runs to the end of the text.
    EXPECT_EQ(Tokens("a \"b c", " \""), (List{"a", "b c"}));
    // Without a double quote among the separators, quotes are plain text.
    EXPECT_EQ(Tokens("a \"b c\"", " "), (List{"a", "\"b", "c\""}));
    using WideList = std::vector<std::u16string>;
    // The closing quote ends its token by itself; the next one may follow without a separator.
    EXPECT_EQ(Tokens(u"\u00E9 \"x y\"\u20ACz", u" \""), (WideList{u"\u00E9", u"x y", u"\u20ACz"}));
}

TEST(StrToken, ConsumesCharactersThatDoNotFit) {
    using List = std::vector<std::string>;
    // The "def" that does not fit is skipped with its token instead of coming back as the next
    // one.
    EXPECT_EQ(Tokens("abcdef ghi", " ", 4), (List{"abc", "ghi"}));
    // With room for the terminator only, each token is empty but still counted.
    EXPECT_EQ(Tokens("abcdef ghi", " ", 1), (List{"", ""}));
}

TEST(StrToken, ZeroSizedDestinationAssertsAndWritesNothing) {
    CAssertCatcher catcher;
    const char* text = "abc def";
    char token = '#';
    // After the assertion the call goes on: it consumes "abc" and answers true, yet stores
    // nothing.
    EXPECT_TRUE(StrToken(&text, &token, 0, " "));
    EXPECT_EQ(token, '#');
    EXPECT_STREQ(text, " def");
    EXPECT_TRUE(catcher.Saw("offset < chars"));
}

TEST(StrToken, ToArrayTakesTokensOfAnyLength) {
    // The word is far longer than the fixed buffers used above, so the array has to grow.
    const std::string longWord(300, 'w');
    const std::string text = "  " + longWord + " \"quoted text\"";
    const char* cursor = text.c_str();
    TFArray<char> token;
    EXPECT_TRUE(StrTokenToArray(&cursor, token, " \""));
    // The count includes the terminator.
    EXPECT_EQ(token.Count(), 301u);
    EXPECT_EQ(std::string(token.Ptr()), longWord);
    // Tokens are appended to the array, so it has to be emptied before each call.
    token.SetCount(0);
    EXPECT_TRUE(StrTokenToArray(&cursor, token, " \""));
    EXPECT_EQ(std::string(token.Ptr()), "quoted text");
    token.SetCount(0);
    // Even with no token left, the array receives a terminator and can be read as an empty text.
    EXPECT_FALSE(StrTokenToArray(&cursor, token, " \""));
    EXPECT_EQ(token.Count(), 1u);
    EXPECT_EQ(token[0], '\0');

    const char16_t* wide = u",\u20AC1,";
    TFArray<char16_t> wideToken;
    EXPECT_TRUE(StrTokenToArray(&wide, wideToken, u","));
    EXPECT_EQ(std::u16string(wideToken.Ptr()), u"\u20AC1");
}

TEST(StrToken, ToArrayAssertsOnANonEmptyArray) {
    CAssertCatcher catcher;
    const char* cursor = "ab";
    TFArray<char> token;
    token.Add('x');
    EXPECT_TRUE(StrTokenToArray(&cursor, token, " "));
    EXPECT_TRUE(catcher.Saw("!destArray->Count()"));
    // The token goes after what was there: 'x', 'a', 'b' and the terminator.
    EXPECT_EQ(token.Count(), 4u);
    EXPECT_EQ(std::string(token.Ptr()), "xab");
}

}  // namespace
