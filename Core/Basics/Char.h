#pragma once
// Letter test and Latin-1 case mapping of single UTF-16 units, for names and
// edit fields.

// True for the units of the scripts that names and words may use: A-Z and
// a-z, U+00C0-U+017F (with U+00D7 and U+00F7), Greek and Cyrillic from
// U+0391 to U+045F, Hiragana, Katakana, Bopomofo, Hangul compatibility jamo
// and syllables, CJK ideographs and compatibility ideographs, and full-width
// A-Z and a-z. Digits are not letters.
bool CharIsWordLetter(char16_t unit);

// Adds 32 to A-Z, U+00C0-U+00D6 and U+00D9-U+00DD and maps U+0152 to
// U+0153; every other unit (U+00D7, U+00D8 and U+00DE included) is answered
// unchanged.
char16_t CharToLowerLatin1(char16_t unit);
// Subtracts 32 from a-z, U+00E0-U+00F6 and U+00F9-U+00FD and maps U+0153
// to U+0152; every other unit (U+00F7, U+00F8, U+00FE and U+00FF included)
// is answered unchanged.
char16_t CharToUpperLatin1(char16_t unit);
