// Model chunks: slots, dirty bits, the pending frees and the deferral of
// frees while a device (and with it the bounds jobs) exists.
#include "Engine/Gr/GrModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

#include <bit>

namespace {

// The arrays a rebuilt model gave up, kept alive because bounds jobs may still read them. The
// entry holds a plain chunk pointer, so it has to be flushed before that chunk is released.
struct GrModelDeferred {
    GrModelChunk* chunk;
    uint32_t slot;
    uint8_t* data;
    Transform* palette;
};

struct GrModelState {
    TFArray<GrModelChunk*> chunks;
    TFArray<uint32_t> chunksWithFreeSlot;  // one bit per chunk index
    // Addresses of destroyed models. Chunk and slot are worked out again from the address when the
    // entry is flushed, since chunk indexes can change in between.
    TFArray<void*> pendingFrees;
    TFArray<GrModelDeferred> deferred;
    // Equals the number of dirty bits set over all chunks, which holds as long as the bits change
    // through GrModelSetDirtyBit.
    uint32_t dirtyCount = 0;
    bool deferFrees = false;
    JmGroup* boundsJobGroup = nullptr;
    TFArray<JmJob*> boundsJobs;
};

GrModelState& GrModelGetState() {
    static GrModelState s_state;
    return s_state;
}

// The lowest set bit of count words, or -1.
uint32_t GrModelLowestBit(const uint32_t* words, uint32_t count) {
    for (uint32_t w = 0; w < count; ++w) {
        // The words {0, 0x10} give 1 * 32 + 4 = 36.
        if (words[w])
            return w * 32 + uint32_t(std::countr_zero(words[w]));
    }
    return uint32_t(-1);
}

// The marks grow on demand. With one word present, index 40 grows the array to two and zeroes the
// new word before bit 8 of it is written; otherwise chunks 32 to 39 could read as having a free
// slot.
void GrModelMarkChunkFree(uint32_t index, bool hasFreeSlot) {
    TFArray<uint32_t>& marks = GrModelGetState().chunksWithFreeSlot;
    if (index / 32 >= marks.Count()) {
        const uint32_t old = marks.Count();
        marks.SetCount(index / 32 + 1);
        MemZero(marks.Ptr() + old, (marks.Count() - old) * sizeof(uint32_t));
    }
    if (hasFreeSlot)
        GrModelBitSet(marks.Ptr(), index);
    else
        GrModelBitClear(marks.Ptr(), index);
}

GrModelChunk* GrModelChunkCreate() {
    auto* chunk = static_cast<GrModelChunk*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(GrModelChunk),
                                                      alignof(GrModelChunk), true, __FILE__, __LINE__,
                                                      GR_MODEL_MEM_CATEGORY, 0));
    // A set bit means a free slot, so a new chunk starts with them all set.
    MemSet(chunk->free, 0xFF, sizeof(chunk->free));
    return chunk;
}

bool GrModelChunkAllFree(const GrModelChunk& chunk) {
    for (uint32_t word : chunk.free) {
        if (word != 0xFFFFFFFF)
            return false;
    }
    return true;
}

void GrModelSetDirtyBit(GrModelChunk* chunk, uint32_t slot, bool dirty) {
    // Marking twice, or clearing a clean slot, ends here, so the count moves once for each real
    // change.
    if (GrModelBitTest(chunk->dirty, slot) == dirty)
        return;
    GrModelState& state = GrModelGetState();
    if (dirty) {
        GrModelBitSet(chunk->dirty, slot);
        ++state.dirtyCount;
    } else {
        GrModelBitClear(chunk->dirty, slot);
        --state.dirtyCount;
    }
}

// The last chunk takes the freed chunk's index and its free-slot mark.
void GrModelChunkRelease(uint32_t index) {
    // Only the pointer moves, so the models in the last chunk keep their addresses while their
    // chunk index changes. Releasing 1 of chunks 0 to 3 puts chunk 3 at index 1. No chunk index
    // may be kept across this call.
    GrModelState& state = GrModelGetState();
    MemFree(state.chunks[index]);
    const uint32_t last = state.chunks.Count() - 1;
    // Read before the mark of the last index is cleared below.
    const bool lastMarked = GrModelChunkHasFreeMark(last);
    state.chunks[index] = state.chunks[last];
    state.chunks.SetCount(last);
    GrModelMarkChunkFree(last, false);
    // When the last chunk itself is released its mark has to stay clear, or GrModelGetFreeSlot
    // would pick an index past the end.
    if (index != last)
        GrModelMarkChunkFree(index, lastMarked);
}

void GrModelFlushDeferred() {
    GrModelState& state = GrModelGetState();
    for (const GrModelDeferred& entry : state.deferred) {
        // A slot number outside the chunk stands for an entry without a snapshot bit; its memory
        // is freed all the same.
        if (entry.slot < GR_MODEL_CHUNK_COUNT)
            GrModelBitClear(entry.chunk->snapshot, entry.slot);
        MemFree(entry.data);
        MemFree(entry.palette);
    }
    state.deferred.SetCount(0);
}

// The slot of a destroyed model's memory in its chunk (no member of the
// model may be called any more).
uint32_t GrModelSlotOfMemory(const void* model, const GrModelChunk& chunk) {
    const auto offset = size_t(static_cast<const uint8_t*>(model) - chunk.models[0]);
    return uint32_t(offset / sizeof(CIGrModel));
}

void GrModelFreeSlot(void* model) {
    const uint32_t index = IGrModelGetChunkIndex(model);
    if (index == uint32_t(-1))
        return;
    GrModelChunk* chunk = GrModelGetState().chunks[index];
    const uint32_t slot = GrModelSlotOfMemory(model, *chunk);
    GrModelBlobFree(chunk->blobs[slot]);
    // Emptied so that the next model in this slot does not find the freed pointers.
    chunk->blobs[slot] = {};
    GrModelBitSet(chunk->free, slot);
    GrModelBitClear(chunk->remarked, slot);
    // Goes through the helper so that a model destroyed while dirty also leaves the dirty count.
    GrModelSetDirtyBit(chunk, slot, false);
    // The release frees the chunk, so nothing below may touch it.
    if (GrModelChunkAllFree(*chunk))
        GrModelChunkRelease(index);
    else
        GrModelMarkChunkFree(index, true);
}

}  // namespace

GrModelChunk* GrModelGetFreeSlot(uint32_t* slot) {
    CTelemetryZone zone("GrModelGetFreeSlot");
    GrModelState& state = GrModelGetState();
    // Taking the lowest marked chunk and then its lowest free slot fills early chunks first, which
    // lets later ones run empty and be released.
    uint32_t chunkIndex = GrModelLowestBit(state.chunksWithFreeSlot.Ptr(), state.chunksWithFreeSlot.Count());
    if (chunkIndex == uint32_t(-1)) {
        chunkIndex = state.chunks.Add(GrModelChunkCreate());
        GrModelMarkChunkFree(chunkIndex, true);
    }
    GrModelChunk* chunk = state.chunks[chunkIndex];
    *slot = GrModelLowestBit(chunk->free, GR_MODEL_CHUNK_WORDS);
    ASSERTMSG(*slot != uint32_t(-1), "grModelIndex != (unsigned) -1");
    if (*slot == uint32_t(-1))
        return nullptr;
    // The slot is taken from here on. If it was the last free one, the chunk loses its mark, so a
    // marked chunk has at least one free slot.
    GrModelBitClear(chunk->free, *slot);
    if (GrModelLowestBit(chunk->free, GR_MODEL_CHUNK_WORDS) == uint32_t(-1))
        GrModelMarkChunkFree(chunkIndex, false);
    return chunk;
}

GrModelChunk* GrModelGetChunk(const CIGrModel* model) {
    const uint32_t slot = model->SlotIndex();
    ASSERTMSG(slot < GR_MODEL_CHUNK_COUNT, "index < GR_MODEL_CHUNK_COUNT");
    // Steps back from the model to slot 0 and from there to the start of the chunk, without a
    // search. This works only for a model that lies in a chunk and whose SlotIndex matches its
    // place.
    const auto* first = reinterpret_cast<const uint8_t*>(model) - size_t(slot) * sizeof(CIGrModel);
    return reinterpret_cast<GrModelChunk*>(const_cast<uint8_t*>(first) - offsetof(GrModelChunk, models));
}

GrModelBlob* GrModelGetBlob(const CIGrModel* model) {
    return &GrModelGetChunk(model)->blobs[model->SlotIndex()];
}

bool GrModelIsDirty(const CIGrModel* model) {
    return GrModelBitTest(GrModelGetChunk(model)->dirty, model->SlotIndex());
}

void GrModelMarkDirty(CIGrModel* model) {
    GrModelChunk* chunk = GrModelGetChunk(model);
    const uint32_t slot = model->SlotIndex();
    // Tested before the dirty bit is set below: a clean model that is marked now is not a second
    // marking. A model already dirty and in the snapshot is recorded as marked again, which the
    // dirty bit alone could not show.
    if (GrModelBitTest(chunk->dirty, slot) && GrModelBitTest(chunk->snapshot, slot))
        GrModelBitSet(chunk->remarked, slot);
    GrModelSetDirtyBit(chunk, slot, true);
}

void GrModelClearDirty(CIGrModel* model) {
    GrModelSetDirtyBit(GrModelGetChunk(model), model->SlotIndex(), false);
}

uint32_t GrModelGetDirtyCount() {
    return GrModelGetState().dirtyCount;
}

void GrModelClearPendingFreeSlots(const GrModelChunk* chunk, uint32_t* words) {
    GrModelState& state = GrModelGetState();
    for (void* model : state.pendingFrees) {
        const uint32_t index = IGrModelGetChunkIndex(model);
        // The range test also drops the -1 returned for an address in no chunk.
        if (index < state.chunks.Count() && state.chunks[index] == chunk)
            GrModelBitClear(words, GrModelSlotOfMemory(model, *chunk));
    }
}

void GrModelQueueFree(void* model) {
    GrModelGetState().pendingFrees.Add(model);
    // With no deferral the queue is emptied at once, so it holds just this model.
    if (!GrModelGetState().deferFrees)
        GrModelFlushFrees();
}

void GrModelDeferData(GrModelChunk* chunk, uint32_t slot, uint8_t* data, Transform* palette) {
    GrModelGetState().deferred.Add({chunk, slot, data, palette});
}

bool GrModelBoundsJobsPending() {
    return GrModelGetState().boundsJobs.Count() != 0;
}

TFArray<JmJob*>* GrModelGetBoundsJobList() {
    return &GrModelGetState().boundsJobs;
}

JmGroup* GrModelGetBoundsJobGroup() {
    GrModelState& state = GrModelGetState();
    // Created on first use and only between start and stop; outside that span the result is null.
    if (!state.boundsJobGroup && state.deferFrees)
        state.boundsJobGroup = JobManagerGroupCreate();
    return state.boundsJobGroup;
}

void GrModelFlushFrees() {
    // Comes before the slots are freed: freeing the last used slot releases its chunk, and the
    // deferred entries still write to their chunks.
    GrModelFlushDeferred();
    TFArray<void*>& pending = GrModelGetState().pendingFrees;
    for (void* model : pending)
        GrModelFreeSlot(model);
    pending.SetCount(0);
}

void GrModelBoundsJobsStart() {
    GrModelGetState().deferFrees = true;
}

void GrModelBoundsJobsStop() {
    GrModelState& state = GrModelGetState();
    ASSERTMSG(state.boundsJobs.Count() == 0, "s_grBoundsJobList.Count() == 0");
    if (state.boundsJobGroup) {
        // Jobs still listed may read model data: they finish first.
        JobManagerGroupSync(state.boundsJobGroup);
        JobManagerGroupDestroy(state.boundsJobGroup);
        state.boundsJobGroup = nullptr;
    }
    // Runs after the group is synced, because it frees the very arrays the jobs read.
    GrModelFlushFrees();
    state.deferFrees = false;
}

uint32_t GrModelGetChunkCount() {
    return GrModelGetState().chunks.Count();
}

GrModelChunk* GrModelGetChunkAt(uint32_t index) {
    return GrModelGetState().chunks[index];
}

uint32_t IGrModelGetChunkIndex(const void* address) {
    const TFArray<GrModelChunk*>& chunks = GrModelGetState().chunks;
    const auto* byte = static_cast<const uint8_t*>(address);
    // Linear in the number of chunks. Any address inside the models array matches, not just the
    // start of a slot.
    for (uint32_t i = 0; i < chunks.Count(); ++i) {
        const uint8_t* first = chunks[i]->models[0];
        if (byte >= first && byte < first + sizeof(chunks[i]->models))
            return i;
    }
    ASSERT_ALWAYS("IGrModelGetChunkIndex - invalid chunk address.");
    return uint32_t(-1);
}

bool GrModelChunkHasFreeMark(uint32_t index) {
    const TFArray<uint32_t>& marks = GrModelGetState().chunksWithFreeSlot;
    return index / 32 < marks.Count() && GrModelBitTest(marks.Ptr(), index);
}
