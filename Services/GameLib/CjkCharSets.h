#pragma once
// Character-set flags of the CJK ideographs U+4E00..U+9FA5: which national
// character sets hold each ideograph.

#include <cstdint>

constexpr char16_t CJK_IDEOGRAPH_FIRST = 0x4E00;
constexpr char16_t CJK_IDEOGRAPH_LAST = 0x9FA5;

constexpr uint8_t CJK_SET_KOREAN = 0x01;          // hanja of KS X 1001
constexpr uint8_t CJK_SET_KOREAN_ABSENT = 0x02;   // common hanzi that Korean lacks
constexpr uint8_t CJK_SET_JAPANESE = 0x04;        // first-level kanji of JIS X 0208
constexpr uint8_t CJK_SET_JAPANESE_SECOND = 0x08; // second-level kanji of JIS X 0208
constexpr uint8_t CJK_SET_TRADITIONAL = 0x10;     // common Traditional Chinese
constexpr uint8_t CJK_SET_SIMPLIFIED = 0x40;      // hanzi of GB 2312
constexpr uint8_t CJK_SET_NOT_SIMPLIFIED = 0x80;  // every ideograph without 0x40
constexpr uint8_t CJK_SET_ALL = 0xFF;

// The flags of an ideograph (never 0); 0 for any other unit.
uint8_t CjkCharSets(char16_t unit);
