#pragma once
// Short names of content carried as numbers and turned into text for
// display and logs.
//
// Token32: 0x30000000 + n, n a base-23 number written least significant
// digit first over the letters "abcdefghiklmnopvrstuwxy".
// Token64: twelve 5-bit letter groups (group i at bits 5i to 5i+4, 1 to 26
// for a to z, 0 for no letter) and a number 0 to 15 in bits 60 to 63,
// written as two decimal digits after the letters.

#include <cstdint>

using Token32 = uint32_t;
using Token64 = uint64_t;

inline constexpr Token64 TOKEN64_INVALID = 0;

// The letters of the token, at most size - 1 of them, terminated (nothing
// when size is 0). The token must not be 0.
void Token32ToStr(Token32 token, char* buffer, unsigned size);
// Reads the lower-case letters among the first 7 characters; j, q and z read
// as k, v and x.
Token32 Token32FromStr(const char16_t* text);

// The letters (a blank for an empty group) and the number, as many as fit
// before the terminator; size must leave room for the terminator.
void Token64ToStr(Token64 token, char* buffer, unsigned size);
void Token64ToStr(Token64 token, char16_t* buffer, unsigned size);
// The same in one process-wide buffer of 64 characters: one caller at a time.
const char* Token64ToStr(Token64 token);

// Two trailing digits form the number (its low 4 bits are kept); up to 12
// characters before them become letters, any character other than a to z
// and A to Z an empty group. Null text gives TOKEN64_INVALID.
Token64 Token64FromStr(const char* text);
Token64 Token64FromStr(const char16_t* text);

// Whether the text reads back the same (ignoring case) once parsed and
// written out again.
bool Token64IsCanonical(const char16_t* text);

// The letters of a followed by those of b (only the first 12 kept), the
// number the sum of both, at most 15.
Token64 Token64Concat(Token64 a, Token64 b);
