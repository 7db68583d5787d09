#pragma once
// The driver layer's texture entry points: what the texture front end calls
// to create, fill, lock, resize and free device textures directly, without
// the command queues. A device texture (GrDdiTexture) is opaque here; the
// driver layer defines it. The entry points marked "checked" bind the
// calling thread as the driver thread or assert that it is it
// (DdiCheckThread); the uploads are not checked. Every entry point accepts
// a null device texture and does nothing with it (answering false, 0 or
// null), and answers so before the device exists.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Img/ImgBlt.h"

#include <cstdint>

// Kinds of device texture.
enum : uint32_t {
    DDI_TEXTURE_2D = 0,
    DDI_TEXTURE_3D = 1,  // volume
    DDI_TEXTURE_CUBE = 2,
};

// Texture flags of the driver side. The texture front end passes its own
// flags word (GR_TEXTURE_*) in the same bits; the driver layer reads
// 0x1 (automatic mip maps), 0x400 (sized by the screen) and 0x1000 (vertex
// texture) of it beside these.
enum : uint32_t {
    DDI_TEXTURE_DEPTH = 0x10000,
    DDI_TEXTURE_LOCKED = 0x20000,  // set by the driver layer while a level is locked
    DDI_TEXTURE_MULTISAMPLE = 0x40000,
    DDI_TEXTURE_RENDER_TARGET = 0x80000,
};

// What DdiTextureCreate makes.
struct GrDdiTextureDesc {
    uint32_t width;
    uint32_t height;
    uint32_t depth;   // slices of a DDI_TEXTURE_3D; 1 otherwise
    uint32_t levels;  // 0: the full chain
    uint32_t flags;   // the front end's texture flags with DDI_TEXTURE_*
    uint32_t type;    // DDI_TEXTURE_*
    uint32_t format;  // GR_FORMAT_*
    uint32_t memCategory;  // of the record and of its video memory
    uint32_t memArena;
};

// Checked. A new device texture; it never fails once the device exists:
// a format the device lacks falls back to another, and a texture that cannot
// be made shows a placeholder (DdiTextureIsStatic). Null without a device.
GrDdiTexture* DdiTextureCreate(const GrDdiTextureDesc& desc);
// Checked. Frees a device texture; null and the placeholders are ignored.
void DdiTextureFree(GrDdiTexture* texture);
// Checked. Tells the device texture the texture-data id (DDI_ID_TEXTURE_DATA)
// of its owner, which the driver layer names it by (GrIdLookup) and whose
// lock it ends before binding (DdiTextureSetEndLockProc).
void DdiTextureRegister(GrDdiTexture* texture, int32_t textureDataId);

// Checked. Locks a level of a managed 2D texture for reading and writing;
// false (and lock->bits null) when it cannot be locked.
bool DdiTextureLock(GrDdiTexture* texture, uint32_t level, GrDdiLock* lock);
// Checked. Unlocks the level; the whole level counts as changed.
void DdiTextureUnlock(GrDdiTexture* texture, uint32_t level);
// Checked. Unlocks the level; only the listed rectangles count as changed.
void DdiTextureUnlockRects(GrDdiTexture* texture, uint32_t level, uint32_t rectCount, const GrDdiRect* rects);

// Checked. Width and height (0, 0 for null).
void DdiTextureGetDims(const GrDdiTexture* texture, uint32_t* width, uint32_t* height);
// The pixel format in use (GR_FORMATS for null): it may differ from the
// one asked for.
uint32_t DdiTextureGetFormat(const GrDdiTexture* texture);
// Checked. The level count made.
uint32_t DdiTextureGetLevels(const GrDdiTexture* texture);
// Checked. True for the placeholders and for textures that fell back to
// one: they show the placeholder's pixels for their whole life.
bool DdiTextureIsStatic(const GrDdiTexture* texture);
// Checked. The texture to show for a texture that failed to load (magenta
// and white squares); null until the device has made it. It is never freed
// by DdiTextureFree.
GrDdiTexture* DdiTextureGetPlaceholder();

// Checked. A managed 2D texture loses its top level: the new size must be
// half the old one. True when done (or when the texture is already 4 texels
// or less, or has one level), false when the smaller texture cannot be made
// (the texture is unchanged).
bool DdiTextureDownRes(GrDdiTexture* texture, uint32_t lowWidth, uint32_t lowHeight);
// Checked. A managed 2D texture gains a top level of twice its size from
// sourceBits (one level, rows packed, of sourceFormat); its old levels move
// down one. False when the larger texture cannot be made (unchanged).
bool DdiTextureUpRes(GrDdiTexture* texture, uint32_t sourceFormat, const void* sourceBits,
                     uint32_t highWidth, uint32_t highHeight);

// Uploads convert from the source format to the texture's and answer false
// when a level cannot be locked. Source level arrays are indexed by level
// (image bits or any array of level addresses); null pitches are the tight
// pitches of the source format.
//
// Level 0 of a one-level texture: sourceRect of the source image
// (sourceDims) goes to destPos. The whole level is copied at once when
// destPos and the rectangle's origin are 0, the rectangle covers the source
// and the source has the level's size.
bool DdiTextureUploadRect(GrDdiTexture* texture, uint32_t sourceFormat,
                          const uint8_t* const* sourceLevels, const uint32_t* sourcePitches,
                          ImgDims sourceDims, ImgDims destPos, const ImgRect& sourceRect);
// The same for one level of the texture: sourceBits and sourcePitch (0 for
// tight) are that level's image of sourceDims.
bool DdiTextureUploadLevel(GrDdiTexture* texture, uint32_t level, uint32_t sourceFormat,
                           const uint8_t* sourceBits, uint32_t sourcePitch, ImgDims sourceDims,
                           ImgDims destPos, const ImgRect& sourceRect);
// Levels 0..levelCount-1 of a 2D texture, whole, from an image of the
// texture's size.
bool DdiTextureUploadLevels(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                            const uint8_t* const* sourceLevels);
// Levels 0..levelCount-1 of the six faces of a cube texture: faces[face]
// is a face's level array (cube bits); a null face keeps its texels.
bool DdiTextureUploadCube(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                          const uint8_t* const* const* faces);
// Levels 0..levelCount-1 of a volume texture: levelSlices[level][slice]
// is one slice of a level (each level has max(depth >> level, 1)); a null
// slice is filled white.
bool DdiTextureUploadVolume(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                            const uint8_t* const* const* levelSlices);

// What the driver layer calls before it binds a locked device texture: the
// texture front end ends the lock of the texture data of that id (its
// GrTextureEndLockById). Null removes it.
using FDdiTextureEndLock = void (*)(int32_t textureDataId);
void DdiTextureSetEndLockProc(FDdiTextureEndLock proc);
