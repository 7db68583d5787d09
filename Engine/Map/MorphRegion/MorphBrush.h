#pragma once
// The morph region's stamp brush: a soft white disc whose alpha falls from
// 1 at the centre to 0 at the rim, a texture file of our own writer
// (DXT5, MORPH_BRUSH_SIDE square, one level), made once per process.

#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrTexture;

inline constexpr uint32_t MORPH_BRUSH_SIDE = 32;

// The brush's alpha at pixel (x, y): 255 x (1 - d^2)^2 for d the distance
// of the pixel's centre from the middle over half the side, 0 past the rim.
uint8_t MorphBrushAlpha(uint32_t x, uint32_t y);
// The built-in texture file.
const TFArray<uint8_t>& MorphBrushFile();
// The brush decoded into a texture (category 68, arena 13) with one
// reference; asserts "success" and answers null when the file does not
// decode.
CIGrTexture* MorphBrushCreateTexture();
// The same for any file bytes.
CIGrTexture* MorphBrushCreateTextureFrom(uint32_t bytes, const void* data);
