#pragma once
// Textures. A texture is a CIGrTexture handle, a small reference-counted
// object over a shared texture data object that owns the pixels: CPU bits
// (an image of Img/ImgMem.h), a device texture of the driver layer, or both
// while a file is decoded. Several handles may show one data object: device
// textures hand out the data's one shared (read-only) handle, CPU-only
// textures a new handle each. Every creation path returns a handle with one
// reference for the caller unless it says otherwise; release it with
// GrTextureRelease. Client context thread only, except where a function says
// otherwise.

#include "Core/Common/RefObject.h"
#include "Engine/Gr/Dev/GrDdiTexture.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <cstdint>

class CIGrTextureData;

// Texture flags: the creation flags and the data's flags word. The driver
// side's DDI_TEXTURE_* share the word.
inline constexpr uint32_t GR_TEXTURE_AUTOGEN_MIPMAPS = 0x1;  // one level
inline constexpr uint32_t GR_TEXTURE_BLIT_SOURCE = 0x2;  // CPU data that blits read; adds CPU_ONLY
inline constexpr uint32_t GR_TEXTURE_CPU_ONLY = 0x4;  // CPU bits only, never a device texture
inline constexpr uint32_t GR_TEXTURE_CURSOR = 0x8;  // CPU data of 32 x 32 for the mouse cursor
inline constexpr uint32_t GR_TEXTURE_FULL_RES = 0x20;  // never reduced, loaded first, not streamed
inline constexpr uint32_t GR_TEXTURE_DISABLE_MIP_MAPPING = 0x40;  // one level
inline constexpr uint32_t GR_TEXTURE_FORCE_MIP_LEVELS = 0x100;  // the caller's level count as given
inline constexpr uint32_t GR_TEXTURE_FORCE_LOD = 0x200;  // streamed even with NO_LOD
inline constexpr uint32_t GR_TEXTURE_SCREEN_SIZED = 0x400;  // render target of the screen's size
inline constexpr uint32_t GR_TEXTURE_TRANSFER_OWNERSHIP = 0x800;  // the caller's bits may be adopted; never stored
inline constexpr uint32_t GR_TEXTURE_VERTEX = 0x1000;  // sampled by vertex shaders
inline constexpr uint32_t GR_TEXTURE_FIXED_DIMS = 0x2000;  // file decoded into CPU bits of a given size
inline constexpr uint32_t GR_TEXTURE_NO_LOD = 0x4000;  // file from one source, not streamed

// Memory defaults of the creation paths.
enum : unsigned {
    GR_TEXTURE_MEM_CATEGORY = 46,  // "Gr Texture"
    GR_TEXTURE_MEM_CATEGORY_BITS = 39,  // "Gr Img"
};

// GrTextureFlip's switches.
inline constexpr uint32_t GR_TEXTURE_FLIP_HORIZONTAL = 0x1;
inline constexpr uint32_t GR_TEXTURE_FLIP_VERTICAL = 0x2;

class CIGrTexture;
// Called when a handle is destroyed; the user value holds a pointer.
using FGrTextureDestroy = void (*)(CIGrTexture* texture, uintptr_t userValue);
// Ends a lock that the driver layer needs ended (GrTextureLock); its
// result is what GrTextureEndLockById answers.
using FGrTextureLockRelease = uint32_t (*)(void* context);

// The handle. Its last reference calls the destroy callback, then leaves
// the data, which goes with its last owner or holder.
class CIGrTexture final : public CRefObject {
public:
    CIGrTextureData* Data() const { return m_data; }

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

private:
    friend CIGrTexture* GrTextureHandleCreate(CIGrTextureData* data, bool readOnly);
    friend void GrTextureSetDestroyCallback(CIGrTexture* texture, FGrTextureDestroy callback,
                                            uintptr_t userValue);
    explicit CIGrTexture(CIGrTextureData* data, bool readOnly);
    ~CIGrTexture() override;

    CIGrTextureData* m_data;
    FGrTextureDestroy m_destroyCallback = nullptr;
    uintptr_t m_userValue = 0;
};

// ---- Handles of any kind ----

// A new handle over data with no reference yet; asserts "data". A read-only
// handle becomes the data's shared handle.
CIGrTexture* GrTextureHandleCreate(CIGrTextureData* data, bool readOnly);
void GrTextureAddRef(CIGrTexture* texture);
// Drops one reference; null is ignored.
void GrTextureRelease(CIGrTexture* texture);

bool GrTextureIsReady(const CIGrTexture* texture);
// When ready: the data's size, true. Else 0 x 0, false.
bool GrTextureGetDims(const CIGrTexture* texture, ImgDims* dims);
// The data's size, or screenDims for a texture that follows the screen.
ImgDims GrTextureGetRenderDims(const CIGrTexture* texture, ImgDims screenDims);
// The data's driver-layer id, constant for the data's life.
int32_t GrTextureGetDdiId(const CIGrTexture* texture);
// The data's current device texture, or null.
GrDdiTexture* GrTextureGetDeviceTexture(const CIGrTexture* texture);
// Whether a device texture is missing or fell back to one of the driver
// layer's placeholders (a texture the device could not make).
bool GrTextureIsPlaceholder(const CIGrTexture* texture);
uint32_t GrTextureGetFlags(const CIGrTexture* texture);
unsigned GrTextureGetFormat(const CIGrTexture* texture);
uint32_t GrTextureGetType(const CIGrTexture* texture);
// Copies the file's name (the high-resolution one first); 0 without a file,
// else the characters copied.
unsigned GrTextureGetFileName(const CIGrTexture* texture, char16_t* buffer, unsigned chars);
// The first level's pixels and pitch, or null when the driver layer refuses
// the lock. release (with context) is called when the driver layer needs
// the lock ended before it binds the texture.
void* GrTextureLock(CIGrTexture* texture, uint32_t* pitch, FGrTextureLockRelease release, void* context);
void GrTextureUnlock(CIGrTexture* texture, uint32_t flags, const ImgRect* rect);
// Ends a lock of GrTextureLock and uploads only the listed rectangles of
// the first level (none: nothing changed); CPU bits need no upload.
void GrTextureUnlockRects(CIGrTexture* texture, unsigned rectCount, const ImgRect* rects);
// The current device texture of the texture data of a driver-layer id;
// null for an unknown id or data without one.
GrDdiTexture* GrTextureFindDeviceTexture(int32_t ddiId);
// Ends the lock of the data of a driver-layer id; the release callback's
// result, 0 without one.
uint32_t GrTextureEndLockById(int32_t ddiId);
void GrTextureSetDestroyCallback(CIGrTexture* texture, FGrTextureDestroy callback, uintptr_t userValue);
// A one-level copy of the same format and size with flags (plus
// GR_TEXTURE_FORCE_MIP_LEVELS), CPU data for CPU_ONLY or BLIT_SOURCE.
CIGrTexture* GrTextureClone(CIGrTexture* texture, uint32_t flags, unsigned category);
// Writes the CPU bits to an image file; false when it cannot.
bool GrTextureSaveToFile(CIGrTexture* texture, const char16_t* path);

// ---- 2D textures ----

// From the caller's bits (level pointer array with levelsProvided levels):
// a device texture unless GR_TEXTURE_CPU_ONLY, with TRANSFER_OWNERSHIP the
// bits are adopted or copied and freed.
CIGrTexture* GrTextureCreate(uint8_t** bits, unsigned format, ImgDims dims, unsigned levelsProvided,
                             uint32_t flags, unsigned category, unsigned arena);
// The same with a level count given; the data object itself always in
// arena 5, category 46.
CIGrTexture* IGrTextureCreate(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                              unsigned category, unsigned arena);
// A device texture of undefined pixels (no bits for CPU flags).
CIGrTexture* GrTextureCreateEmpty(unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                                  unsigned category, unsigned arena);
// CPU bits of undefined pixels; null when GR_TEXTURE_FIXED_DIMS lets the
// allocation fail and it does.
CIGrTexture* GrTextureCreateEmptyCpu(unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                                     unsigned category, unsigned arena);
// flags: GR_TEXTURE_AUTOGEN_MIPMAPS, GR_TEXTURE_FULL_RES, GR_TEXTURE_SCREEN_SIZED.
CIGrTexture* GrTextureCreateRenderTarget(ImgDims dims, unsigned category, unsigned format, uint32_t flags,
                                         bool multisample);
// ARGB 8888 with alpha, else XRGB 8888.
CIGrTexture* GrTextureCreateRenderTargetRgb(ImgDims dims, bool alpha);
CIGrTexture* GrTextureCreateDepth(unsigned format, ImgDims dims, unsigned category);
// Adopts a device texture, ready at once; the handle comes without a
// reference: the caller takes it.
CIGrTexture* GrTextureCreateFromDeviceTexture(GrDdiTexture* deviceTexture, uint32_t flags);

// Uploads sourceRect of a CPU image to destPos of level 0 of a ready
// one-level device texture.
void GrTextureUpdateRect(CIGrTexture* texture, const uint8_t* const* sourceBits, unsigned sourceFormat,
                         ImgDims sourceDims, ImgDims destPos, const ImgRect& sourceRect);
void GrTextureBltCpuToDevice(CIGrTexture* dest, CIGrTexture* source);
void GrTextureBltDeviceToCpu(CIGrTexture* dest, CIGrTexture* source, unsigned levels);
// Device to device, level by level from source level levelOffset on;
// sourceRect is clipped to the source level and the destination.
void GrTextureBlitDevice(CIGrTexture* dest, CIGrTexture* source, ImgDims destOrigin, const ImgRect& sourceRect,
                         int32_t levelOffset, uint32_t bltFlags);
void GrTextureResizeRenderTarget(CIGrTexture* texture, ImgDims dims, unsigned format, unsigned category);
// A cursor texture (or null to clear) becomes the mouse cursor.
void GrTextureSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY);
void GrTextureSetReady(CIGrTexture* texture, bool ready);
// Whether the file failed to load and the placeholder shows.
bool GrTextureIsMissing(const CIGrTexture* texture);
bool GrTextureSameData(const CIGrTexture* a, const CIGrTexture* b);
// Flips the bits of a ready CPU-only texture (GR_TEXTURE_FLIP_*).
void GrTextureFlip(CIGrTexture* texture, uint32_t flipFlags);
void GrTextureAdjustColors(CIGrTexture* texture, float brightness, float contrast, float hue,
                           float saturation, float value);

// Live 2D data objects.
unsigned GrTextureGetLiveCount();

// ---- 2D textures from files ----
//
// A file texture is shared by name (an archive file id, or a path inside the
// game's data folder) and mip flags; its file is read in the background and
// decoded as the data arrives, and GrTextureCheckPending fills the texture
// (not ready until then). A file that cannot be read or used shows the
// driver layer's placeholder (GrTextureIsMissing) and logs an error. Files
// named by archive id are streamed unless GR_TEXTURE_NO_LOD is given: half
// the resolution (or the whole named file when the asset service knows a
// high-resolution companion) at first, the full resolution while
// GrTextureSetLodPriority keeps submitting distances near enough.

// GrTextureCreateFromFileEx without a fixed size.
CIGrTexture* GrTextureCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category, unsigned arena);
// With GR_TEXTURE_FIXED_DIMS (a GR_TEXTURE_BLIT_SOURCE texture) the file is
// decoded into CPU bits of format, dims and levels made at once: null when
// they cannot be had, and a file that does not fit them fails. Without it
// format, dims and levels are GR_FORMATS, 0 by 0 and 0.
CIGrTexture* GrTextureCreateFromFileEx(const char16_t* filename, uint32_t flags, unsigned category, unsigned format,
                                       ImgDims dims, unsigned levels, unsigned arena);
// Completes the texture's file reads now (waiting for them).
void GrTextureCompleteRead(CIGrTexture* texture);
// Reads the texture's file again (at once with blocking); the device
// texture shows the old pixels until then.
void GrTextureReload(CIGrTexture* texture, bool blocking);
// Submits a streamed texture's distance for this frame (the smallest of a
// frame counts); GrTextureLodUpdate loads or drops its high resolution.
void GrTextureSetLodPriority(CIGrTexture* texture, float distance);

// ---- Deferred operations on CPU textures ----
//
// Blits, composites and mip generation into a CPU-only texture wait until
// their inputs are ready and run as job-manager jobs in the order they were
// asked for; the destination is not ready (GrTextureIsReady) until they
// have finished.

// Copies sourceRect of a CPU source (GR_TEXTURE_BLIT_SOURCE) to destOrigin
// of a CPU destination, clipped to both, with the blit flags (GR_BLT_*).
// blocking completes the source's reads first and blits at once when
// nothing else is queued on the destination.
void GrTextureBlt(CIGrTexture* dest, ImgDims destOrigin, CIGrTexture* source, const ImgRect& sourceRect,
                  uint32_t bltFlags, bool blocking, unsigned category);
// The whole source at 0, 0, without blit flags.
void GrTextureBltFull(CIGrTexture* dest, CIGrTexture* source, bool blocking, unsigned category);

// One pass of GrTextureComposite: a "DXTA" mask (null only for a first pass
// flagged GR_TEXTURE_COMPOSITE_MASKLESS), its colour shift (with
// GR_TEXTURE_COMPOSITE_COLOR_SHIFT) and the pass code of ImgComposite.h.
struct GrTextureCompositePass {
    CIGrTexture* mask;
    const ImgCompositePass* colorShift;
    uint32_t flags;
};
inline constexpr uint32_t GR_TEXTURE_COMPOSITE_MASKLESS = 0x40;     // active without a mask
inline constexpr uint32_t GR_TEXTURE_COMPOSITE_COLOR_SHIFT = 0x80;  // carries a colour shift

// Blends up to IMG_COMPOSITE_MAX_PASS_COUNT masked passes of a "DXT5" source
// into level 0 of a "DXT5" CPU destination. Passes without a mask and
// without GR_TEXTURE_COMPOSITE_MASKLESS are left out.
void GrTextureComposite(CIGrTexture* dest, CIGrTexture* source, ImgDims destOrigin, const ImgRect& sourceRect,
                        unsigned passCount, const GrTextureCompositePass* passes, unsigned category);
// Regenerates every lower level of a CPU texture from its top level.
void GrTextureGenerateMips(CIGrTexture* texture);
// Cancels and deletes every deferred operation of every texture, waiting for
// the jobs that run.
void GrTextureDiscardPendingOps();

// ---- Cube and volume textures ----
//
// Device-only textures filled once: from six face images in memory or from
// an image file read a little every frame (GrTextureCheckPending). Neither
// kind is streamed, reduced by the texture quality or kept on the CPU. A
// file that cannot be read or used shows a placeholder and logs an error.

// A cube texture from a cube image (ImgMem.h) of levels levels; with
// GR_TEXTURE_TRANSFER_OWNERSHIP the cube image is the texture's to free.
// Faces are square, a power of two and at least 4 texels wide.
CIGrTexture* GrTextureCubeCreate(ImgCube* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                                 unsigned category);
CIGrTexture* GrTextureCubeCreateDefault(ImgCube* bits, unsigned format, ImgDims dims, unsigned levels,
                                        uint32_t flags);
// Uploads new faces of exactly the texture's format, size and level count;
// false, with nothing changed, when anything differs.
bool GrTextureCubeUpdate(CIGrTexture* texture, ImgCube* bits, unsigned format, ImgDims dims, unsigned levels);
// The same for the faces of faceMask only (bit f: face f); the other faces
// keep their texels.
inline constexpr uint32_t GR_TEXTURE_CUBE_ALL_FACES = 0x3F;
bool GrTextureCubeUpdateFaces(CIGrTexture* texture, ImgCube* bits, unsigned format, ImgDims dims, unsigned levels,
                              uint32_t faceMask);
// A cube texture of an image file (a path inside the game's folder or an
// archive file id), shared by name and mip flag; not ready until the file
// has been read.
CIGrTexture* GrTextureCubeCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category);
// Live cube and volume data objects.
unsigned GrTextureCubeGetLiveCount();

// ---- The device's textures ----

// The built-in 32 x 32 DXT1 texture (magenta and black squares of 8 x 8
// texels).
CIGrTexture* GrTextureCreateDefaultDxt1();
// The device's default 2D texture from now on, with a reference of its own
// (null removes it).
void GrTexture2dSetDefault(CIGrTexture* texture);
CIGrTexture* GrTexture2dGetDefault();

// The texture manager's option word (1 from start-up): whether texture
// level of detail runs (GrTextureSetLodEnabled).
void GrTex2dSetOption(uint32_t value);
uint32_t GrTex2dGetOption();
// The texture manager's per-frame update (GrTextureLodUpdate).
void GrTex2dUpdate();

// ---- Quality and level of detail ----

// 0, 1 or 2 mip levels dropped from file textures without FULL_RES; a
// change reloads every cached texture. Display-mode metric 16 of the
// current mode sets it.
void IGrTextureSetQuality(uint32_t quality);
uint32_t GrTextureGetQuality();
// minTextureDim a power of two (128 at start); thresholdBase is kept only
// when above 0 (1080 at start).
void GrTextureSetMinDimension(uint32_t minTextureDim, float thresholdBase);
uint32_t GrTextureGetMinDimension();
// The distance up to which streamed textures keep their high resolution.
float GrTextureGetLodThreshold();
void GrTextureSetLodEnabled(bool enabled);
bool GrTextureIsLodEnabled();
// Runs the level-of-detail manager once per frame, after the submissions.
void GrTextureLodUpdate();
// File loads waiting in the cache.
uint32_t GrTextureGetPendingCount();

// The per-frame steps of the device's present: the statistics (pending
// loads, image bytes) into the frame counters, then the texture loads.
void GrTextureUpdateStatistics();
void GrTextureCheckPending();

// Shows the texture module to the device front end and the driver layer;
// runs when a device is created.
void GrTextureInstall();
