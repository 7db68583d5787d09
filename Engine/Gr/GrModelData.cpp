// Model data: the packed per-model arrays, built from the submodels'
// geometry and rebuilt when the geometry or the instance count changes.
#include "Engine/Gr/GrModelInt.h"

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModelMath.h"
#include "Engine/Gr/GrTrans.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// The alignment must be a power of two. Offset 52 with alignment 16 gives 67 & ~15 = 64.
size_t GrModelAlign(size_t offset, size_t alignment) {
    return (offset + alignment - 1) & ~(alignment - 1);
}

// Bytes for a bit array that has at least one word, even for no bits: 31 bits take 4 bytes, 32
// take 8. GrModelSetWorldSpace checks its page against the same formula.
size_t GrModelWords(uint32_t bits) {
    return size_t(bits / 32 + 1) * sizeof(uint32_t);
}

// Offsets are not stored but computed anew from the counts, so a blob's counts must be those its
// data was allocated with. Changing one without the other shifts every part behind the first.
template <class T>
T* GrModelPart(const GrModelBlob& blob, size_t GrModelDataLayout::*part) {
    if (!blob.data)
        return nullptr;
    return reinterpret_cast<T*>(blob.data + GrModelGetDataLayout(blob.counts).*part);
}

// Refuses, with an error line, a count that its 16-bit field cannot hold.
bool GrModelCountFits(const char* name, uint64_t value) {
    // The limit itself is refused too. The value is 64 bits wide so that a sum over many submodels
    // is checked before it is cut to 16 bits.
    if (value < GR_MODEL_MAX_COUNT)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Model refused: its %s count %llu is not below %u", name,
           static_cast<unsigned long long>(value), unsigned(GR_MODEL_MAX_COUNT));
    return false;
}

// The record points into the same allocation, so data must not be copied whole to another address;
// GrModelReplaceData builds a new record and copies just the matrices. Without instances the
// pointer is null and no room is reserved for the record.
void GrModelInitInstanceRecord(const GrModelBlob& blob) {
    const GrModelDataLayout layout = GrModelGetDataLayout(blob.counts);
    auto** pointer = reinterpret_cast<GrModelInstanceData**>(blob.data + layout.instanceRecordPointer);
    if (!blob.counts.instanceCount) {
        *pointer = nullptr;
        return;
    }
    auto* record = reinterpret_cast<GrModelInstanceData*>(blob.data + layout.instanceRecord);
    record->visibilityBits = reinterpret_cast<uint32_t*>(blob.data + layout.visibilityBits);
    record->instanceCount = blob.counts.instanceCount;
    record->transforms = reinterpret_cast<Transform*>(blob.data + layout.instanceTransforms);
    *pointer = record;
}

// The user words are an allocation of their own, reachable only through the record inside the
// data, so they have to go before the data does. The pointer is cleared so that a second call does
// not free them again.
void GrModelFreeUserWords(const GrModelBlob& blob) {
    if (GrModelInstanceData* record = GrModelBlobInstances(blob)) {
        MemFree(record->userWords);
        record->userWords = nullptr;
    }
}

// New zero-filled data for the counts; the old instance matrices that fit
// are kept.
void GrModelReplaceData(GrModelBlob* blob, const GrModelBlob& old, const GrModelCounts& counts, bool deferred) {
    // The old blob is passed as a separate copy because this overwrites counts and data at once.
    blob->counts = counts;
    blob->data = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(GrModelGetDataLayout(counts).size),
                                                alignof(GrVectorBox), true, __FILE__, __LINE__,
                                                GR_MODEL_MEM_CATEGORY, 0));
    GrModelInitInstanceRecord(*blob);
    const GrModelInstanceData* from = GrModelBlobInstances(old);
    GrModelInstanceData* to = GrModelBlobInstances(*blob);
    // Going from 3 to 5 instances copies three matrices and leaves the last two zero, not
    // identity. The user words are not carried over.
    if (from && to)
        MemCopy(to->transforms, from->transforms,
                sizeof(Transform) * std::min(from->instanceCount, to->instanceCount));
    // When deferred, the old data already belongs to the deferred list and its user words are
    // already freed.
    if (!deferred) {
        GrModelFreeUserWords(old);
        MemFree(old.data);
    }
}

// A palette of max(minimum, T) entries: the old entries that fit, identity
// for the rest.
void GrModelReplacePalette(GrModelBlob* blob, const GrModelBlob& old, const CIGrModel* model, bool deferred) {
    // Reads the new counts from the blob, so GrModelReplaceData must have run first if the counts
    // changed. Growing from 1 transform to 2 with no minimum keeps entry 0 and sets entry 1 to
    // identity. A length of zero leaves the palette null.
    const uint32_t length = GrModelBlobPaletteLength(*blob, model);
    const uint32_t kept = old.worldTransforms ? std::min(GrModelBlobPaletteLength(old, model), length) : 0;
    blob->worldTransforms = length ? GrTransAllocMatrices(length) : nullptr;
    if (kept)
        MemCopy(blob->worldTransforms, old.worldTransforms, sizeof(Transform) * kept);
    for (uint32_t i = kept; i < length; ++i)
        MathTransformIdentity(&blob->worldTransforms[i]);
    if (!deferred)
        MemFree(old.worldTransforms);
}

// Everything that is not a dynamic set is cast to a geoset; GrModelMeasure refuses other kinds
// before their data is built.
void GrModelGeometryGroups(const CIGrGeometry* geometry, uint32_t* count, const uint32_t** transforms) {
    if (geometry->IdType() == DDI_ID_DYNASET)
        GrDynasetGetGroupTransforms(static_cast<const CIGrDynaset*>(geometry), count, transforms);
    else
        GrGeoGetGroupTransforms(static_cast<const CIGrGeoset*>(geometry), count, transforms);
}

uint32_t GrModelGeometryTransformCount(const CIGrGeometry* geometry) {
    if (geometry->IdType() == DDI_ID_DYNASET)
        return GrDynasetGetTransformCount(static_cast<const CIGrDynaset*>(geometry));
    return GrGeoGetTransformCount(static_cast<const CIGrGeoset*>(geometry));
}

// The geoset's cached boxes, whatever their number, into its count groups.
void GrModelGeosetGroupBounds(CIGrGeoset* geoset, uint32_t count, GrPackedBox* out) {
    TFArray<GrPackedBox> boxes;
    // The fetch takes no length, so the buffer has room for the larger of the two numbers. With
    // three cached boxes and one group, three are fetched and one is copied out. Groups with no
    // cached box get a zero box.
    boxes.SetCount(std::max(count, GrGeoGetGroupBoundCount(geoset)));
    MemZero(boxes.Ptr(), sizeof(GrPackedBox) * boxes.Count());
    GrGeoGetGroupBounds(geoset, boxes.Ptr());
    MemCopy(out, boxes.Ptr(), sizeof(GrPackedBox) * count);
}

void GrModelSetWorldSpace(const GrModelBlob& blob, uint32_t group, bool worldSpace) {
    uint32_t* words = GrModelBlobWorldSpaceWords(blob);
    // Group 33 is bit 1 of word 1.
    const uint32_t page = group / 32;
    ASSERTMSG(page < blob.counts.groupCount / 32u + 1, "page < worldSpaceWords");
    if (page >= blob.counts.groupCount / 32u + 1)
        return;
    if (worldSpace)
        words[page] |= 1u << (group % 32);
    else
        words[page] &= ~(1u << (group % 32));
}

// A dynamic set's new box goes into its submodel's first group.
void GrModelDynasetBoundsChanged(uint32_t submodelIndex, const GrVectorBox* bounds, void* context,
                                 uint32_t worldSpace) {
    // The context and index are those GrModelFillBlob registered. The blob is looked up at each
    // call, so the callback stays right after the data has been replaced.
    auto* model = static_cast<CIGrModel*>(context);
    const GrModelBlob& blob = *GrModelGetBlob(model);
    ASSERTMSG(submodelIndex < blob.counts.submodelCount, "submodelIndex < blob->counts.submodelCount");
    if (submodelIndex >= blob.counts.submodelCount)
        return;
    const GrBoundsLookup range = GrModelBlobBoundsLookup(blob)[submodelIndex];
    // A submodel without groups has no box to write, yet the model is still marked dirty.
    if (range.count) {
        GrModelBlobGroupBounds(blob)[range.first] = {
            MathVec3ToHalf3({bounds->centre.x, bounds->centre.y, bounds->centre.z}),
            MathVec3ToHalf3({bounds->extent.x, bounds->extent.y, bounds->extent.z})};
        GrModelSetWorldSpace(blob, range.first, worldSpace != 0);
    }
    GrModelMarkDirty(model);
}

void GrModelFillSubmodel(const GrModelBlob& blob, const GrSubmodel& submodel, GrBoundsLookup range) {
    GrPackedBox* bounds = GrModelBlobGroupBounds(blob) + range.first;
    // A geoset's groups count as world space as soon as the model has instances. For a dynamic set
    // its own answer replaces this value.
    bool worldSpace = blob.counts.instanceCount > 0;
    if (submodel.type == DDI_ID_DYNASET)
        worldSpace = GrDynasetGetGroupBounds(submodel.pointer.dynaset, bounds);
    else
        GrModelGeosetGroupBounds(submodel.pointer.geoset.active, range.count, bounds);
    // Only sets bits and never clears them; GrModelUpdateBlob zeroes the words beforehand.
    for (uint32_t g = 0; worldSpace && g < range.count; ++g)
        GrModelSetWorldSpace(blob, range.first + g, true);
    uint32_t groupCount = 0;
    const uint32_t* transforms = nullptr;
    GrModelGeometryGroups(GrModelSubmodelGeometry(submodel), &groupCount, &transforms);
    ASSERTMSG(groupCount == range.count, "groupCount == boundsLookup[subIndex].count");
    if (groupCount != range.count)
        return;
    MemCopy(GrModelBlobPaletteIndexes(blob) + range.first, transforms, sizeof(uint32_t) * groupCount);
}

}  // namespace

// One allocation holds all the parts, and the transform count plays no role because the palette is
// allocated apart. For 1 submodel, 1 group and no instances the record pointer is at 0, the bounds
// lookup at 8, world space words at 12, palette indexes at 16, group boxes at 20, submodel bounds
// at 32, the world bound at 64 and the changed bits at 96; the end at 100 is rounded up to 112.
GrModelDataLayout GrModelGetDataLayout(const GrModelCounts& counts) {
    const uint32_t instances = counts.instanceCount;
    GrModelDataLayout layout = {};
    layout.instanceTransforms = 0;
    layout.instanceRecordPointer = GrModelAlign(sizeof(Transform) * instances, alignof(GrModelInstanceData*));
    size_t offset = layout.instanceRecordPointer + sizeof(GrModelInstanceData*);
    layout.instanceRecord = GrModelAlign(offset, alignof(GrModelInstanceData));
    if (instances)
        offset = layout.instanceRecord + sizeof(GrModelInstanceData);
    layout.visibilityBits = offset;
    // Rounded up to whole words, so 33 instances take two and 32 take one.
    if (instances)
        offset += size_t((instances + 31) / 32) * sizeof(uint32_t);
    layout.boundsLookup = GrModelAlign(offset, alignof(GrBoundsLookup));
    layout.worldSpaceWords = layout.boundsLookup + sizeof(GrBoundsLookup) * counts.submodelCount;
    layout.paletteIndexes = layout.worldSpaceWords + GrModelWords(counts.groupCount);
    layout.groupBounds = layout.paletteIndexes + sizeof(uint32_t) * counts.groupCount;
    layout.submodelWorldBounds =
        GrModelAlign(layout.groupBounds + sizeof(GrPackedBox) * counts.groupCount, alignof(GrVectorBox));
    layout.worldBound = layout.submodelWorldBounds + sizeof(GrVectorBox) * counts.submodelCount;
    layout.changedBits = layout.worldBound + sizeof(GrVectorBox);
    layout.size = GrModelAlign(layout.changedBits + GrModelWords(counts.submodelCount), alignof(GrVectorBox));
    return layout;
}

// Null both for a blob without data and for one without instances.
GrModelInstanceData* GrModelBlobInstances(const GrModelBlob& blob) {
    GrModelInstanceData** pointer = GrModelPart<GrModelInstanceData*>(blob, &GrModelDataLayout::instanceRecordPointer);
    return pointer ? *pointer : nullptr;
}

GrBoundsLookup* GrModelBlobBoundsLookup(const GrModelBlob& blob) {
    return GrModelPart<GrBoundsLookup>(blob, &GrModelDataLayout::boundsLookup);
}

uint32_t* GrModelBlobWorldSpaceWords(const GrModelBlob& blob) {
    return GrModelPart<uint32_t>(blob, &GrModelDataLayout::worldSpaceWords);
}

uint32_t* GrModelBlobPaletteIndexes(const GrModelBlob& blob) {
    return GrModelPart<uint32_t>(blob, &GrModelDataLayout::paletteIndexes);
}

GrPackedBox* GrModelBlobGroupBounds(const GrModelBlob& blob) {
    return GrModelPart<GrPackedBox>(blob, &GrModelDataLayout::groupBounds);
}

GrVectorBox* GrModelBlobSubmodelBounds(const GrModelBlob& blob) {
    return GrModelPart<GrVectorBox>(blob, &GrModelDataLayout::submodelWorldBounds);
}

GrVectorBox* GrModelBlobWorldBound(const GrModelBlob& blob) {
    return GrModelPart<GrVectorBox>(blob, &GrModelDataLayout::worldBound);
}

uint32_t* GrModelBlobChangedBits(const GrModelBlob& blob) {
    return GrModelPart<uint32_t>(blob, &GrModelDataLayout::changedBits);
}

// The palette can be longer than the geometry needs, as the model's minimum is applied here and
// not stored in the counts.
uint32_t GrModelBlobPaletteLength(const GrModelBlob& blob, const CIGrModel* model) {
    return std::max<uint32_t>(blob.counts.transformCount, model->m_minTransformCount);
}

CIGrGeometry* GrModelSubmodelGeometry(const GrSubmodel& submodel) {
    if (submodel.type == DDI_ID_DYNASET)
        return submodel.pointer.dynaset;
    return submodel.pointer.geoset.active;
}

// Transforms are shared between submodels, so their count is the largest of any geometry, while
// groups are added up. A geoset of one group and a dynamic set of three groups and three
// transforms give 3 transforms and 4 groups. The output is written only on success.
bool GrModelMeasure(uint32_t count, const CIGrGeometry* const* geometries, uint32_t instanceCount,
                    uint32_t minTransformCount, GrModelCounts* out) {
    uint32_t transformCount = 0;
    uint64_t groupCount = 0;
    for (uint32_t s = 0; s < count; ++s) {
        const uint32_t kind = geometries[s]->IdType();
        ASSERTMSG(kind == DDI_ID_DYNASET || kind == DDI_ID_GEOSET, "Unhandled geometry type!");
        if (kind != DDI_ID_DYNASET && kind != DDI_ID_GEOSET)
            return false;
        uint32_t groups = 0;
        const uint32_t* transforms = nullptr;
        GrModelGeometryGroups(geometries[s], &groups, &transforms);
        groupCount += groups;
        transformCount = std::max(transformCount, GrModelGeometryTransformCount(geometries[s]));
    }
    // The first count that does not fit ends the chain, so a refusal logs one line.
    if (!GrModelCountFits("transform", transformCount) || !GrModelCountFits("submodel", count) ||
        !GrModelCountFits("group", groupCount) || !GrModelCountFits("instance", instanceCount) ||
        !GrModelCountFits("minimum transform", minTransformCount))
        return false;
    *out = {uint16_t(transformCount), uint16_t(count), uint16_t(groupCount), uint16_t(instanceCount)};
    return true;
}

// Reads the geometry from the model's submodels, so these must be set before the call. Everything
// that can be refused is checked before the blob is touched; on false the model's data is as it
// was.
bool GrModelUpdateBlob(CIGrModel* model, uint32_t instanceCount) {
    TFArray<const CIGrGeometry*> geometries;
    for (const GrSubmodel& submodel : model->m_submodel)
        geometries.Add(GrModelSubmodelGeometry(submodel));
    GrModelCounts counts = {};
    if (!GrModelMeasure(geometries.Count(), geometries.Ptr(), instanceCount, model->m_minTransformCount, &counts))
        return false;
    GrModelChunk* chunk = GrModelGetChunk(model);
    GrModelBlob* blob = GrModelGetBlob(model);
    // A copy, since the blob's counts and pointers are overwritten below while the old ones are
    // still needed.
    const GrModelBlob old = *blob;
    // Jobs may be reading the arrays of a dirty model. In that case both arrays are replaced even
    // if no count changed, and the old ones wait in the deferred list.
    const bool deferred = GrModelBoundsJobsPending() && GrModelIsDirty(model);
    if (deferred) {
        GrModelDeferData(chunk, model->SlotIndex(), old.data, old.worldTransforms);
        // The deferred entry keeps only the data and the palette, so the user words would be lost
        // if they were not freed here.
        GrModelFreeUserWords(old);
    }
    if (deferred || !old.data || !(counts == old.counts))
        GrModelReplaceData(blob, old, counts, deferred);
    if (deferred || !old.worldTransforms || counts.transformCount != old.counts.transformCount)
        GrModelReplacePalette(blob, old, model, deferred);
    GrBoundsLookup* lookup = GrModelBlobBoundsLookup(*blob);
    // Running start of each submodel's groups: counts of 1 and 3 give the ranges {0, 1} and {1,
    // 3}.
    uint32_t first = 0;
    for (uint32_t s = 0; s < counts.submodelCount; ++s) {
        uint32_t groups = 0;
        const uint32_t* transforms = nullptr;
        GrModelGeometryGroups(geometries[s], &groups, &transforms);
        lookup[s] = {uint16_t(first), uint16_t(groups)};
        first += groups;
    }
    // Needed when the counts are equal and the old data is kept, as its bits would otherwise
    // survive the rebuild.
    MemZero(GrModelBlobWorldSpaceWords(*blob), GrModelWords(counts.groupCount));
    MemZero(GrModelBlobChangedBits(*blob), GrModelWords(counts.submodelCount));
    GrModelFillBlob(model);
    // The union needs the group boxes, so it follows the fill.
    if (GrModelInstanceData* record = GrModelBlobInstances(*blob))
        record->localBound = GrModelUnionPackedBoxes(counts.groupCount, GrModelBlobGroupBounds(*blob));
    GrModelMarkDirty(model);
    return true;
}

void GrModelFillBlob(CIGrModel* model) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    const GrBoundsLookup* lookup = GrModelBlobBoundsLookup(blob);
    for (uint32_t s = 0; s < blob.counts.submodelCount; ++s)
        GrModelFillSubmodel(blob, model->m_submodel[s], lookup[s]);
    // Each dynamic set gets its submodel index, by which the callback finds the group range to
    // write.
    for (uint32_t s = 0; s < blob.counts.submodelCount; ++s) {
        if (model->m_submodel[s].type == DDI_ID_DYNASET)
            GrDynasetSetBoundsCallback(model->m_submodel[s].pointer.dynaset, GrModelDynasetBoundsChanged, model, s);
    }
}

void GrModelBlobFree(const GrModelBlob& blob) {
    // Must precede the free of the data, which holds the record that points to the user words.
    GrModelFreeUserWords(blob);
    MemFree(blob.data);
    MemFree(blob.worldTransforms);
}
