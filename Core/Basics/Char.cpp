/*
 * Classifies single UTF-16 units and maps their case from range tables, without the locale. One
 * scan serves all three functions. The case maps shift a unit found in their table by 32, then try
 * the U+0152 pair, and answer any other unit as it came.
 */
#include "Core/Basics/Char.h"

#include "Core/Common/CoreTypes.h"

namespace {

struct CharRange {
    char16_t first;
    char16_t last;
};

// Ascending, inclusive.
const CharRange s_charWordLetters[] = {
    {u'A', u'Z'},
    {u'a', u'z'},
    {0x00C0, 0x017F},  // Latin-1 letters and signs, Latin Extended-A
    {0x0391, 0x045F},  // Greek and Cyrillic
    {0x3041, 0x3094},  // Hiragana
    {0x30A1, 0x30FE},  // Katakana
    {0x3105, 0x3129},  // Bopomofo
    {0x3131, 0x318E},  // Hangul compatibility jamo
    {0x4E00, 0x9FA5},  // CJK ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xF900, 0xFA6A},  // CJK compatibility ideographs
    {0xFF21, 0xFF3A},  // full-width A-Z
    {0xFF41, 0xFF5A},  // full-width a-z
};

// The loop ends at the first range that starts past the unit, so the ranges must ascend: U+00BF
// passes A-Z and a-z, stops at U+00C0 and is no letter.
bool CharInRanges(char16_t unit, const CharRange* ranges, unsigned count) {
    for (unsigned i = 0; i < count && ranges[i].first <= unit; ++i) {
        if (unit <= ranges[i].last)
            return true;
    }
    return false;
}

// The two tables match range by range, 32 apart, so each map undoes the other: U+00D6 goes to
// U+00F6 and back.
const CharRange s_charUpperLatin1[] = {{u'A', u'Z'}, {0x00C0, 0x00D6}, {0x00D9, 0x00DD}};
const CharRange s_charLowerLatin1[] = {{u'a', u'z'}, {0x00E0, 0x00F6}, {0x00F9, 0x00FD}};

constexpr char16_t CHAR_OE_UPPER = 0x0152;
constexpr char16_t CHAR_OE_LOWER = 0x0153;
constexpr char16_t CHAR_CASE_STEP = 32;

}  // namespace

bool CharIsWordLetter(char16_t unit) {
    return CharInRanges(unit, s_charWordLetters, arrsize(s_charWordLetters));
}

char16_t CharToLowerLatin1(char16_t unit) {
    if (CharInRanges(unit, s_charUpperLatin1, arrsize(s_charUpperLatin1)))
        return char16_t(unit + CHAR_CASE_STEP);
    return unit == CHAR_OE_UPPER ? CHAR_OE_LOWER : unit;
}

char16_t CharToUpperLatin1(char16_t unit) {
    if (CharInRanges(unit, s_charLowerLatin1, arrsize(s_charLowerLatin1)))
        return char16_t(unit - CHAR_CASE_STEP);
    return unit == CHAR_OE_LOWER ? CHAR_OE_UPPER : unit;
}
