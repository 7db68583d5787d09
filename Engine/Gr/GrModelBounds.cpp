/*
 * Turns packed local group boxes into submodel and model boxes in world space. GrBoundsCalc walks
 * the submodels in index order: it joins each one's group boxes, passes the result through the
 * instance record if there is one, stores the box with its changed bit and grows the model box.
 * With dirty instances the union and world ranges carry over from submodel to submodel, so that
 * order shapes the result. A job filled by GrBoundsCalcJobFill keeps a pointer to the chunk, and
 * GrBoundsCalcProc reads the snapshot bitmap again while it runs, so both must stay in place until
 * it returns.
 */
#include "Engine/Gr/GrModelBounds.h"

#include "Engine/Gr/GrModelMath.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

#include <bit>
#include <new>

namespace {

// The group range of a submodel, cut to the group count.
GrBoundsLookup GrBoundsCalcRange(const GrBoundsCalcData& data, uint32_t submodel) {
    GrBoundsLookup range = data.boundsLookup[submodel];
    const uint32_t term = uint32_t(range.first) + range.count;
    ASSERTMSG(term <= data.groupCount, "groupTerm <= groupCount");
    // With 10 groups, first 8 and count 5 end at 13 and are cut to count 2. A first of 12 gives 0,
    // since 10 - 12 would wrap.
    if (term > data.groupCount)
        range.count = range.first < data.groupCount ? uint16_t(data.groupCount - range.first) : 0;
    return range;
}

GrVectorBox GrBoundsCalcGroupBox(const GrBoundsCalcData& data, uint32_t group) {
    const GrVectorBox local = GrPackedBoxExpand(data.groupBounds[group]);
    // One bit per group: group 37 is bit 5 of word 1. A set bit returns before the palette index
    // is read, so such a group may hold any index.
    if (data.worldSpaceWords[group / 32] & (1u << (group % 32)))
        return local;
    const uint32_t index = data.paletteIndexes[group];
    ASSERTMSG(index < data.transformCount, "worldMatrixIndex < transformCount");
    if (index >= data.transformCount)
        return local;
    return GrModelTransformBox(data.palette[index], local);
}

// With no groups the range stays empty, which callers must test before turning it into a box.
GrModelRange GrBoundsCalcSubmodelRange(const GrBoundsCalcData& data, uint32_t submodel) {
    const GrBoundsLookup range = GrBoundsCalcRange(data, submodel);
    GrModelRange box = GrModelRangeEmpty();
    for (uint32_t group = range.first; group < uint32_t(range.first) + range.count; ++group)
        GrModelRangeGrow(&box, GrBoundsCalcGroupBox(data, group));
    return box;
}

// A dirty record grows its world bound by every instance transform of the
// union so far; the submodel's range becomes the instances' world bound.
void GrBoundsCalcInstances(GrModelInstanceData* instances, GrModelRange* unionRange,
                           GrModelRange* worldRange, GrModelRange* submodelRange) {
    // A clean record skips the growth, so the range GrBoundsCalc loaded from it is written back
    // unchanged and handed to the submodel.
    if (instances->dirty) {
        GrModelRangeGrowRange(unionRange, *submodelRange);
        // An empty union would become the zero box and pull every instance's origin into the world
        // bound.
        if (!GrModelRangeIsEmpty(*unionRange)) {
            const GrVectorBox unionBox = GrModelRangeBox(*unionRange);
            for (uint32_t n = 0; n < instances->instanceCount; ++n)
                GrModelRangeGrow(worldRange, GrModelTransformBox(instances->transforms[n], unionBox));
        }
    }
    instances->worldMin = worldRange->min;
    instances->worldMax = worldRange->max;
    *submodelRange = *worldRange;
}

void GrBoundsCalcStore(const GrBoundsCalcData& data, uint32_t submodel, const GrVectorBox& box) {
    GrVectorBox* stored = &data.submodelBounds[submodel];
    // Compared before the overwrite below. Bits are only ever set here, so marks from earlier runs
    // last until the caller clears them. Submodel 40 is bit 8 of word 1.
    if (!GrModelBoxEqual(*stored, box)) {
        const uint32_t page = submodel / 32;
        ASSERTMSG(page < data.changedWords, "page < changedSize");
        if (page < data.changedWords)
            data.changedBits[page] |= 1u << (submodel % 32);
    }
    *stored = box;
}

}  // namespace

void GrBoundsCalc(const GrBoundsCalcData& data) {
    GrModelRange worldRange = GrModelRangeEmpty();
    if (data.instances && !data.instances->dirty)
        worldRange = {data.instances->worldMin, data.instances->worldMax};
    GrModelRange unionRange = GrModelRangeEmpty();
    GrModelRange modelRange = GrModelRangeEmpty();
    for (uint32_t submodel = 0; submodel < data.submodelCount; ++submodel) {
        GrModelRange range = GrBoundsCalcSubmodelRange(data, submodel);
        if (data.instances)
            GrBoundsCalcInstances(data.instances, &unionRange, &worldRange, &range);
        const GrVectorBox box = GrModelRangeBox(range);
        GrBoundsCalcStore(data, submodel, box);
        // An empty submodel stores the zero box, but growing the model by it would stretch the
        // model box to the origin.
        if (!GrModelRangeIsEmpty(range))
            GrModelRangeGrow(&modelRange, box);
    }
    *data.worldBound = GrModelRangeBox(modelRange);
}

GrBoundsCalcData GrBoundsCalcBlobData(const GrModelBlob& blob) {
    const GrModelCounts& counts = blob.counts;
    // Filled by position, so the order must follow the struct's fields; the neighbouring counts
    // share a type and a swap would still compile.
    return {counts.submodelCount,
            counts.transformCount,
            counts.groupCount,
            counts.instanceCount ? GrModelBlobInstances(blob) : nullptr,
            blob.worldTransforms,
            GrModelBlobBoundsLookup(blob),
            GrModelBlobGroupBounds(blob),
            GrModelBlobSubmodelBounds(blob),
            GrModelBlobWorldBound(blob),
            GrModelBlobChangedBits(blob),
            uint32_t(counts.submodelCount / 32 + 1),
            GrModelBlobWorldSpaceWords(blob),
            GrModelBlobPaletteIndexes(blob)};
}

void GrBoundsCalcJobFill(JmJob* job, GrModelChunk* chunk) {
    const int32_t first = GrBitsetFindNext(-1, chunk->snapshot, GR_MODEL_CHUNK_WORDS);
    ASSERT(first >= 0);
    const GrModelBlob& blob = chunk->blobs[first < 0 ? 0 : first];
    JobManagerJobSetProc(job, GrBoundsCalcProc);
    // Built in place in the job's raw bytes. The first two ranges cover only the first snapshot
    // model, while the chunk pointer leads the procedure to all of them.
    new (job->data) GrBoundsCalcJobArgs{
        {blob.data, GrModelGetDataLayout(blob.counts).size},
        {blob.worldTransforms, size_t(blob.counts.transformCount) * sizeof(Transform)},
        {chunk->snapshot, offsetof(GrModelChunk, models)},
        chunk};
}

void GrBoundsCalcProc(JmJob* job) {
    CTelemetryZone zone("GrBoundsCalcProc");
    const GrModelChunk* chunk = std::launder(reinterpret_cast<const GrBoundsCalcJobArgs*>(job->data))->chunk;
    for (int32_t slot = GrBitsetFindNext(-1, chunk->snapshot, GR_MODEL_CHUNK_WORDS); slot >= 0;
         slot = GrBitsetFindNext(slot, chunk->snapshot, GR_MODEL_CHUNK_WORDS))
        GrBoundsCalc(GrBoundsCalcBlobData(chunk->blobs[slot]));
}

int32_t GrBitsetFindNext(int32_t after, const uint32_t* words, uint32_t count) {
    const uint32_t start = uint32_t(after + 1);
    uint32_t word = start / 32;
    // Covers a count of 0 and an after on the last bit, before any word is read.
    if (word >= count)
        return -1;
    // Clears the bits up to after, in the first word only. After 3 the mask is 0xFFFFFFF0, which
    // leaves bit 4 of 0x18.
    uint32_t bits = words[word] & (~0u << (start % 32));
    while (!bits) {
        if (++word >= count)
            return -1;
        bits = words[word];
    }
    return int32_t(word * 32 + uint32_t(std::countr_zero(bits)));
}
