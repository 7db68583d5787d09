#pragma once
// Mirrors images in place, horizontally, vertically or both, through all
// their levels: uncompressed formats of 8, 16, 24 or 32 bits per pixel and
// the block formats "DXT1" to "DXTL". Blocks are mirrored without decoding;
// only levels that are neither whole blocks in the flipped direction nor
// smaller than one block go through "ARGB 8888" and are encoded again.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// bits is a level-pointer array of tightly packed levels; dims are level
// 0's. Nothing happens when neither direction is set. "DXTN", "3DC" and the
// 64-bit formats assert.
void ImgFlip(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, bool horizontal,
             bool vertical);

// A level that fits into one block (dims at most 4 x 4, neither 0): its
// pixels' fields move within the block, those outside the level stay.
void ImgFlipSmallDxt1(uint8_t* block, ImgDims dims, bool horizontal, bool vertical);
void ImgFlipSmallDxt23(uint8_t* block, ImgDims dims, bool horizontal, bool vertical);
void ImgFlipSmallDxt45(uint8_t* block, ImgDims dims, bool horizontal, bool vertical);
void ImgFlipSmallDxta(uint8_t* block, ImgDims dims, bool horizontal, bool vertical);
