#pragma once
// The text forms of content values, shared by the field readers and the
// typed values: times, times of day, number lists, ranges and points.

#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {

// A millisecond time: "infinite" (ASCII case ignored) is 0; else up to three
// ":"-separated parts, hours, minutes and seconds, the last with an optional
// fraction of milliseconds (cut to three digits). A leading "-" is skipped.
// False (and 0) for a character other than digits and "." or more parts.
bool ContentReadTime(const char16_t* text, Time64* out);

// "h:mm" or "h:mm:ss" with hour 0-23, minute and second 0-59; anything
// else stores {0, 0, 0} and fails.
bool ContentReadTimeOfDay(const char16_t* text, TimeOfDay* out);

// Up to max numbers separated by any of separators (base 0 integers,
// C-library floats), stored in order; answers how many were read. Tokens
// count up to 79 characters.
unsigned ContentReadIntegers(const char16_t* text, const char16_t* separators, int32_t* out,
                             unsigned max);
unsigned ContentReadFloats(const char16_t* text, const char16_t* separators, float* out,
                           unsigned max);
// Up to max unsigned numbers separated by commas or spaces, each kept as a
// byte.
unsigned ContentReadBytes(const char16_t* text, uint8_t* out, unsigned max);

// "min[,max]": the maximum raised to the minimum; false without a number.
bool ContentReadIntegerRange(const char16_t* text, int32_t out[2]);
bool ContentReadNumberRange(const char16_t* text, float out[2]);
// "a[,b]": the second defaults to the first; false without a number.
bool ContentReadIntegerPair(const char16_t* text, int32_t out[2]);
bool ContentReadNumberPair(const char16_t* text, float out[2]);
// "x,y,z[,radius]": the radius is 1e30 when absent or written starting with
// "r" or "R"; false with fewer than three parts.
bool ContentReadPoint3Radius(const char16_t* text, float out[4]);

inline constexpr float CONTENT_NUMBER_RANDOM = 1e30f;
inline constexpr int32_t CONTENT_INTEGER_RANDOM = 0x40000000;

}  // namespace Content
