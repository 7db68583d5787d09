/*
 * Checks CtlTextSelectableCompareNumeric, which orders two UTF-16 texts, with a table of pairs and
 * with null arguments. Runs of digits compare by value, a 0x or leading-zero prefix choosing the
 * base, and everything else compares by code unit. Each pair runs in both directions, so a table
 * row also proves that the order is antisymmetric. Nulls run under an assertion catcher, because
 * they are reported first and then treated as empty text.
 */
#include "Engine/Controls/CtlTextSelectable.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CompareCase {
    const char* name;
    std::u16string a, b;
    int32_t order;  // of a against b
};

TEST(CtlTextSelectableCompareTest, DigitRunsCompareByValueAndEverythingElseByCodeUnit) {
    const std::u16string nines(40, u'9');
    // Both runs are far beyond 64 bits. big has 31 digits and meets 30 nines, so the longer run
    // must win although its first digit, 1, is below 9.
    const std::u16string big = u"1" + std::u16string(30, u'0');
    const CompareCase cases[] = {
        {"numbers by value", u"Item 10", u"Item 9", 1},
        {"numbers by value, smaller", u"Item 2", u"Item 10", -1},
        {"equal numbers, then the text", u"a10b", u"a10c", -1},
        {"a leading zero is octal and equal", u"a2", u"a02", 0},
        {"octal 010 is eight", u"Item 010", u"Item 9", -1},
        {"08 is octal 0, then 8", u"Item 08", u"Item 8", -1},
        {"hexadecimal and decimal", u"0x10", u"16", 0},
        {"0x without a hex digit is 0, then x", u"0xg", u"0", 1},
        {"equal texts", u"Sword of Ages", u"Sword of Ages", 0},
        {"empty texts", u"", u"", 0},
        {"empty before anything", u"", u"a", -1},
        {"a number against the end", u"Item 9", u"Item", 1},
        {"a digit before a letter", u"a1", u"aa", -1},
        {"case-sensitive: upper before lower", u"apple", u"Banana", 1},
        {"numbers between points", u"1.5", u"1.10", -1},
        {"above 32 bits, more digits", big, nines.substr(0, 30), 1},
        {"above 32 bits, last digit", u"x" + nines, u"x" + nines.substr(0, 39) + u"8", 1},
        {"above 32 bits, equal, then the text", nines + u"a", nines + u"b", -1},
        {"the largest 32-bit number and one more", u"4294967295", u"4294967296", -1},
        {"leading zeros do not count", u"000000000000000000000000000001", u"1", 0},
        {"long hexadecimal, either case", u"0xABCDEF0123456789AB", u"0xabcdef0123456789ab", 0},
        {"long hexadecimal by value", u"0x100000000000000000", u"0xFFFFFFFFFFFFFFFFF", 1},
        {"long runs of two bases", u"0x1FFFFFFFF", u"8589934592", -1},
        {"full-width digits are no digits", u"\uFF11", u"2", 1},
        {"Arabic-Indic digits by code unit", u"a\u0663", u"a\u0662", 1},
        {"a digit against an Arabic-Indic digit", u"1\u0661", u"1\u0662", -1},
        {"accented after plain", u"\u00E9", u"z", 1},
        {"UTF-16 order: a surrogate before U+FFFD", u"\xD83D\xDE00", u"\uFFFD", -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CtlTextSelectableCompareNumeric(c.a.c_str(), c.b.c_str()), c.order);
        // Swapping the texts must flip the sign exactly, so a result is -1, 0 or 1 and not just
        // some negative or positive number.
        EXPECT_EQ(CtlTextSelectableCompareNumeric(c.b.c_str(), c.a.c_str()), -c.order);
    }
}

TEST(CtlTextSelectableCompareTest, AMissingTextIsAssertedAndComparesAsEmpty) {
    CAssertCatcher asserts;
    EXPECT_EQ(CtlTextSelectableCompareNumeric(nullptr, u"a"), -1);
    EXPECT_TRUE(asserts.Saw("str1"));
    // An empty text against null gives 0, which is what shows that null counts as empty rather
    // than as smaller.
    EXPECT_EQ(CtlTextSelectableCompareNumeric(u"", nullptr), 0);
    EXPECT_TRUE(asserts.Saw("str2"));
}

}  // namespace
