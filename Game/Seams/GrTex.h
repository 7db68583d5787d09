#pragma once
// The texture module, until it exists: its start-up settings (kept only)
// and the few textures the launcher draws with. Those are single-level
// render targets and the built-in default texture, made on the Direct3D 9
// device of the graphics layer and shown to the device front end and the
// driver layer through their texture hooks; render targets are made again
// after every device reset. Client context thread only.

#include "Engine/Gr/Dev/GrDev.h"

#include <cstdint>

void GrTex2dSetOption(uint32_t value);
uint32_t GrTex2dGetOption();
// Asserts "MathIsPow2(minTextureDim)".
void GrTex2dSetMinTextureDim(uint32_t minTextureDim, float distance);
uint32_t GrTex2dGetMinTextureDim();

// A single-level render-target texture of GR_FORMAT_ARGB_8888 with one
// reference; null for another format, without a Direct3D device or when the
// device cannot make it.
CIGrTexture* GrTextureCreateRenderTarget(const GrDevSize& dims, uint32_t format);
// The built-in 32 x 32 DXT1 texture (magenta and black squares of 8 x 8
// texels) with one reference; null without a Direct3D device.
CIGrTexture* GrTextureCreateDefaultDxt1();
// The device's default 2D texture from now on, with a reference of its own
// (null removes it); the device's destruction releases it.
void GrTexture2dSetDefault(CIGrTexture* texture);
CIGrTexture* GrTexture2dGetDefault();
// Drops one reference; null is ignored.
void GrTextureRelease(CIGrTexture* texture);
