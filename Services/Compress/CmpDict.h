#pragma once
// The dictionary codec: an LZ77 stream in blocks of Huffman-coded literals,
// lengths and distances. Method 0 codes matches in the output already
// produced; method 1 also codes matches in an older version of the data.
//
// Stream: 4 bits method; method 0: 4 bits minimum match - 1; method 1: 4 bits
// minimum window match - 1 and 4 bits minimum old-data match - 1; then blocks
// of tables L, D (method 1: and P), 4 bits budget k and up to (k + 1) x 4,096
// symbols, until the output is complete.

#include "Core/Common/MathBits.h"
#include "Services/Compress/CmpIo.h"

#include <array>
#include <cstdint>
#include <cstring>

enum : unsigned {
    CMP_METHOD_DICT         = 0,
    CMP_METHOD_DELTA        = 1,
    CMP_DICT_LITERALS       = 256,
    CMP_DICT_LENGTH_CODES   = 29,
    CMP_DICT_DISTANCE_CODES = 30,
    CMP_DICT_POSITION_CODES = 124,
    CMP_DICT_ALPHABET       = CMP_DICT_LITERALS + CMP_DICT_LENGTH_CODES,   // L of method 0
    CMP_DELTA_ALPHABET      = CMP_DICT_ALPHABET + CMP_DICT_LENGTH_CODES,   // L of method 1
    CMP_DICT_BLOCK_UNIT     = 4096,   // block budgets count in these
    CMP_DICT_WINDOW         = 32768,  // largest distance
    CMP_DICT_MAX_LENGTH_VALUE = 255,  // match length - minimum
    CMP_DICT_MIN_MATCH      = 3,      // minimums the encoder writes
    CMP_DELTA_MIN_OLD_MATCH = 6,
};

// A value code: value = base OR extra bits read after the code.
struct CCmpValueCode {
    uint32_t base;
    uint8_t extraBits;
};

// Length codes 0-28: deflate's length codes with the bases lowered by 3.
inline constexpr CCmpValueCode s_cmpLengthCodes[CMP_DICT_LENGTH_CODES] = {
    {0, 0},   {1, 0},   {2, 0},   {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},
    {8, 1},   {10, 1},  {12, 1},  {14, 1},  {16, 2},  {20, 2},  {24, 2},  {28, 2},
    {32, 3},  {40, 3},  {48, 3},  {56, 3},  {64, 4},  {80, 4},  {96, 4},  {112, 4},
    {128, 5}, {160, 5}, {192, 5}, {224, 5}, {255, 0},
};

// Value classes 0-61: distance code d is class d (value = distance - 1);
// position code p is class p >> 1 with p & 1 the sign.
constexpr CCmpValueCode CmpDictClassCode(unsigned valueClass) {
    if (valueClass < 4)
        return {valueClass, 0};
    return {(2u + (valueClass & 1)) << ((valueClass >> 1) - 1), uint8_t((valueClass >> 1) - 1)};
}

// Class of a value (the inverse of CmpDictClassCode).
inline unsigned CmpDictValueClass(uint32_t value) {
    if (value < 4)
        return value;
    const unsigned high = MathHighBitPos(value);
    return 2 * high + ((value >> (high - 1)) & 1);
}

// Length code of a length value 0-255 (deflate's mapping).
inline constexpr std::array<uint8_t, CMP_DICT_MAX_LENGTH_VALUE + 1> s_cmpLengthCodeOf = [] {
    std::array<uint8_t, CMP_DICT_MAX_LENGTH_VALUE + 1> codes{};
    for (unsigned code = 0; code < CMP_DICT_LENGTH_CODES; ++code) {
        const CCmpValueCode& length = s_cmpLengthCodes[code];
        for (unsigned extra = 0; extra < (1u << length.extraBits); ++extra)
            if (length.base + extra <= CMP_DICT_MAX_LENGTH_VALUE)
                codes[length.base + extra] = uint8_t(code);
    }
    return codes;
}();

// Copies a match from distance bytes back; a distance below the length
// repeats a pattern.
inline void CmpDictCopyMatch(uint8_t* dst, unsigned distance, unsigned length) {
    const uint8_t* src = dst - distance;
    if (distance >= length) {
        memcpy(dst, src, length);
        return;
    }
    for (unsigned i = 0; i < length; ++i)
        dst[i] = src[i];
}

// Decodes the blocks of a method 0 or 1 stream whose method field has been
// read, until outputBytes bytes are produced. False for a corrupt or
// truncated stream (the output is then undefined).
bool CmpDictDecode(uint8_t* output, unsigned outputBytes, CCmpBitReader* bits, unsigned method,
                   const uint8_t* oldSourceData, unsigned oldSourceBytes);

enum ECmpDictParse : unsigned {
    CMP_DICT_PARSE_LAZY,       // bounded chain walks, lazy matching
    CMP_DICT_PARSE_REFERENCE,  // deep walks at every position (the parse of method 1)
};

// Writes a method 0 stream of the source.
void CmpDictEncode(CCmpBitWriter* writer, const uint8_t* sourceData, unsigned sourceBytes,
                   ECmpDictParse parse = CMP_DICT_PARSE_LAZY);

// Writes a method 1 stream of the source against the old data.
void CmpDictEncodeDelta(CCmpBitWriter* writer, const uint8_t* sourceData, unsigned sourceBytes,
                        const uint8_t* oldSourceData, unsigned oldSourceBytes);
