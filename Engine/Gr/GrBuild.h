#pragma once
// Renderer resources built from parameters instead of files: box,
// cylinder, sphere and screen-quad geosets and their one-submodel models,
// solid-colour textures and materials, a checkerboard, a noise texture and
// the arrow cursor. Each builder answers a new resource with one reference
// for the caller; a model holds the only reference on its geoset.
//
// Solid-colour textures are 4 x 4 with three levels sharing one block
// ("DXT1" for alpha 0 or 255, else "DXT5"). The opaque white and the
// transparent zero texture are cached: later requests share them with one
// more reference. Client context thread only.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

enum : unsigned {
    GR_BUILD_BOX_MEM_CATEGORY = 0,    // "Root"
    GR_BUILD_GEO_MEM_CATEGORY = 66,   // "Uncategorized Geo": cylinders and spheres
    GR_BUILD_QUAD_MEM_CATEGORY = 33,  // "Gr": GrBuildQuadModel's
};

inline constexpr unsigned GR_BUILD_CHECKER_SQUARE = 16;  // side of a square at every level
inline constexpr uint32_t GR_BUILD_NOISE_SEED = 1234567;
inline constexpr unsigned GR_BUILD_CURSOR_DIM = 32;
// Blit source, cursor, full resolution, one level.
inline constexpr uint32_t GR_BUILD_CURSOR_FLAGS = 0x6A;

// Geosets in arena Default of the shapes GrBuildShape.h fills: the box in
// GR_BUILD_FRAME_FVF, the others in GR_BUILD_FVF. Null where the fill
// refuses the shape (too few sides, past 16-bit indices).
CIGrGeoset* GrBuildBox(const float minPoint[3], const float maxPoint[3]);
CIGrGeoset* GrBuildCylinder(const float axis[2], const float heights[2], float radius, unsigned rings);
CIGrGeoset* GrBuildSphere(const float centre[3], unsigned slices, float radius, unsigned rings);
// In the caller's memory category; rect is x0, y0, x1, y1.
CIGrGeoset* GrBuildQuad(const float rect[4], unsigned mode, float depth, unsigned category);

// One-submodel models of those geosets drawn with the material (which the
// model references); null where the geoset or the model is refused.
CIGrModel* GrBuildBoxModel(const float minPoint[3], const float maxPoint[3], CIGrMaterial* material);
CIGrModel* GrBuildCylinderModel(const float axis[2], const float heights[2], float radius, unsigned rings,
                                CIGrMaterial* material);
CIGrModel* GrBuildSphereModel(const float centre[3], unsigned slices, float radius, unsigned rings,
                              CIGrMaterial* material);
CIGrModel* GrBuildQuadModelInCategory(const float rect[4], unsigned mode, float depth, CIGrMaterial* material,
                                      unsigned category);
// In GR_BUILD_QUAD_MEM_CATEGORY.
CIGrModel* GrBuildQuadModel(const float rect[4], unsigned mode, float depth, CIGrMaterial* material);

// A solid-colour texture (ARGB, alpha in the top byte) with one reference
// for the caller. A cached white or zero texture keeps the flags, category
// and arena of the call that made it.
CIGrTexture* GrBuildColorTexture(uint32_t color, uint32_t flags, unsigned category, unsigned arena);
// Flags 0, category "Gr Texture", arena Default.
CIGrTexture* GrBuildColorTextureDefault(uint32_t color);
// A new solid-colour texture in arena Default, never cached.
CIGrTexture* GrBuildColorTextureUncached(uint32_t color, uint32_t flags, unsigned category);
// The same in category "Gr Img".
CIGrTexture* GrBuildColorTextureUncachedImg(uint32_t color, uint32_t flags);
// A 4 x 4 cube texture of three levels whose six faces are the colour
// (category "Gr Img").
CIGrTexture* GrBuildColorCubeTexture(uint32_t color, uint32_t flags);
// A material of the colour's texture: the opaque pack for alpha 255, else
// the default blended pack; sort order 0.
CIGrMaterial* GrBuildColorMaterial(uint32_t color, uint32_t materialFlags, uint32_t textureFlags, unsigned category,
                                   unsigned arena);
// Drops the cache's references of the white and zero textures; the device
// is about to go.
void GrBuildReleaseCachedTextures();

// The solid block of a colour, 8 bytes ("DXT1") or 16 ("DXT5"); answers
// the format.
unsigned GrBuildColorBlock(uint32_t color, uint8_t block[16]);

// 512 x 512 of a 32-bit format ("ARGB 8888" or "XRGB 8888") with the full
// chain: squares of 16 x 16 texels, white where ((x ^ y) & 16), else zero,
// at every level.
CIGrTexture* GrBuildCheckerTexture(unsigned format, uint32_t flags, unsigned category);
// "ARGB 8888", flags 0, category "Gr Img".
CIGrTexture* GrBuildCheckerTextureDefault();

// One level of bytes of the generator seeded GR_BUILD_NOISE_SEED (the low
// byte of each value); the same in every run.
CIGrTexture* GrBuildNoiseTexture(ImgDims dims, unsigned format);

// The 32 x 32 "DXT1" arrow (white, outlined black, tip top-left) as CPU
// data of GR_BUILD_CURSOR_FLAGS.
CIGrTexture* GrBuildCursorTexture();
