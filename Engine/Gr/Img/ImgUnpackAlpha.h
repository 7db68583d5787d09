#pragma once
// Alpha unpacking: spreads one half of the alpha range over the whole range,
// in place. The lower half maps alpha a < 128 to 2a (the rest to 255), the
// upper half maps a >= 128 to 2 (a - 128) (the rest to 0). Passes exist for
// "ARGB 8888" and "DXT5".

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// One alpha value; half is IMG_UNPACK_ALPHA_LOWER or IMG_UNPACK_ALPHA_UPPER.
uint32_t ImgUnpackAlphaValue(uint32_t alpha, uint32_t half);

// Unpacks levels 0..levels-1 of an image (a level-pointer array of tightly
// packed levels; dims are level 0's). Asserts when the format has no pass.
void ImgUnpackAlpha(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t half);
