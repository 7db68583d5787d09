/*
 * Fills the Direct3D 9 buffers that a draw of a geoset or a dynaset binds. For a geoset, the
 * vertex format is adjusted to the draw, skinning is given to the GPU or the CPU, and cached
 * uploads are tried before new ones are made. Static uploads are remembered by geoset id in two
 * arrays of the allocator, one for vertices and one for indices, until the release hook clears
 * them. CPU-skinned vertices, and indices of draws that ask for sorting, are uploaded without
 * being cached. A dynaset is filled afresh on each call. An empty DxBufferPrep tells the caller
 * that there is nothing to draw.
 */
#include "Engine/Gr/Dx9/DxBuffer.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"

#include <cstring>

namespace {

// The cache entry of a geoset id, growing the cache to hold it.
DxGeosetCache* DxBufferGeosetEntry(TFArray<DxGeosetCache>* cache, int32_t geosetId) {
    // The id must not be negative: the cast would turn it into a huge index. DxBufferPrepGeoset
    // looks the id up before it comes here.
    const uint32_t index = uint32_t(geosetId);
    if (index >= cache->Count()) {
        const uint32_t old = cache->Count();
        cache->SetCount(index + 1);
        // Clears just the new tail. With 4 entries and id 9 the count becomes 10 and entries 4 to
        // 9 are zeroed, so each reads as nothing cached.
        std::memset(cache->Ptr() + old, 0, (index + 1 - old) * sizeof(DxGeosetCache));
    }
    return &(*cache)[index];
}

// The cached allocation when it still has its buffer and covers the format;
// otherwise the entry is dropped and cleared.
DxBufferAlloc* DxBufferReuse(DxGeosetCache* entry, uint32_t fvf, bool reusable) {
    // An allocation can outlive its buffer, because static data idle for long loses its place; it
    // then has to be uploaded again. The format test accepts a superset: cached bits 0111 cover a
    // wanted 0011 but not a wanted 1001.
    if (entry->alloc && entry->alloc->buffer && reusable && (fvf & ~entry->fvf) == 0) {
        DxBufferTouch(entry->alloc);
        return entry->alloc;
    }
    if (entry->alloc)
        DxBufferRelease(entry->alloc);
    *entry = {};
    return nullptr;
}

bool DxBufferSortRequested(uint32_t drawFlags) {
    // True when at least one of bits 23, 24 and 25 is set.
    return drawFlags & 0x3800000;
}

// Reserves and locks count elements of stride; null (nothing reserved) when
// either fails or the allocation is short of the bytes.
void* DxBufferReserve(DxContext* context, DxBufferAlloc** alloc, uint32_t fvf, uint32_t stride,
                      uint32_t count, bool dynamic) {
    *alloc = fvf ? DxBufferAllocateVertices(context, fvf, stride, count, dynamic)
                 : DxBufferAllocate(context, false, stride, count, dynamic);
    if (!*alloc)
        return nullptr;
    // The caller writes count * stride bytes, so a shorter allocation must not be handed out: 100
    // elements of 32 bytes need 3200.
    void* data = (*alloc)->bytes >= count * stride ? DxBufferLock(context, *alloc) : nullptr;
    if (!data) {
        DxBufferFree(*alloc);
        *alloc = nullptr;
    }
    return data;
}

// A geoset's own vertices and format, next to the format they are converted to for the draw.
struct DxGeosetSource {
    uint32_t vertexCount;
    const void* vertices;
    uint32_t fvf;
    uint32_t drawFvf;
    bool cpuSkinning;
};

// On failure *alloc is null. CPU-skinned vertices hold for one pose only, so they go to a dynamic
// buffer.
bool DxBufferUploadGeosetVertices(DxContext* context, const DxGeosetSource& src, int32_t transformId,
                                  uint32_t boneSet, DxBufferAlloc** alloc) {
    const uint32_t stride = GrFvfVertexSize(src.drawFvf);
    void* data = DxBufferReserve(context, alloc, DxFvfFromGrFvf(src.drawFvf), stride, src.vertexCount,
                                 src.cpuSkinning);
    if (!data)
        return false;
    if (src.cpuSkinning) {
        uint32_t groupCount = 0;
        uint32_t transformCount = 0;
        const uint32_t* groups = nullptr;
        const Transform* palette = nullptr;
        GrModelDdiGetSubmodelPalette(transformId, boneSet, &groupCount, &groups, &transformCount, &palette);
        ConvertFvf(data, src.drawFvf, src.vertices, src.fvf, src.vertexCount, groups, palette, 0);
    } else {
        ConvertFvf(data, src.drawFvf, src.vertices, src.fvf, src.vertexCount);
    }
    DxBufferUnlock(*alloc);
    return true;
}

bool DxBufferUploadGeosetIndices(DxContext* context, int32_t geosetId, bool dynamic, DxBufferAlloc** alloc) {
    uint32_t indexCount = 0;
    uint16_t* indices = nullptr;
    // A geoset without indices ends here with *alloc untouched, so the caller has to pass in a
    // null one.
    if (!GrGeoIdGetIndices(geosetId, &indexCount, &indices) || !indexCount)
        return false;
    // Format 0 selects the plain allocation in DxBufferReserve, and 2 is the size of a uint16_t
    // index.
    void* data = DxBufferReserve(context, alloc, 0, 2, indexCount, dynamic);
    if (!data)
        return false;
    std::memcpy(data, indices, indexCount * sizeof(uint16_t));
    DxBufferUnlock(*alloc);
    return true;
}

// The adjusted format and whether the CPU skins: GPU skinning is given up
// under the compatibility flag or with more bones than the device takes.
DxGeosetSource DxBufferGeosetSource(const DxContext* context, int32_t geosetId, uint32_t requirements,
                                    uint32_t drawFlags, bool* found) {
    DxGeosetSource src{};
    *found = GrGeoIdGetVertices(geosetId, &src.vertexCount, &src.vertices, &src.fvf) && src.vertexCount;
    src.drawFvf = DxBufferAdjustFvf(src.fvf, requirements, drawFlags);
    // A group count equal to the limit already goes to the CPU: with a limit of 60, 59 groups stay
    // on the GPU and 60 do not. Weights are dropped together with the groups.
    if ((src.drawFvf & GR_FVF_GROUP) && ((context->desc.compatFlags & DX_COMPAT_CPU_SKINNING) ||
                                         GrGeoIdGetGroupCount(geosetId) >= context->gpuBoneLimit))
        src.drawFvf &= ~(GR_FVF_WEIGHTS | GR_FVF_GROUP);
    src.cpuSkinning = (src.fvf & GR_FVF_GROUP) && !(src.drawFvf & GR_FVF_GROUP);
    return src;
}

// A static upload is kept until the geoset id is released.
void DxBufferCacheGeoset(DxGeosetCache* entry, int32_t geosetId, DxGeosetCache upload) {
    *entry = upload;
    GrIdMarkDriverData(DDI_ID_GEOSET, geosetId);
}

// A released geoset id drops its uploads: the id may name another geoset
// next.
void DxBufferDropGeosetEntry(TFArray<DxGeosetCache>* cache, int32_t geosetId) {
    // Ids that were never drawn can lie past the end. The sign is tested before the cast, which
    // would hide it.
    if (geosetId < 0 || uint32_t(geosetId) >= cache->Count())
        return;
    DxGeosetCache& entry = (*cache)[uint32_t(geosetId)];
    if (entry.alloc)
        DxBufferRelease(entry.alloc);
    entry = {};
}

void DxBufferReleaseGeosetId(int32_t geosetId) {
    // The caches live in the allocator, so without one there is nothing to drop.
    DxBufferAllocator* allocator = s_dxContext ? s_dxContext->bufferAllocator : nullptr;
    if (!allocator)
        return;
    DxBufferDropGeosetEntry(&allocator->geosetVertices, geosetId);
    DxBufferDropGeosetEntry(&allocator->geosetIndices, geosetId);
}

// The comma expression registers the hook during static initialization; its value is just true.
const bool s_dxBufferPrepHooked = (DxDevSetReleaseId(DDI_ID_GEOSET, DxBufferReleaseGeosetId), true);

}  // namespace

uint32_t DxBufferAdjustFvf(uint32_t fvf, uint32_t requirements, uint32_t drawFlags) {
    if ((requirements & DX_REQUIRE_DIFFUSE) && !(fvf & GR_FVF_DIFFUSE))
        fvf |= GR_FVF_DIFFUSE;
    if ((requirements & DX_REQUIRE_NORMAL) && !(fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME)))
        fvf |= GR_FVF_NORMAL;
    const uint32_t frame = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    // The packed frame replaces the separate vectors when it is missing or when all three of them
    // are present. A format with only a normal thus loses the normal bit and gains the frame bit;
    // one with the frame and a lone normal stays as it is.
    if (!(drawFlags & DX_DRAW_KEEP_TANGENTS) && (requirements & DX_REQUIRE_TANGENT_FRAME) &&
        (!(fvf & GR_FVF_TANGENT_FRAME) || (fvf & frame) == frame))
        fvf = (fvf & ~frame) | GR_FVF_TANGENT_FRAME;
    return fvf;
}

DxBufferPrep DxBufferPrepGeoset(DxContext* context, int32_t geosetId, int32_t transformId, uint32_t boneSet,
                                uint32_t requirements, uint32_t drawFlags) {
    if (!GrIdLookup(DDI_ID_GEOSET, geosetId)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Draw of unknown geoset %d skipped.", geosetId);
        return {};
    }
    bool found = false;
    const DxGeosetSource src = DxBufferGeosetSource(context, geosetId, requirements, drawFlags, &found);
    if (!found)
        return {};
    DxBufferAllocator* allocator = context->bufferAllocator ? context->bufferAllocator
                                                            : DxBufferAllocatorCreate(context);
    DxBufferPrep prep{};
    prep.vertexDecl = DxFvfFromGrFvf(src.drawFvf);
    prep.worldSpace = src.cpuSkinning;
    prep.vertexCount = src.vertexCount;
    DxGeosetCache* vb = DxBufferGeosetEntry(&allocator->geosetVertices, geosetId);
    prep.vertices = DxBufferReuse(vb, src.drawFvf, true);
    const bool staticIndices = !DxBufferSortRequested(drawFlags) && !src.cpuSkinning;
    DxGeosetCache* ib = DxBufferGeosetEntry(&allocator->geosetIndices, geosetId);
    // The vertex entry has to be settled first, because this test reads it. If the vertices were
    // just dropped, vb->fvf is 0, the comparison fails for a non-zero format, and the indices are
    // dropped and uploaded again as well.
    prep.indices = DxBufferReuse(ib, src.drawFvf, staticIndices && src.drawFvf == (src.drawFvf & vb->fvf));
    // The upload runs inside the condition and sets prep.vertices; only a static result is then
    // handed to the cache.
    if (!prep.vertices && DxBufferUploadGeosetVertices(context, src, transformId, boneSet, &prep.vertices) &&
        !src.cpuSkinning)
        DxBufferCacheGeoset(vb, geosetId, {prep.vertices, src.drawFvf});
    if (!prep.indices && DxBufferUploadGeosetIndices(context, geosetId, !staticIndices, &prep.indices) &&
        staticIndices)
        DxBufferCacheGeoset(ib, geosetId, {prep.indices, src.drawFvf});
    GrPerfAddCounter(src.cpuSkinning ? GR_COUNTER_DYNAMIC_VERTICES_UPLOADED : GR_COUNTER_STATIC_VERTICES_UPLOADED,
                     src.vertexCount);
    if (!prep.vertices)
        return {};
    return prep;
}

DxBufferPrep DxBufferPrepDynaset(DxContext* context, int32_t dynasetId, int32_t transformId, uint32_t boneSet,
                                 int32_t frustumId, uint32_t drawFlags) {
    const uint32_t fvf = GrDynasetIdGetFvf(dynasetId);
    const uint32_t vertexCount = GrDynasetIdGetVertexCount(dynasetId);
    const uint32_t indexCount = GrDynasetIdGetIndexCount(dynasetId);
    const uint32_t stride = fvf ? GrFvfVertexSize(fvf) : 0;
    if (!stride || !vertexCount)
        return {};
    DxBufferPrep prep{};
    GrDynasetFillArgs args{};
    args.vertices = DxBufferReserve(context, &prep.vertices, DxFvfFromGrFvf(fvf), stride, vertexCount, true);
    if (!args.vertices)
        return {};
    if (indexCount)
        args.indices = static_cast<uint16_t*>(DxBufferReserve(context, &prep.indices, 0, 2, indexCount, true));
    if (indexCount && !args.indices) {  // drawn without its indices it would be another shape
        // DxBufferReserve left the vertices locked, so they are unlocked before they are freed.
        DxBufferUnlock(prep.vertices);
        DxBufferFree(prep.vertices);
        return {};
    }
    uint32_t groupCount = 0;
    uint32_t worldSpace = 0;
    GrModelDdiGetSubmodelPalette(transformId, boneSet, &groupCount, &args.groupTable, &args.transformCount,
                                 &args.transforms);
    args.vertexCount = vertexCount;
    args.vertexBytes = vertexCount * stride;
    args.fvf = fvf;
    args.indexCount = indexCount;
    args.indexBytes = args.indexCount * 2;
    args.worldSpace = &worldSpace;
    args.drawFlags = drawFlags;
    // Both buffers stay locked until the fill has returned. It reports world-space output through
    // the pointer to the local worldSpace, which is valid during this call only.
    GrDynasetIdFill(dynasetId, frustumId, args);
    DxBufferUnlock(prep.vertices);
    if (prep.indices)
        DxBufferUnlock(prep.indices);
    prep.vertexDecl = DxFvfFromGrFvf(fvf);
    prep.worldSpace = worldSpace != 0;
    prep.vertexCount = vertexCount;
    GrPerfAddCounter(GR_COUNTER_DYNAMIC_VERTICES_UPLOADED, vertexCount);
    return prep;
}
