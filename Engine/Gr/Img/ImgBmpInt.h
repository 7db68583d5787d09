#pragma once
// Layout of BMP files shared by the reader and the writer.

#include <cstdint>

inline constexpr uint32_t BMP_FILE_HEADER_BYTES = 14;
inline constexpr uint32_t BMP_INFO_BYTES = 40;
inline constexpr uint32_t BMP_MASK_BYTES = 12;  // red, green, blue after a 40-byte header
inline constexpr uint32_t RGB_ALIGNMENT = 4;    // rows are padded to this

// Compression values.
enum : uint32_t {
    BMP_RGB = 0,
    BMP_RLE8 = 1,
    BMP_BITFIELDS = 3,
};

// A stored row: bitCount x width / 8 bytes rounded up to RGB_ALIGNMENT.
uint64_t ImgBmpPaddedRow(uint32_t bitCount, uint32_t width);
