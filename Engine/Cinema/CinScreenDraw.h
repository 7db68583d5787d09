#pragma once
// Screen-space drawing of the cinema: quads of one material over a
// rectangle of the picture, placed through the world matrix and drawn in an
// orthographic projection. Client context
// thread only; a device must exist.

#include "Engine/Cinema/CinScreenLayout.h"

#include <cstdint>

class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

namespace Cinema {

// A colour channel of 0..255 as a byte, clamped (not a number gives 0).
uint32_t CinScreenColorByte(float value);

// The renderer's colour of bytes (red, green, blue, alpha in memory order).
uint32_t CinScreenRgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

// A quad over (x0, y0)..(x1, y1) drawn with the material, or null; the
// model takes its own reference on the material.
CIGrModel* CinScreenQuadCreate(float x0, float y0, float x1, float y1, CIGrMaterial* material);
// A quad over (0, 0)..(1, 1) with an opaque material over the texture.
CIGrModel* CinScreenUnitQuadCreate(CIGrTexture* texture);

// Identity view; an orthographic projection that maps x0..x1 onto the
// picture from left to right and y0..y1 from bottom to top, depth 1/1024
// to 1.
void CinScreenLoadOrtho(float x0, float y0, float x1, float y1);

// Draws the model placed by the current world matrix in the colour, into
// the post-processing's scene surface when asked and it runs, else
// directly.
void CinScreenDrawModel(CIGrModel* model, uint32_t rgba, bool throughPostProcessing = false);
// Draws a unit quad stretched over the rectangle of the picture (fractions,
// y down) in the colour; nothing for a rectangle without area.
void CinScreenDrawRect(CIGrModel* unitQuad, const CinRect& rect, uint32_t rgba);

}  // namespace Cinema
