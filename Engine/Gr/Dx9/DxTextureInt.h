#pragma once
// Shared by the device texture files.

#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrPerf.h"

// A profiler zone for the length of a scope.
class CDxTextureZone {
public:
    explicit CDxTextureZone(const char* name) { GrPerfBegin(name); }
    ~CDxTextureZone() { GrPerfEnd(); }
    CDxTextureZone(const CDxTextureZone&) = delete;
    CDxTextureZone& operator=(const CDxTextureZone&) = delete;
};

// A locked level (of a face, for cubes; of all slices, for volumes).
struct DxTextureLevelLock {
    uint8_t* bits;
    uint32_t pitch;       // of rows (of blocks)
    uint32_t slicePitch;  // volumes
};

// Makes the Direct3D objects of the texture; false (and a copy of the
// failure placeholder) when they cannot be made.
bool DxTextureCreateD3d(DxTexture* texture);
// Counts a Direct3D object's bytes as video memory of the texture's arena
// and category, and forgets them again.
void DxTextureTrack(const DxTexture* texture, const void* resource, uint64_t bytes);
void DxTextureUntrack(const void* resource);
// Whether the texture is one of the three placeholders.
bool DxTextureIsPlaceholder(const DxTexture* texture);
// Forgets the texture wherever the context's caches hold it.
void DxTextureForgetBindings(DxTexture* texture);

// A level of a managed texture of the type (face is read for cubes only)
// with lock flags (D3DLOCK_DISCARD when every texel will be written); false
// when it cannot be locked (asserting why).
bool DxTextureLockLevel(DxTexture* texture, uint32_t type, uint32_t face, uint32_t level, uint32_t flags,
                        DxTextureLevelLock* lock);
void DxTextureUnlockLevel(DxTexture* texture, uint32_t face, uint32_t level);
// Width and height of a level (at least 1).
ImgDims DxTextureLevelDims(const DxTexture* texture, uint32_t level);
