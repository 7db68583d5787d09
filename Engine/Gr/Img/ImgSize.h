#pragma once
// Sizes of images: level counts, level dimensions, row pitches and level
// byte counts. Dimensions may come from files: every product is checked,
// and a size that does not fit is answered as 0 (no real size is 0).

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// The most levels an image keeps per-level arrays for (4096 down to 1).
inline constexpr unsigned MAX_MIP_LEVEL_COUNT = 13;

// max(extent >> level, 1).
uint32_t ImgLevelExtent(uint32_t extent, unsigned level);
ImgDims ImgLevelDims(ImgDims dims, unsigned level);

// The full level count: from the top level down to one block, going one
// level further when the larger side is at least 1.5 times a power of two.
// Only the block width counts, for both sides. Asserts non-zero dims and
// answers 0 for them.
unsigned ImgCalcLevelCountForBlock(ImgDims blockSize, ImgDims dims);
unsigned ImgCalcLevelCount(unsigned format, ImgDims dims);
// 0 or a count above the full count becomes the full count; asserts that
// the result is not 0.
unsigned ImgClampLevels(unsigned format, ImgDims dims, unsigned levels);

// Bytes of one row of blocks of a level; 0 when that exceeds 32 bits.
uint32_t ImgCalcPitch(unsigned format, uint32_t width, unsigned level);
// The pitches of levels 0..count-1; false when one of them is 0.
bool ImgCalcPitches(unsigned format, uint32_t width, unsigned count, uint32_t* pitchesOut);
// pitches[level], or the tight pitch when pitches is null.
uint32_t ImgGetPitch(const uint32_t* pitches, unsigned format, uint32_t width, unsigned level);

// Bytes of one level stored as whole blocks (block sizes are powers of
// two); 0 when that exceeds 64 bits.
uint64_t ImgCalcLevelBytesForBpp(uint32_t bitsPerPixel, ImgDims blockSize, ImgDims dims, unsigned level);
uint64_t ImgCalcLevelBytes(unsigned format, ImgDims dims, unsigned level);
