#pragma once
// The word format of coded text: 16-bit words naming text ids, keys and
// parameters, ended by TERM_FINAL. Numbers are runs of value words in base
// WORD_VALUE_RANGE, most significant digit first, WORD_BIT_MORE on every
// word but the last.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

enum : char16_t {
    TERM_FINAL        = 0,
    TERM_INTERMEDIATE = 1,
    CONCAT_CODED      = 2,
    CONCAT_LITERAL    = 3,
    STRING_CHAR_FIRST = 10,
};

inline constexpr uint32_t WORD_VALUE_BASE  = 0x100;
inline constexpr uint32_t WORD_VALUE_RANGE = 0x7F00;
inline constexpr uint32_t WORD_BIT_MORE    = 0x8000;

// Parameter tags; the tag word is WORD_VALUE_BASE + tag.
enum : uint32_t {
    TEXT_PARAM_END      = 0,
    TEXT_PARAM_NUMERIC1 = 1,
    TEXT_PARAM_NUMERIC6 = 6,
    TEXT_PARAM_LITERAL1 = 7,
    TEXT_PARAM_LITERAL2 = 8,
    TEXT_PARAM_LITERAL6 = 12,
    TEXT_PARAM_SEGMENT1 = 13,
    TEXT_PARAM_SEGMENT6 = 18,
};

// Segment parameters nest at most this deep (a nested string inside a
// nested string is depth 2).
inline constexpr unsigned TEXT_NESTING_MAX = 8;

// The words of a coded-text buffer.
using TextBuffer = TFArray<char16_t>;

inline bool TextIsValueWord(char16_t word) {
    return (word & ~WORD_BIT_MORE) >= WORD_VALUE_BASE;
}
inline bool IsParam(char16_t word) {
    return word >= WORD_VALUE_BASE + TEXT_PARAM_NUMERIC1 && word <= WORD_VALUE_BASE + TEXT_PARAM_SEGMENT6;
}
inline bool IsParamNumeric(char16_t word) {
    return word >= WORD_VALUE_BASE + TEXT_PARAM_NUMERIC1 && word <= WORD_VALUE_BASE + TEXT_PARAM_NUMERIC6;
}
inline bool IsParamSegment(char16_t word) {
    return word >= WORD_VALUE_BASE + TEXT_PARAM_SEGMENT1 && word <= WORD_VALUE_BASE + TEXT_PARAM_SEGMENT6;
}

// The placeholder number a parameter tag fills: numeric 1..6, literal and
// segment parameters 7..12.
inline unsigned TextParamNumber(char16_t tag) {
    const unsigned number = tag - WORD_VALUE_BASE;
    return IsParamSegment(tag) ? number - (TEXT_PARAM_SEGMENT1 - TEXT_PARAM_LITERAL1) : number;
}

// Appends value, growing the array at most once: the decode's per-word
// appends take this path instead of Push, which inserts.
template <class T>
inline void TextPush(TFArray<T>* array, T value) {
    const unsigned count = array->Count();
    array->SetCount(count + 1);
    array->Ptr()[count] = value;
}

// Appends count words when the buffer must grow for them; words may lie in
// the buffer itself.
void TextAppendGrowing(TextBuffer* buffer, const char16_t* words, unsigned count);

// Appends count words in one step; words may lie in the buffer itself. With
// room for them the block stays where it is and they move as they are.
inline void TextAppend(TextBuffer* buffer, const char16_t* words, unsigned count) {
    if (!count)
        return;
    const unsigned at = buffer->Count();
    if (at + count > buffer->Capacity()) {
        TextAppendGrowing(buffer, words, count);
        return;
    }
    buffer->SetCount(at + count);
    memmove(buffer->Ptr() + at, words, count * sizeof(char16_t));
}
inline void TextAppend(TextBuffer* buffer, const char16_t* text) {
    TextAppend(buffer, text, StrLen(text));
}

// Appends value as a number: one word below WORD_VALUE_RANGE, at most three.
void TextWriteNumber(TextBuffer* buffer, uint32_t value);
