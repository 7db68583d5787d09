// Operations on 2D textures: rectangle updates, transfers between CPU and
// device textures, device blits, render-target resizing, the cursor, flips
// and colour adjustment.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgFlip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <algorithm>

namespace {

// Start corners round down while end corners round up, so the half-size rectangle still covers the
// original: 3 to 5 becomes 1 to 3, and 4 to 5 becomes 2 to 3.
ImgRect GrTex2dHalveRect(const ImgRect& rect) {
    // The end rounds up, so a rectangle never becomes empty.
    return {rect.x0 >> 1, rect.y0 >> 1, (rect.x1 + 1) >> 1, (rect.y1 + 1) >> 1};
}

}  // namespace

void GrTextureUpdateRect(CIGrTexture* texture, const uint8_t* const* sourceBits, unsigned sourceFormat,
                         ImgDims sourceDims, ImgDims destPos, const ImgRect& sourceRect) {
    CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    if (!data)
        return;
    ASSERT(data->IsDeviceTexture() && data->m_ready);
    ASSERT(data->m_levels == 1);
    // The upload changes one level only. In a texture with more levels, the smaller ones would go
    // on showing the old pixels.
    if (!data->IsDeviceTexture() || data->m_levels != 1)
        return;
    DdiTextureUploadRect(data->m_deviceTexture, sourceFormat, sourceBits, nullptr, sourceDims, destPos, sourceRect);
}

void GrTextureBltCpuToDevice(CIGrTexture* dest, CIGrTexture* source) {
    CIGrTexture2dData* data = GrTexture2dDataOf(dest);
    CIGrTexture2dData* src = GrTexture2dDataOf(source);
    if (!data || !src)
        return;
    ASSERT(data->m_deviceTexture);
    ASSERT(!(data->m_flags & GR_TEXTURE_CPU_ONLY));
    ASSERT(!src->m_deviceTexture && src->m_bits);
    ASSERT(src->m_flags & GR_TEXTURE_CPU_ONLY);
    ASSERT(data->m_dims == src->m_dims);
    // The upload runs over the destination's level count, so the source needs at least as many.
    // One level out of 9 is fine; 9 out of 1 would read past the end of the array of level
    // pointers.
    ASSERT(data->m_levels <= src->m_levels);
    ASSERT(data->m_format == src->m_format);
    if (!data->m_deviceTexture || !src->m_bits || !(data->m_dims == src->m_dims) || data->m_levels > src->m_levels)
        return;
    GrPerfBegin("GrTex2dBltCpuToDevice");
    DdiTextureUploadLevels(data->m_deviceTexture, data->m_levels, src->m_format, src->m_bits);
    GrPerfEnd();
}

void GrTextureBltDeviceToCpu(CIGrTexture* dest, CIGrTexture* source, unsigned levels) {
    CIGrTexture2dData* data = GrTexture2dDataOf(dest);
    CIGrTexture2dData* src = GrTexture2dDataOf(source);
    if (!data || !src)
        return;
    ASSERT(!data->m_deviceTexture);
    ASSERT(data->m_flags & GR_TEXTURE_CPU_ONLY);
    ASSERT(src->m_deviceTexture && !src->m_bits);
    ASSERT(!(src->m_flags & GR_TEXTURE_CPU_ONLY));
    ASSERT(data->m_dims == src->m_dims);
    ASSERT(data->m_format == src->m_format);
    if (!data->m_bits || !src->m_deviceTexture || !(data->m_dims == src->m_dims))
        return;
    // The smallest of the three counts keeps both sides in range. With 4 requested, 3 in the
    // destination and 9 in the source, levels 0 to 2 are copied.
    levels = std::min({levels, data->m_levels, DdiTextureGetLevels(src->m_deviceTexture)});
    for (unsigned level = 0; level < levels; ++level) {
        GrDdiLock lock = {};
        // Levels copied so far stay, and the remaining levels of the destination keep their
        // contents.
        if (!DdiTextureLock(src->m_deviceTexture, level, &lock))
            break;
        const uint8_t* sourceLevel = static_cast<const uint8_t*>(lock.bits);
        // Format and pitch of the source come from the lock, since rows in device memory may be
        // padded. One level is passed at a time, so the addresses of single entries stand in for
        // the level arrays.
        ImgBltFull(&data->m_bits[level], data->m_format, nullptr, &sourceLevel, lock.format, &lock.pitch,
                   ImgLevelDims(data->m_dims, level), 1, 0, nullptr);
        DdiTextureUnlock(src->m_deviceTexture, level);
    }
}

void CIGrTexture2dData::BlitDeviceTexture(CIGrTexture2dData& src, ImgDims origin, ImgRect rect, int32_t levelOffset,
                                          uint32_t bltFlags) {
    ASSERT(IsDeviceTexture() && !m_bits && m_ready);
    // Finishes a pending load first, because the level count, size and device texture of the
    // source are used below.
    if (!src.IsReady())
        src.CompleteRead(GR_TEXTURE_MEM_CATEGORY);
    ASSERT(src.IsDeviceTexture() && src.IsReady());
    ASSERT(levelOffset >= 0 && (unsigned)levelOffset < src.m_levels);
    if (!IsDeviceTexture() || !src.IsDeviceTexture() || levelOffset < 0 || (unsigned)levelOffset >= src.m_levels)
        return;
    // The source level that feeds destination level 0 sets the limits: a source 256 wide with an
    // offset of 2 is treated as 64 wide.
    ImgDims srcSize = ImgLevelDims(src.m_dims, unsigned(levelOffset));
    ImgDims dstSize = m_dims;
    // An origin beyond the edge is moved onto it. That leaves no room, so the rectangle ends up
    // empty and is reported below.
    origin = {std::min(origin.x, dstSize.x), std::min(origin.y, dstSize.y)};
    rect.x1 = std::min(rect.x1, srcSize.x);
    rect.y1 = std::min(rect.y1, srcSize.y);
    // Cuts the rectangle to the room right of the origin. In a destination 32 wide with origin 8,
    // a rectangle from 10 to 64 ends at 10 + 32 - 8 = 34, so 24 pixels are copied.
    rect.x1 = std::min(rect.x1, rect.x0 + dstSize.x - origin.x);
    rect.y1 = std::min(rect.y1, rect.y0 + dstSize.y - origin.y);
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) {
        LogMsg(LOG_SEVERITY_ERROR, "BlitDeviceTexture(): Rectangle entirely outside bounds");
        return;
    }
    unsigned dstLevel = 0;
    // Source and destination levels advance together at a fixed distance. With an offset of 2,
    // destination levels 0, 1 and 2 read source levels 2, 3 and 4.
    for (; dstLevel < m_levels && dstLevel + unsigned(levelOffset) < src.m_levels; ++dstLevel) {
        GrDdiLock srcLock = {};
        GrDdiLock dstLock = {};
        const bool srcTiled = false;
        const bool dstTiled = false;
        if (!DdiTextureLock(src.m_deviceTexture, dstLevel + unsigned(levelOffset), &srcLock))
            break;
        if (!DdiTextureLock(m_deviceTexture, dstLevel, &dstLock)) {
            // The source is already locked at this point and has to be released before the loop
            // ends.
            DdiTextureUnlock(src.m_deviceTexture, dstLevel + unsigned(levelOffset));
            break;
        }
        ASSERT(!srcTiled && !dstTiled);
        uint8_t* dstBits = static_cast<uint8_t*>(dstLock.bits);
        const uint8_t* srcBits = static_cast<const uint8_t*>(srcLock.bits);
        ImgBltSubrect(&dstBits, dstLock.format, origin, dstSize, &dstLock.pitch, &srcBits, srcLock.format, rect,
                      srcSize, &srcLock.pitch, 1, bltFlags, nullptr);
        DdiTextureUnlock(m_deviceTexture, dstLevel);
        DdiTextureUnlock(src.m_deviceTexture, dstLevel + unsigned(levelOffset));
        // Sizes, origin and rectangle must all shrink by one level together, or the next copy
        // would land in the wrong place. The origin rounds down, so 6 becomes 3 and then 1.
        srcSize = ImgLevelDims(srcSize, 1);
        dstSize = ImgLevelDims(dstSize, 1);
        origin = {origin.x >> 1, origin.y >> 1};
        rect = GrTex2dHalveRect(rect);
    }
    // Fails if a lock failed or the source ran out of levels, leaving the smaller destination
    // levels without new pixels.
    ASSERT(dstLevel == m_levels);
}

void GrTextureBlitDevice(CIGrTexture* dest, CIGrTexture* source, ImgDims destOrigin, const ImgRect& sourceRect,
                         int32_t levelOffset, uint32_t bltFlags) {
    CIGrTexture2dData* data = GrTexture2dDataOf(dest);
    CIGrTexture2dData* src = GrTexture2dDataOf(source);
    if (data && src)
        data->BlitDeviceTexture(*src, destOrigin, sourceRect, levelOffset, bltFlags);
}

void GrTextureResizeRenderTarget(CIGrTexture* texture, ImgDims dims, unsigned format, unsigned category) {
    CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    if (!data)
        return;
    ASSERT(data->GetFlags() & DDI_TEXTURE_RENDER_TARGET);
    data->m_dims = dims;
    data->m_format = format;
    // The old texture goes before the new one is made, so the two never exist side by side, and
    // its contents are not carried over. Handles stay valid because the data object remains the
    // same.
    data->ReleaseDeviceTexture();
    ASSERT(data->m_levels == 1);
    data->m_levels = 1;
    GrDdiTexture* device = GrTextureCreateDeviceTexture(data->m_flags, format, data->DdiId(), dims, &data->m_levels,
                                                        nullptr, nullptr, 0, category, MEM_ARENA_DEFAULT);
    ASSERT(device);
    if (device)
        data->SetDeviceTexture(device);
}

void GrTextureSetReady(CIGrTexture* texture, bool ready) {
    // Changes the flag alone; nothing is loaded or uploaded.
    if (CIGrTexture2dData* data = GrTexture2dDataOf(texture))
        data->m_ready = ready;
}

bool GrTextureIsMissing(const CIGrTexture* texture) {
    const CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    // A texture without 2D data gives false, so it is not reported as missing.
    return data && data->m_loadFailed;
}

bool GrTextureSameData(const CIGrTexture* a, const CIGrTexture* b) {
    // Two different handles count as equal when they share one data object. Both are dereferenced,
    // so neither may be null.
    return a->Data() == b->Data();
}

void GrTextureFlip(CIGrTexture* texture, uint32_t flipFlags) {
    const bool is2d = texture && GrTextureGetType(texture) == DDI_TEXTURE_2D;
    ASSERTMSG(is2d, "tex && IGrTextureGetType(*tex) == DDI_TEXTURE_2D");
    if (!is2d)
        return;
    // The static cast checks nothing at run time and depends on the type test above.
    CIGrTexture2dData* texData = static_cast<CIGrTexture2dData*>(texture->Data());
    ASSERT(texData->GetFlags() & GR_TEXTURE_CPU_ONLY);
    ASSERT(texData->IsReady());
    if (!texData->m_bits)
        return;
    // The whole chain is passed, so the smaller levels turn along with level 0. The two directions
    // are separate flags and can be combined.
    ImgFlip(texData->m_bits, texData->m_format, texData->m_dims, texData->m_levels,
            (flipFlags & GR_TEXTURE_FLIP_HORIZONTAL) != 0, (flipFlags & GR_TEXTURE_FLIP_VERTICAL) != 0);
}

void GrTextureAdjustColors(CIGrTexture* texture, float brightness, float contrast, float hue, float saturation,
                           float value) {
    CIGrTexture2dData* texData = GrTexture2dDataOf(texture);
    if (!texData)
        return;
    CIGrTexture2dData& data = *texData;
    ASSERT(data.GetFlags() & GR_TEXTURE_CPU_ONLY);
    // Completes a pending load first, since the adjustment works directly on the stored pixels.
    if (!data.IsReady())
        data.CompleteRead(GR_TEXTURE_MEM_CATEGORY);
    ASSERT(data.IsReady());
    // Data without a CPU copy is left unchanged.
    if (!data.m_bits)
        return;
    // The pixels are changed in place on all m_levels levels, so a second call works on the result
    // of the first, and each handle that shares this data sees the change.
    GrImageAdjustColors(data.m_bits, data.m_format, data.m_dims, data.m_levels, brightness, contrast, hue,
                        saturation, value);
}
