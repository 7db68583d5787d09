#pragma once
// Model internals shared by creation, appearance, the bounds calculation
// and the queue: the chunk with its bitmaps and slot
// descriptors, the packed model data and the module's state.

#include "Engine/Gr/GrModel.h"

#include "Core/Basics/MathHalf.h"

#include <cstddef>
#include <cstdint>

struct GrModelCounts {
    uint16_t transformCount;
    uint16_t submodelCount;
    uint16_t groupCount;
    uint16_t instanceCount;
};

struct GrModelBlob {
    uint8_t* data;
    Transform* worldTransforms;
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

    CIGrModel* Model(uint32_t slot) { return reinterpret_cast<CIGrModel*>(models[slot]); }
};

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

void GrModelMarkDirty(CIGrModel* model);
void GrModelClearDirty(CIGrModel* model);

// The chunk list, in index order; chunks come and go with the flushes.
uint32_t GrModelGetChunkCount();
GrModelChunk* GrModelGetChunkAt(uint32_t index);

// The handle check of every model operation (kind DDI_ID_MODEL).
bool GrModelCheck(const CIGrModel* model);
