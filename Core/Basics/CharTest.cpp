#include "Core/Basics/Char.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cwctype>

namespace {

// The first and last unit of each script that names may use, and the units
// just outside; the names are those of python3's unicodedata.
TEST(Char, WordLettersAreTheScriptsOfNames) {
    const struct {
        char16_t unit;
        bool letter;
    } cases[] = {
        {0x0000, false},
        {u' ', false},
        {u'0', false},
        {u'9', false},
        {u'_', false},
        {u'@', false},
        {u'A', true},
        {u'Z', true},
        {u'[', false},
        {u'`', false},
        {u'a', true},
        {u'z', true},
        {u'{', false},
        {0x00BF, false},  // inverted question mark
        {0x00C0, true},   // A with grave
        {0x00D7, true},   // multiplication sign
        {0x00F7, true},   // division sign
        {0x017F, true},   // long s
        {0x0180, false},  // b with stroke
        {0x0390, false},  // iota with dialytika and tonos
        {0x0391, true},   // capital alpha
        {0x0416, true},   // Cyrillic capital zhe
        {0x045F, true},   // Cyrillic small dzhe
        {0x0460, false},  // Cyrillic capital omega
        {0x3040, false},
        {0x3041, true},   // Hiragana small a
        {0x3094, true},   // Hiragana vu
        {0x3095, false},  // Hiragana small ka
        {0x30A0, false},  // Katakana-Hiragana double hyphen
        {0x30A1, true},   // Katakana small a
        {0x30FE, true},   // Katakana voiced iteration mark
        {0x30FF, false},  // Katakana digraph koto
        {0x3104, false},
        {0x3105, true},   // Bopomofo b
        {0x3129, true},   // Bopomofo iu
        {0x312A, false},  // Bopomofo v
        {0x3130, false},
        {0x3131, true},   // Hangul kiyeok
        {0x318E, true},   // Hangul araeae
        {0x318F, false},
        {0x4DFF, false},  // hexagram for before completion
        {0x4E00, true},   // CJK ideograph 4E00
        {0x9FA5, true},   // CJK ideograph 9FA5
        {0x9FA6, false},  // CJK ideograph 9FA6
        {0xABFF, false},
        {0xAC00, true},   // Hangul syllable ga
        {0xD7A3, true},   // Hangul syllable hih
        {0xD7A4, false},
        {0xF8FF, false},  // private use
        {0xF900, true},   // CJK compatibility ideograph F900
        {0xFA6A, true},   // CJK compatibility ideograph FA6A
        {0xFA6B, false},  // CJK compatibility ideograph FA6B
        {0xFF20, false},  // full-width commercial at
        {0xFF21, true},   // full-width A
        {0xFF3A, true},   // full-width Z
        {0xFF3B, false},  // full-width left square bracket
        {0xFF40, false},  // full-width grave accent
        {0xFF41, true},   // full-width a
        {0xFF5A, true},   // full-width z
        {0xFF5B, false},  // full-width left curly bracket
        {0xFFFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharIsWordLetter(c.unit), c.letter) << std::hex << unsigned(c.unit);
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

// Where the mapping changes a unit, the result is the C library's Unicode
// mapping; it only leaves some letters alone.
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
