#pragma once
// The section layout shared by the blob's reader and writer.

#include <cstdint>

// Section tags.
enum : uint8_t {
    PREF_BLOB_TAG_ENUMS    = 'e',
    PREF_BLOB_TAG_FLAGS    = 'f',
    PREF_BLOB_TAG_KEYS     = 'k',
    PREF_BLOB_TAG_STRINGS  = 's',
    PREF_BLOB_TAG_VALUES   = 'v',
    PREF_BLOB_TAG_WINDOWS  = 'w',
};

// Bytes of a section header: tag and u16 section bytes.
inline constexpr unsigned PREF_BLOB_SECTION_HEADER_BYTES = 3;
// Bytes of the version.
inline constexpr unsigned PREF_BLOB_VERSION_BYTES = 2;

// Window entry byte: the window's flag bits and how its pairs are stored.
inline constexpr uint8_t PREF_BLOB_WINDOW_FLAG_MASK = 0x1F;
inline constexpr uint8_t PREF_BLOB_WINDOW_X_SHORT   = 0x20;
inline constexpr uint8_t PREF_BLOB_WINDOW_Y_SHORT   = 0x40;
// Window flag bits that say how a pair {position, size} gives the two
// coordinates c0 and c1 of an axis: with FROM_0 the position is c0 and
// c1 = c0 + size; else with FROM_1 the position is c1 and c0 = c1 + size;
// with neither the position is c0 and c1 = c0 - size.
inline constexpr uint32_t PREF_BLOB_WINDOW_X_FROM_0 = 0x02;
inline constexpr uint32_t PREF_BLOB_WINDOW_Y_FROM_0 = 0x04;
inline constexpr uint32_t PREF_BLOB_WINDOW_X_FROM_1 = 0x08;
inline constexpr uint32_t PREF_BLOB_WINDOW_Y_FROM_1 = 0x10;

// A short pair: signed byte position in this range, byte size below the
// limit.
inline constexpr int32_t PREF_BLOB_SHORT_POSITION_MAX = 126;
inline constexpr int32_t PREF_BLOB_SHORT_SIZE_LIMIT   = 255;

// The bit stream of the values: a 2-bit width code w, then 4 << w bits.
inline constexpr unsigned PREF_BLOB_WIDTH_CODE_BITS = 2;
inline constexpr unsigned PrefBlobFieldBits(unsigned widthCode) {
    return 4u << widthCode;
}

// The presence bit of a stored key in a bit array.
inline bool PrefBlobTestBit(const uint8_t* bits, uint32_t key) {
    return (bits[key / 8] >> (key % 8)) & 1;
}
