#pragma once
// Writes glyph records the way range files hold them (see GrGlyph.h):
// 8-bit coverage quantised to the 16 levels of FNT_RLE_LEVELS and coded in
// the shortest of the three run types.

#include <cstdint>
#include <vector>

// The largest top, width and height a record can hold.
inline constexpr uint32_t FNT_RLE_MAX_TOP = 127;
inline constexpr uint32_t FNT_RLE_MAX_SIDE = 128;

// The index of the level nearest to coverage (the lower one of a tie).
uint8_t FntRleQuantise(uint8_t coverage);

// Appends the record of a width x height glyph whose pixels, in row order,
// are level indices (0 to 15), top rows below the top of the line. False
// (nothing appended) when a size is outside the record's reach or a level
// above 15.
bool FntRleEncode(uint32_t top, uint32_t width, uint32_t height, const uint8_t* levels,
                  std::vector<uint8_t>* out);
// The same over 8-bit coverage, quantised first.
bool FntRleEncodeCoverage(uint32_t top, uint32_t width, uint32_t height, const uint8_t* coverage,
                          std::vector<uint8_t>* out);
// Appends nibbles (0 to 15) packed two to a byte, low nibble first.
void FntRlePackNibbles(const std::vector<uint8_t>& nibbles, std::vector<uint8_t>* out);
// Appends the record of a glyph without ink: one clear pixel.
void FntRleEncodeEmpty(std::vector<uint8_t>* out);
