#pragma once
// Device textures: the record of each texture the renderer draws with,
// owning its Direct3D texture (2D, cube or volume), an optional
// system-memory copy for reading a render target back, and an optional
// multisampled render-target surface. Pixel formats map to Direct3D formats
// with fall-backs along fixed candidate lists, checked against the formats
// the device was probed for after every creation and reset; a texture that
// has no format or cannot be made shows one of three placeholders. Managed
// textures survive resets; default-pool ones (render targets and depth
// textures) are released before a reset and made again after it, empty.
// Driver thread only.

#include "Core/Collections/List.h"
#include "Engine/Gr/Dev/GrDdiTexture.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxState.h"

#include <cstdint>

// Flags of the driver side beside the DDI_TEXTURE_* ones.
enum : uint32_t {
    DX_TEXTURE_AUTOGEN_MIPMAP = 0x1,  // D3DUSAGE_AUTOGENMIPMAP
    DX_TEXTURE_SCREEN_SIZED = 0x400,  // width and height of the screen; targets and depth only
    DX_TEXTURE_VERTEX = 0x1000,       // formats of the vertex-texture mask
    DX_TEXTURE_STATIC = 0x200000,     // a placeholder, or a copy of one
    DX_TEXTURE_SHARED = 0x400000,     // holds another record's Direct3D texture
};

enum : uint32_t {
    DX_TEXTURE_MEM_CATEGORY = 51,  // the records
    DX_TEXTURE_PLACEHOLDER_UNSUPPORTED = 0,  // red and green squares
    DX_TEXTURE_PLACEHOLDER_FAILED = 1,       // green and blue squares
    DX_TEXTURE_PLACEHOLDER_MISSING = 2,      // magenta and white squares
    DX_TEXTURE_PLACEHOLDERS = 3,
    DX_TEXTURE_SAMPLERS = 16,  // SHADER_MAX_SAMPLERS
    DX_TEXTURE_VERTEX_SAMPLERS = 4,
};

struct DxTextureDims {
    uint32_t x;
    uint32_t y;
    uint32_t z;
};

// The device texture of the driver layer's boundary (GrDdiTexture is the
// name the other modules hold it by).
struct GrDdiTexture {};

struct DxTexture final : GrDdiTexture {
    TLink<DxTexture> link;  // in the context's texture list; first, see DxContext::textures
    IDirect3DBaseTexture9* m_buffer = nullptr;  // of m_type, or null
    IDirect3DTexture9* m_bufferStaging = nullptr;  // one system-memory level for read-back
    DxContext* context = nullptr;
    D3DPOOL m_devicePool = D3DPOOL_MANAGED;
    DxTextureDims m_dims{};
    uint32_t m_flags = 0;
    uint32_t m_format = GR_FORMATS;  // GR_FORMAT_*
    uint32_t bitsPerPixel = 0;  // of m_format
    uint32_t bindFrame = 0;  // the frame counter of the last bind
    uint32_t m_levels = 0;
    IDirect3DSurface9* m_multiSampledRenderTarget = nullptr;
    DxTexture* m_texture = nullptr;  // itself once registered
    int32_t ownerId = 0;  // the texture data's id (DDI_ID_TEXTURE_DATA)
    uint32_t m_type = DDI_TEXTURE_2D;
    uint64_t size = 0;  // bytes of all levels
    uint32_t memArena = 0;
    uint32_t memCategory = 0;
    uint32_t lockCount = 0;  // levels locked now
    bool counted = false;  // in GR_COUNTER_DEVICE_TEXTURES
};

inline DxTexture* DxTextureOf(GrDdiTexture* texture) {
    return static_cast<DxTexture*>(texture);
}
inline const DxTexture* DxTextureOf(const GrDdiTexture* texture) {
    return static_cast<const DxTexture*>(texture);
}

// ---- Formats ----

// The Direct3D format of a pixel format; D3DFMT_UNKNOWN for none (and for
// GR_FORMATS). GR_FORMAT_D24's is the probe's choice.
D3DFORMAT DxTextureD3dFormat(uint32_t format);
// Bits per pixel of a Direct3D format for the frame-buffer counters; 0 for
// formats it does not know, depth formats included.
uint32_t DxFormatBitsPerPixel(D3DFORMAT format);
// Finds the supported formats of the device (after every creation and
// reset): the texture, render-target, vertex-texture and D24 masks, the
// capability bits that follow from them and GR_FORMAT_D24's format.
void DxTextureProbeFormats(DxContext* context);
// The first candidate for format that the device supports for the flags
// (render target, vertex texture or plain texture); GR_FORMATS when none.
uint32_t DxTextureChooseFormat(const DxContext* context, uint32_t format, uint32_t flags);
// GR_FORMAT_D24's Direct3D format; D3DFMT_UNKNOWN when the device has none.
D3DFORMAT DxTextureGetDepthFormat();
// Bytes of levels levels of a texture of the type, size and bits per pixel.
uint64_t DxTextureCalcSize(uint32_t type, DxTextureDims dims, uint32_t levels, uint32_t bitsPerPixel);

// ---- Lifetime ----

// A new device texture in the context; never null: it falls back to a
// placeholder when the format is unsupported or creation fails.
DxTexture* DxTextureCreate(DxContext* context, uint32_t width, uint32_t height, uint32_t depth,
                           uint32_t levels, uint32_t flags, uint32_t type, uint32_t format,
                           uint32_t memCategory, uint32_t memArena);
// Remembers the owner's texture-data id; the texture becomes its own
// registered texture unless it is static.
void DxTextureRegister(DxTexture* texture, int32_t ownerId);
// Destroys and frees the texture; null and the placeholders are ignored.
void DxTextureFree(DxTexture* texture);
// Placeholder 0..DX_TEXTURE_PLACEHOLDERS-1; null before they are made.
DxTexture* DxTextureGetPlaceholder(uint32_t index);

// ---- Queries ----

void DxTextureGetDims(const DxTexture* texture, uint32_t* width, uint32_t* height);
// The flags without DX_TEXTURE_STATIC and DX_TEXTURE_SHARED.
uint32_t DxTextureGetFlags(const DxTexture* texture);
bool DxTextureIsStatic(const DxTexture* texture);
// The multisampled surface when there is one, else the Direct3D texture.
IDirect3DResource9* DxTextureGetResource(const DxTexture* texture);
// The texture's level-0 surface for rendering into (or its multisampled
// surface), or with forLocking a system-memory copy of a render or depth
// target read back from it. out's format and size are filled whatever the
// result, its surface (one reference) only on GR_RESULT_OK. Results:
// GR_RESULT_OK, GR_RESULT_DEVICE_LOST, GR_RESULT_DRIVER_ERROR,
// GR_RESULT_INVALID (requireRenderTarget and not one, or not available) and
// GR_RESULT_NO_DEVICE_TEXTURE (no Direct3D texture).
uint32_t DxTextureGetSurface(DxContext* context, DxTexture* texture, bool forLocking,
                             bool requireRenderTarget, DxStateSurface* out);
bool DxTextureIsMultisampled(const DxTexture* texture);

// ---- Locks and uploads (managed textures) ----

// Locks a level of a 2D texture: bits, pitch and format; false (bits null)
// when it cannot be locked.
bool DxTextureLock(DxTexture* texture, uint32_t level, GrDdiLock* lock);
// Unlocks it; rects (rectCount of them) are added as dirty rectangles.
void DxTextureUnlock(DxTexture* texture, uint32_t level, uint32_t rectCount, const GrDdiRect* rects);
bool DxTextureLockCubeFace(DxTexture* texture, uint32_t face, uint32_t level, GrDdiLock* lock);
void DxTextureUnlockCubeFace(DxTexture* texture, uint32_t face, uint32_t level);
// A level of a volume texture: bits, row pitch and slice pitch.
bool DxTextureLockVolumeLevel(DxTexture* texture, uint32_t level, void** bits, uint32_t* rowPitch,
                              uint32_t* slicePitch);
void DxTextureUnlockVolumeLevel(DxTexture* texture, uint32_t level);

// The uploads of GrDdiTexture.h. DxTextureUploadRect writes levels
// firstLevel..endLevel-1; sourceLevels and sourcePitches are indexed by
// level, and sourceDims, destPos and sourceRect describe firstLevel (each
// is halved for the next level).
bool DxTextureUploadLevels(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                           const uint8_t* const* sourceLevels);
bool DxTextureUploadRect(DxTexture* texture, uint32_t firstLevel, uint32_t endLevel,
                         uint32_t sourceFormat, const uint8_t* const* sourceLevels,
                         const uint32_t* sourcePitches, ImgDims sourceDims, ImgDims destPos,
                         const ImgRect& sourceRect);
bool DxTextureUploadCube(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                         const uint8_t* const* const* faces);
bool DxTextureUploadVolume(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                           const uint8_t* const* const* levelSlices);

// ---- Resolution changes (managed 2D textures) ----

// One level less at half the size (lowWidth x lowHeight), the levels copied
// on the device side; true when done or nothing is to be done, false when
// the smaller texture cannot be made.
bool DxTextureDownRes(DxTexture* texture, uint32_t lowWidth, uint32_t lowHeight);
// One level more at twice the size: level 0 from sourceBits, the old levels
// below it.
bool DxTextureUpRes(DxTexture* texture, uint32_t sourceFormat, const void* sourceBits,
                    uint32_t highWidth, uint32_t highHeight);

// ---- Samplers ----

// Binds the texture to a sampler (D3DVERTEXTEXTURESAMPLER0 + n for the
// vertex samplers), counting its bytes once per frame; a locked texture's
// owner ends the lock first.
void DxTextureBind(DxTexture* texture, uint32_t sampler);
// The pixel and vertex samplers hold exactly these textures from now on;
// samplers whose texture stays are not sent again.
void DxTextureSetSamplers(DxContext* context, uint32_t pixelCount, DxTexture* const* pixelTextures,
                          uint32_t vertexCount, DxTexture* const* vertexTextures);
// Unbinds every sampler the caches hold, highest first.
void DxTextureUnbindAll(DxContext* context);
// GR_CMD_SET_TEXTURE, GR_CMD_SET_VERTEX_TEXTURE and GR_CMD_SET_GLOBAL_TEXTURE:
// pixel samplers 14, 13, 11, 12, 14, 15, 10 for slots 0 to 6, vertex samplers
// 3 and 2 for slots 0 and 1, pixel samplers 8 and 9 for global slots 0 and 1.
uint32_t DxTextureSetTextureCommand(DxContext* context, const GrCmdSetTexture& cmd);

// ---- Around resets ----

// Before a reset: the default-pool textures of the context let go of their
// Direct3D objects.
void DxTextureReleaseDefaultPool(DxContext* context);
// After a creation or reset: probes the formats, makes the default-pool
// textures again (depth first, then render targets, then by size) and
// makes the placeholders when there are none.
void DxTextureRestoreAll(DxContext* context);
// With the shader cache: the placeholders go.
void DxTextureFreePlaceholders();
// At the device's destruction: the placeholders go, and every other texture
// lets go of its Direct3D objects and leaves the context (DxTextureFree
// then only frees the record).
void DxTextureReleaseAll(DxContext* context);
