// The texture entry points of the driver layer's boundary: thin forwarders
// to the device textures of the one context.

#include "Engine/Gr/Dx9/DxTexture.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Img/ImgSize.h"

namespace {

// The context's device texture, after the thread check; null without a
// device or texture.
DxTexture* DdiTextureChecked(GrDdiTexture* texture) {
    // The thread check comes before the context test, so a call from the wrong thread is caught
    // even while there is no context.
    DdiCheckThread();
    return s_dxContext ? DxTextureOf(texture) : nullptr;
}

}  // namespace

GrDdiTexture* DdiTextureCreate(const GrDdiTextureDesc& desc) {
    DdiCheckThread();
    // A context can exist before its device does, so both are tested; the caller gets null and no
    // texture in either case.
    if (!s_dxContext || !s_dxContext->device)
        return nullptr;
    return DxTextureCreate(s_dxContext, desc.width, desc.height, desc.depth, desc.levels, desc.flags,
                           desc.type, desc.format, desc.memCategory, desc.memArena);
}

// A texture that outlived its device is freed too.
void DdiTextureFree(GrDdiTexture* texture) {
    DdiCheckThread();
    // Does not go through DdiTextureChecked, which gives null once the context is gone and would
    // leave the texture allocated.
    if (texture)
        DxTextureFree(DxTextureOf(texture));
}

void DdiTextureRegister(GrDdiTexture* texture, int32_t textureDataId) {
    if (DxTexture* own = DdiTextureChecked(texture))
        DxTextureRegister(own, textureDataId);
}

// The lock is reset before anything can fail, so after a false return the caller finds a null
// pointer, 0 and GR_FORMATS instead of stale values.
bool DdiTextureLock(GrDdiTexture* texture, uint32_t level, GrDdiLock* lock) {
    *lock = {nullptr, 0, GR_FORMATS};
    DxTexture* own = DdiTextureChecked(texture);
    return own && DxTextureLock(own, level, lock);
}

void DdiTextureUnlock(GrDdiTexture* texture, uint32_t level) {
    // A count of 0 with a null list stands for an unlock that names no rectangles.
    DdiTextureUnlockRects(texture, level, 0, nullptr);
}

void DdiTextureUnlockRects(GrDdiTexture* texture, uint32_t level, uint32_t rectCount, const GrDdiRect* rects) {
    if (DxTexture* own = DdiTextureChecked(texture))
        DxTextureUnlock(own, level, rectCount, rects);
}

// Both sizes are zeroed first, so a null texture reads as 0 x 0. No context is needed to ask.
void DdiTextureGetDims(const GrDdiTexture* texture, uint32_t* width, uint32_t* height) {
    DdiCheckThread();
    *width = 0;
    *height = 0;
    if (texture)
        DxTextureGetDims(DxTextureOf(texture), width, height);
}

uint32_t DdiTextureGetFormat(const GrDdiTexture* texture) {
    // GR_FORMATS, the count of formats, serves as the answer for no texture, as it does in a
    // failed lock.
    return texture ? DxTextureOf(texture)->m_format : uint32_t(GR_FORMATS);
}

uint32_t DdiTextureGetLevels(const GrDdiTexture* texture) {
    DdiCheckThread();
    return texture ? DxTextureOf(texture)->m_levels : 0;
}

bool DdiTextureIsStatic(const GrDdiTexture* texture) {
    DdiCheckThread();
    return texture && DxTextureIsStatic(DxTextureOf(texture));
}

GrDdiTexture* DdiTextureGetPlaceholder() {
    DdiCheckThread();
    return DxTextureGetPlaceholder(DX_TEXTURE_PLACEHOLDER_MISSING);
}

bool DdiTextureDownRes(GrDdiTexture* texture, uint32_t lowWidth, uint32_t lowHeight) {
    DxTexture* own = DdiTextureChecked(texture);
    // The short circuit keeps a null texture away from DxTextureDownRes; no context and no texture
    // both read as false.
    return own && DxTextureDownRes(own, lowWidth, lowHeight);
}

bool DdiTextureUpRes(GrDdiTexture* texture, uint32_t sourceFormat, const void* sourceBits,
                     uint32_t highWidth, uint32_t highHeight) {
    DxTexture* own = DdiTextureChecked(texture);
    return own && DxTextureUpRes(own, sourceFormat, sourceBits, highWidth, highHeight);
}

bool DdiTextureUploadRect(GrDdiTexture* texture, uint32_t sourceFormat,
                          const uint8_t* const* sourceLevels, const uint32_t* sourcePitches,
                          ImgDims sourceDims, ImgDims destPos, const ImgRect& sourceRect) {
    // The pair 0, 1 is a half-open range of levels, so only entry 0 of the source tables belongs
    // to this upload.
    return texture && DxTextureUploadRect(DxTextureOf(texture), 0, 1, sourceFormat, sourceLevels,
                                          sourcePitches, sourceDims, destPos, sourceRect);
}

// Wraps one level's bits into the per-level tables that DxTextureUploadRect takes. For level 3 the
// source goes into entry 3 of both arrays, the other entries stay null or 0, and the range passed
// is 3 to 4.
bool DdiTextureUploadLevel(GrDdiTexture* texture, uint32_t level, uint32_t sourceFormat,
                           const uint8_t* sourceBits, uint32_t sourcePitch, ImgDims sourceDims,
                           ImgDims destPos, const ImgRect& sourceRect) {
    ASSERT(level < MAX_MIP_LEVEL_COUNT);
    // Repeats the asserted bound as a real test, because level indexes the two local arrays and
    // execution may go on after an assert.
    if (!texture || level >= MAX_MIP_LEVEL_COUNT)
        return false;
    const uint8_t* levels[MAX_MIP_LEVEL_COUNT] = {};
    uint32_t pitches[MAX_MIP_LEVEL_COUNT] = {};
    levels[level] = sourceBits;
    // A pitch of 0 means the caller leaves it to be worked out from the format and the source
    // width.
    pitches[level] = sourcePitch ? sourcePitch : ImgCalcPitch(sourceFormat, sourceDims.x, 0);
    return DxTextureUploadRect(DxTextureOf(texture), level, level + 1, sourceFormat, levels, pitches,
                               sourceDims, destPos, sourceRect);
}

bool DdiTextureUploadLevels(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                            const uint8_t* const* sourceLevels) {
    // As in the cube and volume uploads below, a null texture gives false, and the level count and
    // source tables are passed on unchanged.
    return texture && DxTextureUploadLevels(DxTextureOf(texture), levelCount, sourceFormat, sourceLevels);
}

bool DdiTextureUploadCube(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                          const uint8_t* const* const* faces) {
    return texture && DxTextureUploadCube(DxTextureOf(texture), levelCount, sourceFormat, faces);
}

bool DdiTextureUploadVolume(GrDdiTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                            const uint8_t* const* const* levelSlices) {
    return texture && DxTextureUploadVolume(DxTextureOf(texture), levelCount, sourceFormat, levelSlices);
}
