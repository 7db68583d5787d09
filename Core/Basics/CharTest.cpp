#include "Core/Basics/Char.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cwctype>
#include <iterator>

namespace {

// The letter ranges in decimal, as the rule lists them.
const struct {
    unsigned first;
    unsigned last;
} CHAR_TEST_LETTERS[] = {
    {65, 90},       {97, 122},      {192, 383},     {913, 1119},    {12353, 12436},
    {12449, 12542}, {12549, 12585}, {12593, 12686}, {19968, 40869}, {44032, 55203},
    {63744, 64106}, {65313, 65338}, {65345, 65370},
};

bool CharTestIsListedLetter(unsigned unit) {
    for (const auto& range : CHAR_TEST_LETTERS) {
        if (range.first <= unit && unit <= range.last)
            return true;
    }
    return false;
}

TEST(Char, WordLettersAreExactlyTheListedRanges) {
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        ASSERT_EQ(CharIsWordLetter(char16_t(unit)), CharTestIsListedLetter(unit)) << unit;
    const char16_t samples[] = {u'0', u'9', u'_', u' ', 0x00D7, 0x00F7, 0x0416, 0x3042, 0x4E2D};
    const bool letters[] = {false, false, false, false, true, true, true, true, true};
    for (unsigned i = 0; i < std::size(samples); ++i)
        EXPECT_EQ(CharIsWordLetter(samples[i]), letters[i]) << unsigned(samples[i]);
}

TEST(Char, Latin1CaseMappingKeepsItsExceptions) {
    const struct {
        char16_t unit;
        char16_t lower;
        char16_t upper;
    } cases[] = {
        {u'A', u'a', u'A'}, {u'z', u'z', u'Z'}, {192, 224, 192},    {214, 246, 214},
        {215, 215, 215},    {216, 216, 216},    {217, 249, 217},    {221, 253, 221},
        {222, 222, 222},    {223, 223, 223},    {246, 246, 214},    {247, 247, 247},
        {248, 248, 248},    {253, 253, 221},    {254, 254, 254},    {255, 255, 255},
        {338, 339, 338},    {339, 339, 338},    {u'@', u'@', u'@'}, {0x0391, 0x0391, 0x0391},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharToLowerLatin1(c.unit), c.lower) << unsigned(c.unit);
        EXPECT_EQ(CharToUpperLatin1(c.unit), c.upper) << unsigned(c.unit);
    }
}

// Every mapping the rule makes is the C library's Unicode mapping; the rule
// only leaves some letters alone.
TEST(Char, Latin1CaseMappingAgreesWithTheCLibrary) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, locale_t(nullptr));
    unsigned lowered = 0;
    unsigned uppered = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t lower = CharToLowerLatin1(char16_t(unit));
        const char16_t upper = CharToUpperLatin1(char16_t(unit));
        if (lower != unit) {
            ASSERT_EQ(unsigned(lower), unsigned(towlower_l(wint_t(unit), utf8))) << unit;
            ++lowered;
        }
        if (upper != unit) {
            ASSERT_EQ(unsigned(upper), unsigned(towupper_l(wint_t(unit), utf8))) << unit;
            ++uppered;
        }
    }
    freelocale(utf8);
    EXPECT_EQ(lowered, 26u + 23u + 5u + 1u);
    EXPECT_EQ(uppered, 26u + 23u + 5u + 1u);
}

}  // namespace
