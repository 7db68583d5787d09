#pragma once
// Renderer resources built from parameters instead of files. So far the
// solid-colour textures: 4 x 4, three levels sharing one block ("DXT1" for
// alpha 0 or 255, else "DXT5"). The opaque white and the transparent zero
// texture are cached: later requests share them with one more reference.
// Client context thread only.

#include <cstdint>

class CIGrTexture;

// A solid-colour texture (ARGB, alpha in the top byte) with one reference
// for the caller. A cached white or zero texture keeps the flags, category
// and arena of the call that made it.
CIGrTexture* GrBuildColorTexture(uint32_t color, uint32_t flags, unsigned category, unsigned arena);
// Flags 0, category "Gr Texture", arena Default.
CIGrTexture* GrBuildColorTextureDefault(uint32_t color);
// Drops the cache's references of the white and zero textures; the device
// is about to go.
void GrBuildReleaseColorTextures();

// The solid block of a colour, 8 bytes ("DXT1") or 16 ("DXT5"); answers
// the format.
unsigned GrBuildColorBlock(uint32_t color, uint8_t block[16]);
