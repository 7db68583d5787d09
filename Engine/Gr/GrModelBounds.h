#pragma once
// World bounds of renderer models: the kernel turns one model's packed
// local group boxes and palette into the world boxes of its submodels and
// of the model, and marks the submodel boxes that changed; the chunk
// procedure runs it for every model of a chunk's snapshot bitmap. No state.

#include "Engine/Gr/GrModelInt.h"

#include "Services/JobManager/JobManager.h"

#include <cstddef>
#include <cstdint>

// What the kernel reads and writes of one model (S submodels, T palette
// matrices, G groups).
struct GrBoundsCalcData {
    uint32_t submodelCount;
    uint32_t transformCount;
    uint32_t groupCount;
    GrModelInstanceData* instances;  // or null
    const Transform* palette;
    const GrBoundsLookup* boundsLookup;
    const GrPackedBox* groupBounds;
    GrVectorBox* submodelBounds;
    GrVectorBox* worldBound;
    uint32_t* changedBits;
    uint32_t changedWords;
    const uint32_t* worldSpaceWords;
    const uint32_t* paletteIndexes;
};

// One input range of a bounds job.
struct GrBoundsCalcInput {
    const void* data;
    size_t bytes;
};

// The record of a bounds job: the chunk's first snapshot model and its
// palette, the snapshot bitmap with the descriptors, then the chunk.
struct GrBoundsCalcJobArgs {
    GrBoundsCalcInput modelData;
    GrBoundsCalcInput palette;
    GrBoundsCalcInput bitmaps;
    GrModelChunk* chunk;
};
static_assert(sizeof(GrBoundsCalcJobArgs) <= JM_JOB_DATA_BYTES, "the bounds job record fits a job");

// Computes one model. An empty group range gives the zero box; a group
// range past G is cut to G, a palette index at or past T leaves the box in
// local space (both asserted).
void GrBoundsCalc(const GrBoundsCalcData& data);
// The kernel's view of a descriptor's model data.
GrBoundsCalcData GrBoundsCalcBlobData(const GrModelBlob& blob);
// Fills a job record for the chunk (which must have a snapshot bit set).
void GrBoundsCalcJobFill(JmJob* job, GrModelChunk* chunk);
// Runs the kernel for every model of the record's chunk whose snapshot
// bit is set, in slot order; reads only the chunk.
void GrBoundsCalcProc(JmJob* job);
// The first set bit above after (-1 starts at bit 0) in count words, or -1.
int32_t GrBitsetFindNext(int32_t after, const uint32_t* words, uint32_t count);
