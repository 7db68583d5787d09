#pragma once
// Model internals shared by creation, appearance, the bounds calculation
// and the queue: the chunk with its bitmaps and slot
// descriptors, the packed model data and the module's state.

#include "Engine/Gr/GrModel.h"

#include "Core/Basics/MathHalf.h"

#include <cstddef>
#include <cstdint>

struct JmGroup;
struct JmJob;

struct GrModelCounts {
    uint16_t transformCount;
    uint16_t submodelCount;
    uint16_t groupCount;
    uint16_t instanceCount;

    bool operator==(const GrModelCounts&) const = default;
};

struct GrModelBlob {
    uint8_t* data;
    Transform* worldTransforms;  // max(transformCount, minimum) entries
    GrModelCounts counts;
};

// The instance record of model data; its float bound first.
struct GrModelInstanceData {
    Vec3 worldMin;
    Vec3 worldMax;
    GrPackedBox localBound;
    uint32_t visibleCount;
    uint32_t* visibilityBits;
    uint32_t instanceCount;
    Transform* transforms;
    uint32_t* userWords;  // separate allocation or null
    uint32_t dirty;
};

struct GrBoundsLookup {
    uint16_t first;
    uint16_t count;
};

enum : uint32_t { GR_MODEL_CHUNK_WORDS = GR_MODEL_CHUNK_COUNT / 32 };

struct GrModelChunk {
    uint32_t snapshot[GR_MODEL_CHUNK_WORDS];
    GrModelBlob blobs[GR_MODEL_CHUNK_COUNT];
    alignas(CIGrModel) uint8_t models[GR_MODEL_CHUNK_COUNT][sizeof(CIGrModel)];
    uint32_t dirty[GR_MODEL_CHUNK_WORDS];
    uint32_t free[GR_MODEL_CHUNK_WORDS];
    // Models of the snapshot marked dirty again after the start of an
    // update; the sync computes them once more.
    uint32_t remarked[GR_MODEL_CHUNK_WORDS];

    CIGrModel* Model(uint32_t slot) { return reinterpret_cast<CIGrModel*>(models[slot]); }
};

inline bool GrModelBitTest(const uint32_t* words, uint32_t bit) {
    return (words[bit / 32] >> (bit % 32)) & 1;
}

inline void GrModelBitSet(uint32_t* words, uint32_t bit) {
    words[bit / 32] |= 1u << (bit % 32);
}

inline void GrModelBitClear(uint32_t* words, uint32_t bit) {
    words[bit / 32] &= ~(1u << (bit % 32));
}

// Offsets of the parts of one model's data, for counts (T, S, G, I).
struct GrModelDataLayout {
    size_t instanceTransforms;  // I Transform
    size_t instanceRecordPointer;
    size_t instanceRecord;  // when I > 0
    size_t visibilityBits;  // (I + 31) / 32 words, when I > 0
    size_t boundsLookup;    // S GrBoundsLookup
    size_t worldSpaceWords;  // G / 32 + 1 words
    size_t paletteIndexes;   // G u32
    size_t groupBounds;      // G GrPackedBox
    size_t submodelWorldBounds;  // S GrVectorBox, 16-byte aligned
    size_t worldBound;           // one GrVectorBox
    size_t changedBits;          // S / 32 + 1 words
    size_t size;
};

GrModelDataLayout GrModelGetDataLayout(const GrModelCounts& counts);

// A model's chunk and descriptor, from its address and slot word.
GrModelChunk* GrModelGetChunk(const CIGrModel* model);
GrModelBlob* GrModelGetBlob(const CIGrModel* model);

// Views of a descriptor's data (null parts for zero counts).
GrModelInstanceData* GrModelBlobInstances(const GrModelBlob& blob);
GrBoundsLookup* GrModelBlobBoundsLookup(const GrModelBlob& blob);
uint32_t* GrModelBlobWorldSpaceWords(const GrModelBlob& blob);
uint32_t* GrModelBlobPaletteIndexes(const GrModelBlob& blob);
GrPackedBox* GrModelBlobGroupBounds(const GrModelBlob& blob);
GrVectorBox* GrModelBlobSubmodelBounds(const GrModelBlob& blob);
GrVectorBox* GrModelBlobWorldBound(const GrModelBlob& blob);
uint32_t* GrModelBlobChangedBits(const GrModelBlob& blob);
// The palette length: max(transformCount, the model's minimum).
uint32_t GrModelBlobPaletteLength(const GrModelBlob& blob, const CIGrModel* model);

// What the submodel draws: the set, or the geoset's active one.
CIGrGeometry* GrModelSubmodelGeometry(const GrSubmodel& submodel);
// The counts of a model drawing count geometries (each a geoset or a
// dynamic set) with instanceCount instances. False, with an error line,
// when one of them or the minimum palette length would reach
// GR_MODEL_MAX_COUNT; false (asserted) for a geometry of another kind.
bool GrModelMeasure(uint32_t count, const CIGrGeometry* const* geometries, uint32_t instanceCount,
                    uint32_t minTransformCount, GrModelCounts* out);
// Rebuilds the model data for the model's geometry and instanceCount
// instances. False, with an error line and nothing changed, when a count
// would reach GR_MODEL_MAX_COUNT.
bool GrModelUpdateBlob(CIGrModel* model, uint32_t instanceCount);
// Group bounds, world-space bits and palette indexes from the geometry;
// registers the bound callback with each dynamic set.
void GrModelFillBlob(CIGrModel* model);
// Frees the data (with its instance user words) and the palette.
void GrModelBlobFree(const GrModelBlob& blob);

bool GrModelIsDirty(const CIGrModel* model);
void GrModelMarkDirty(CIGrModel* model);
void GrModelClearDirty(CIGrModel* model);

// Takes the lowest free slot, adding a chunk when none is free.
GrModelChunk* GrModelGetFreeSlot(uint32_t* slot);
// A destroyed model's memory; its slot and data are freed by the next
// flush, at once while frees are not deferred.
void GrModelQueueFree(void* model);
// Clears in words (a bit a slot of chunk) the slots of models destroyed
// while frees are deferred: their memory is no model any more.
void GrModelClearPendingFreeSlots(const GrModelChunk* chunk, uint32_t* words);
// Old data and palette of a slot that a bounds job may still read; freed
// by the next flush.
void GrModelDeferData(GrModelChunk* chunk, uint32_t slot, uint8_t* data, Transform* palette);
// Whether replaced data must wait for the bounds jobs.
bool GrModelBoundsJobsPending();
// Outstanding bounds jobs, added and emptied by the bounds calculation.
TFArray<JmJob*>* GrModelGetBoundsJobList();
// Made on first use while a device exists (the job manager must be
// running); null without a device.
JmGroup* GrModelGetBoundsJobGroup();

// The chunk list, in index order; chunks come and go with the flushes.
uint32_t GrModelGetChunkCount();
GrModelChunk* GrModelGetChunkAt(uint32_t index);
// The index of the listed chunk holding address; -1 (asserted) for none.
uint32_t IGrModelGetChunkIndex(const void* address);
// Whether the chunk of that index is marked as having a free slot.
bool GrModelChunkHasFreeMark(uint32_t index);

// The handle check of every model operation (kind DDI_ID_MODEL).
bool GrModelCheck(const CIGrModel* model);
// Invalid matrices given to GrModelSetTransform in this process.
uint32_t GrModelGetBadTransformCount();

// The occlusion object and the mirror object, when present.
template <class F>
void GrModelEachOcclusion(GrSubmodel& submodel, F&& visit) {
    if (submodel.occlusion)
        visit(submodel.occlusion);
    if (submodel.mirrorOcclusion)
        visit(submodel.mirrorOcclusion);
}

// The material's draw data into the record and its render data, and the
// occluder and never-culled properties of its occlusion objects.
void GrModelApplyDrawInfo(GrSubmodel& submodel, CIGrMaterial* material);
