/*
 * Finds room for vertex and index data in shared Direct3D buffers and keeps the records of who
 * holds which part. DxBufferAllocate tries the existing buffers, then, for static data, the place
 * of an idle allocation, then a new buffer. The owner writes between DxBufferLock and
 * DxBufferUnlock and binds with DxBufferSetStream or DxBufferSetIndices. The allocator in the
 * context holds the frame number that ages are measured against, the byte totals and the last
 * bindings. DxBufferEndFrame must run once a frame: it frees dynamic records and ages static ones,
 * which may lose their buffer while the record lives on.
 */
#include "Engine/Gr/Dx9/DxBuffer.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrPerf.h"
#include "Services/PerfProfile/PerfProfile.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

enum : unsigned { DX_BUFFER_MEM_CATEGORY = 69 };  // "DirectX Geo Buffers"

enum : uint32_t {
    DX_BUFFER_TRIM_TOTAL = 0x4000000,  // pools above this ...
    DX_BUFFER_TRIM_USED = 0x2AAAAAA,   // ... and used below two thirds of it give one back
    // Dynamic requests start at the 262144-byte pool, so even a small one shares a large buffer.
    // Static requests can reach pools 7 and 8 too, so the lists of those pools may mix both kinds.
    DX_BUFFER_DYNAMIC_FIRST_POOL = 7,
};

// Static buffers made at once when asked for: {pool, count} of indices,
// then of vertices.
struct DxBufferPrealloc {
    uint32_t pool;
    uint32_t count;
};
// If every creation succeeds this makes 3840 KB of index buffers, and the vertex table below 27456
// KB. Together that is 31296 KB, under the 65536 KB of DX_BUFFER_TRIM_TOTAL, so preallocation
// alone does not start the trimming at frame end.
constexpr DxBufferPrealloc s_dxBufferPreallocIndices[] = {{0, 256}, {1, 256}, {2, 256}, {3, 16}};
constexpr DxBufferPrealloc s_dxBufferPreallocVertices[] = {{0, 32},  {1, 64},  {2, 64}, {3, 128},
                                                           {4, 256}, {5, 128}, {6, 64}};

IDirect3DResource9* DxBufferResource(const DxBuffer* buffer) {
    if (buffer->vertex)
        return buffer->vertex;
    return buffer->index;
}

// The video memory of each Direct3D buffer is counted in "Default DX".
void DxBufferTrackResource(IDirect3DResource9* resource, uint32_t bytes) {
    MemTrack(resource, MEM_ARENA_DEFAULT_DX, bytes, __FILE__, __LINE__, DX_BUFFER_MEM_CATEGORY);
}

void DxBufferReleaseResource(IDirect3DResource9* resource) {
    // Untracking comes first because the pointer may be dead after Release. Use this only for
    // resources that went through DxBufferTrackResource.
    MemUntrack(resource);
    resource->Release();
}

// DxBufferDropRecord overwrites the guard, so a record that was already freed fails here. Callers
// then return without acting, also in builds where the assert does nothing. A record's storage is
// reused, so owners must still forget the pointer once it is freed.
bool DxBufferIsLive(const DxBufferAlloc* alloc) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    return alloc->guardValue == BUFFER_GUARD_VALUE;
}

// Mask of consecutive slots: 3 slots from slot 4 give 0x7 << 4 = 0x70. All 32 slots are a case of
// their own because shifting a 32-bit value by 32 is undefined.
uint32_t DxBufferSlotRun(uint32_t slots, uint32_t first) {
    const uint32_t run = slots >= DX_BUFFER_SLOTS ? 0xFFFFFFFFu : (1u << slots) - 1u;
    return run << first;
}

// Bytes that move an offset up to the next multiple of stride.
uint32_t DxBufferPad(uint32_t offset, uint32_t stride) {
    // Stride must not be zero. Offset 64 with stride 24 leaves a rest of 16, so the pad is 8 and
    // the data starts at 72, which is element 3.
    const uint32_t rest = offset % stride;
    return rest ? stride - rest : 0;
}

// Rounds up: 120 bytes in 64-byte slots take (120 + 63) / 64 = 2 slots.
uint32_t DxBufferSlotsFor(uint32_t bytes, uint32_t slotSize) {
    return (bytes + slotSize - 1) / slotSize;
}

// The allocation takes slots first .. first + slots - 1 of the buffer.
void DxBufferAttach(DxBuffer* buffer, DxBufferAlloc* alloc, uint32_t first, uint32_t slots,
                    uint32_t pad) {
    const uint32_t slotSize = buffer->size / DX_BUFFER_SLOTS;
    alloc->bitMask = DxBufferSlotRun(slots, first);
    // The run must be free. An overlap would let two owners write the same bytes, and the first
    // detach would clear bits the other still needs.
    ASSERT(!(buffer->bitMask & alloc->bitMask));
    // The pad lies inside the first slot run, so offset is where the data begins while reserved
    // covers the pad as well.
    alloc->offset = first * slotSize + pad;
    alloc->reserved = slots * slotSize;
    alloc->buffer = buffer;
    buffer->allocs.InsertTail(alloc);
    buffer->bitMask |= alloc->bitMask;
    buffer->usedBytes += alloc->reserved;
}

// The allocation gives its slots back and keeps no buffer.
void DxBufferDetach(DxBufferAlloc* alloc) {
    DxBuffer* buffer = alloc->buffer;
    if (!buffer)
        return;
    // Undoes exactly what DxBufferAttach added, so bitMask and reserved must not change in
    // between, except that DxBufferFitNew adjusts reserved and usedBytes together.
    buffer->bitMask &= ~alloc->bitMask;
    buffer->usedBytes -= alloc->reserved;
    alloc->bufferLink.Unlink();
    alloc->buffer = nullptr;
}

// The lowest free run of slots in the buffer that holds bytes after its
// pad; false when there is none.
bool DxBufferFindRun(const DxBuffer* buffer, uint32_t slots, uint32_t bytes, uint32_t stride,
                     uint32_t* first, uint32_t* pad) {
    const uint32_t slotSize = buffer->size / DX_BUFFER_SLOTS;
    for (uint32_t start = 0; start + slots <= DX_BUFFER_SLOTS; ++start) {
        if (buffer->bitMask & DxBufferSlotRun(slots, start))
            continue;
        const uint32_t startPad = DxBufferPad(start * slotSize, stride);
        // The pad depends on the start, so a free run can still be too short. With 120 bytes,
        // stride 24 and two 64-byte slots, start 1 has pad 8 and just fits (128), start 2 has pad
        // 16 and does not (136), and start 3 needs no pad.
        if (slots * slotSize >= bytes + startPad) {
            *first = start;
            *pad = startPad;
            return true;
        }
    }
    return false;
}

// Removes a buffer even while allocations are in it. Their records stay alive without a buffer,
// and their owners have to upload again.
void DxBufferDestroy(DxBufferAllocator* allocator, DxBuffer* buffer) {
    PpProfileEvent(PP_EVENT_DX_BUFFER_FREE, buffer->size);
    DxBufferReleaseResource(DxBufferResource(buffer));
    allocator->totalBytes -= buffer->size;
    // Detaching writes to the buffer's mask and totals, so it has to happen before the delete.
    while (DxBufferAlloc* alloc = buffer->allocs.Head())
        DxBufferDetach(alloc);
    // The links leave their lists when the buffer is destroyed; the loop in DxBufferDestroyAll
    // ends only because of that.
    delete buffer;
}

// Makes the Direct3D buffer: two attempts in video memory (evicting managed
// resources in between), then one in system memory.
HRESULT DxBufferCreateResource(DxContext* context, DxBuffer* buffer, bool vertex) {
    // Static buffers are created dynamic as well, because Direct3D 9 accepts the no-overwrite and
    // discard locks of DxBufferLock only on buffers with D3DUSAGE_DYNAMIC.
    uint32_t usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    if (context->softwareVertexProcessing)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    IDirect3DDevice9* device = context->device;
    HRESULT result = E_FAIL;
    for (uint32_t attempt = 0; attempt < 3; ++attempt) {
        const D3DPOOL pool = attempt < 2 ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
        result = vertex ? device->CreateVertexBuffer(buffer->size, usage, 0, pool,
                                                     &buffer->vertex, nullptr)
                        : device->CreateIndexBuffer(buffer->size, usage, D3DFMT_INDEX16, pool,
                                                    &buffer->index, nullptr);
        // An internal driver error is not retried: neither eviction nor another memory pool would
        // help, and the caller flags it in the context.
        if (SUCCEEDED(result) || result == D3DERR_DRIVERINTERNALERROR)
            return result;
        if (attempt == 0) {
            LogMsg(LOG_SEVERITY_PERF, "Unable to allocate Dx9 buffer, evicting managed resources.");
            device->EvictManagedResources();
        } else if (attempt == 1) {
            LogMsg(LOG_SEVERITY_PERF, "Placing buffer in system memory.");
        }
    }
    return result;
}

void DxBufferReportFailure(DxContext* context, HRESULT result, const DxBuffer& buffer) {
    if (result == D3DERR_DRIVERINTERNALERROR)
        context->driverError = true;
    // Only E_OUTOFMEMORY is fatal. Other failures, such as a shortage of video memory, come back
    // to the caller as a null buffer.
    if (result != E_OUTOFMEMORY)
        return;
    char message[96];
    StrPrintf(message, sizeof(message), "DxBuffer (type:%s) (pool:%u) (size:%u)",
              buffer.dynamic ? "dynamic" : "static", buffer.pool, buffer.size);
    ErrorFatal(ERROR_KIND_OUT_OF_MEMORY, message, __FILE__, __LINE__, "");
}

// The smallest pool that holds bytes, from the first pool of the request's
// kind; BUFFER_POOL_UNPACKED when none does.
uint32_t DxBufferPoolFor(uint32_t bytes, bool dynamic) {
    // A static request of 5000 bytes gets pool 2 (8192). Above 524288 bytes no pool fits, whatever
    // the kind.
    for (uint32_t pool = dynamic ? uint32_t(DX_BUFFER_DYNAMIC_FIRST_POOL) : 0u; pool < DX_BUFFER_POOLS;
         ++pool) {
        if (s_bufferSize[pool] >= bytes)
            return pool;
    }
    return BUFFER_POOL_UNPACKED;
}

// First fit in the existing buffers of the pool and of the next one.
bool DxBufferFitExisting(DxBufferAllocator* allocator, DxBufferAlloc* alloc, bool vertex,
                         uint32_t pool) {
    // Looking one size up fills larger buffers before a new one is made. The largest pool has no
    // next one, hence the limit.
    const uint32_t lastPool = std::min<uint32_t>(pool + 1, DX_BUFFER_POOLS - 1);
    for (uint32_t j = pool; j <= lastPool; ++j) {
        // Counted without a pad, because the pad is known only for a given start; DxBufferFindRun
        // rejects the starts where it does not fit.
        const uint32_t slots = DxBufferSlotsFor(alloc->bytes, s_bufferSize[j] / DX_BUFFER_SLOTS);
        ASSERT(slots <= DX_BUFFER_SLOTS);
        const TList<DxBuffer>& list = allocator->pools[vertex][j];
        for (DxBuffer* buffer = list.Head(); buffer; buffer = list.Next(buffer)) {
            // Counting free slots is a cheap first test. Enough free slots may still be scattered,
            // so the search for a run decides.
            if (buffer->dynamic != alloc->dynamic ||
                DX_BUFFER_SLOTS - MathBitCount(buffer->bitMask) < slots)
                continue;
            uint32_t first, pad;
            if (DxBufferFindRun(buffer, slots, alloc->bytes, alloc->stride, &first, &pad)) {
                DxBufferAttach(buffer, alloc, first, slots, pad);
                return true;
            }
        }
    }
    return false;
}

// The static allocation of the same kind, idle for long, whose place fits
// the request most closely; null when none is close enough.
DxBufferAlloc* DxBufferFindVictim(DxBufferAllocator* allocator, const DxBufferAlloc* alloc,
                                  bool vertex, uint32_t pool) {
    DxBufferAlloc* best = nullptr;
    // The waste must stay below the request itself, or below 1024 bytes for small ones. A request
    // of 600 bytes takes only places with fewer than 1624 reserved bytes.
    uint32_t bestExcess = std::max<uint32_t>(alloc->bytes, 1024);
    for (DxBufferAlloc* other = allocator->allocs.Head(); other;
         other = allocator->allocs.Next(other)) {
        const DxBuffer* buffer = other->buffer;
        // Room for the bytes plus a whole stride means that the worst pad, stride - 1, fits
        // wherever the run starts. Allocations already in the release list are left alone, since a
        // frame end frees them anyway.
        if (other->dynamic || !buffer || (buffer->vertex != nullptr) != vertex ||
            buffer->pool == BUFFER_POOL_UNPACKED || buffer->pool > pool + 2 ||
            other->reserved < alloc->bytes + alloc->stride ||
            allocator->frame - other->lastUsedFrame <= DX_BUFFER_STEAL_FRAMES ||
            other->releaseLink.IsLinked())
            continue;
        const uint32_t excess = other->reserved - alloc->bytes;
        if (excess < bestExcess) {
            best = other;
            bestExcess = excess;
        }
    }
    return best;
}

// Takes the place of an idle static allocation, whose owner uploads again.
bool DxBufferSteal(DxBufferAllocator* allocator, DxBufferAlloc* alloc, bool vertex,
                   uint32_t pool) {
    DxBufferAlloc* victim = DxBufferFindVictim(allocator, alloc, vertex, pool);
    if (!victim)
        return false;
    DxBuffer* buffer = victim->buffer;
    const uint32_t victimReserved = victim->reserved;
    // Clears the victim's slots so that the search below can find them. Its record stays live with
    // a null buffer, which tells the owner to upload again.
    DxBufferDetach(victim);
    const uint32_t slotSize = buffer->size / DX_BUFFER_SLOTS;
    // Sized for the worst pad, unlike in DxBufferFitExisting. For 120 bytes, stride 24 and 64-byte
    // slots this is (143 + 63) / 64 = 3 slots; a victim needs at least 144 reserved bytes, so it
    // freed 3 or more.
    const uint32_t slots = DxBufferSlotsFor(alloc->bytes + alloc->stride - 1, slotSize);
    ASSERT(slots <= DX_BUFFER_SLOTS);
    uint32_t first, pad;
    const bool found = DxBufferFindRun(buffer, slots, alloc->bytes, alloc->stride, &first, &pad);
    ASSERTMSG(found, "startBit <= 32-bitCount");
    if (!found)
        return false;
    ASSERTMSG(alloc->bytes + pad < victimReserved, "allocationSize + pad < bestSteal->size");
    DxBufferAttach(buffer, alloc, first, slots, pad);
    ASSERTMSG(MathBitCount(alloc->bitMask) == slots, "MathBitCount(alloc->bitMask) == bitCount");
    return true;
}

// A new buffer of the pool; the allocation takes its first slots (all of an
// unpacked buffer).
bool DxBufferFitNew(DxContext* context, DxBufferAlloc* alloc, bool vertex, uint32_t pool) {
    const bool unpacked = pool == BUFFER_POOL_UNPACKED;
    const uint32_t size = unpacked ? alloc->bytes : s_bufferSize[pool];
    DxBuffer* buffer = DxBufferCreate(context, pool, vertex, size, alloc->dynamic);
    if (!buffer)
        return false;
    if (unpacked) {
        DxBufferAttach(buffer, alloc, 0, DX_BUFFER_SLOTS, 0);
        // The size need not be a multiple of 32, so slot size times 32 could fall short of it.
        // Both totals are set to the real size, and a later detach brings usedBytes back to zero.
        alloc->reserved = size;
        buffer->usedBytes = size;
    } else {
        DxBufferAttach(buffer, alloc, 0,
                       DxBufferSlotsFor(alloc->bytes, size / DX_BUFFER_SLOTS), 0);
    }
    return true;
}

// Unlinks a freed record and returns it to the free list.
void DxBufferDropRecord(DxBufferAllocator* allocator, DxBufferAlloc* alloc) {
    // The record must hold no slots by now: the buffer pointer is cleared without giving any back.
    // Callers detach first, never attached it, or have destroyed the buffers.
    alloc->guardValue = DX_BUFFER_GUARD_FREED;
    alloc->buffer = nullptr;
    alloc->~DxBufferAlloc();  // the links leave their lists
    allocator->spare.Free(alloc);
}

DxBufferAllocator* DxBufferGetAllocator(DxContext* context) {
    if (!context->bufferAllocator)
        DxBufferAllocatorCreate(context);
    return context->bufferAllocator;
}

// Makes count static buffers of each pool of the table until one fails;
// answers the bytes attempted.
template <size_t N>
uint64_t DxBufferPreallocateKind(DxContext* context, const DxBufferPrealloc (&table)[N],
                                 bool vertex) {
    uint64_t attempted = 0;
    for (const DxBufferPrealloc& entry : table) {
        const uint32_t size = s_bufferSize[entry.pool];
        for (uint32_t n = 0; n < entry.count; ++n) {
            attempted += size;
            // Ends only this pool's batch; the next table entry is still tried. The failed buffer
            // is already in the attempted bytes, so the logged figure can exceed what exists.
            if (!DxBufferCreate(context, entry.pool, vertex, size, false))
                break;
        }
    }
    return attempted;
}

void DxBufferPreallocate(DxContext* context) {
    const uint64_t attempted = DxBufferPreallocateKind(context, s_dxBufferPreallocIndices, false) +
                               DxBufferPreallocateKind(context, s_dxBufferPreallocVertices, true);
    LogMsg(LOG_SEVERITY_DEBUG, "Preallocated %dKB of index and vertex buffers.",
           int((attempted + 512) / 1024));
}

}  // namespace

// The lists in the array cannot get their link offset from a member initializer as the other lists
// do, so it is set here before the first insert.
DxBufferAllocator::DxBufferAllocator() : spare(MEM_ARENA_DEFAULT, DX_BUFFER_MEM_CATEGORY) {
    for (auto& kind : pools) {
        for (TList<DxBuffer>& list : kind)
            list.SetLinkOffset(offsetof(DxBuffer, poolLink));
    }
}

// Runs before the members are destroyed. The spare list is declared after both lists and so goes
// first, which makes this the point where the records can still be unlinked.
DxBufferAllocator::~DxBufferAllocator() {
    allocs.UnlinkAll();
    releases.UnlinkAll();
}

DxBufferAllocator* DxBufferAllocatorCreate(DxContext* context) {
    ASSERT(!context->bufferAllocator);
    // Stored in the context before preallocating, because DxBufferCreate takes the allocator from
    // there.
    context->bufferAllocator = new DxBufferAllocator;
    uint32_t preallocate = 0;
    if (GrDeviceIsAvailable() &&
        GrDevGetCurrentMetric(GR_METRIC_PREALLOCATE_BUFFERS, &preallocate) && preallocate)
        DxBufferPreallocate(context);
    return context->bufferAllocator;
}

// The context must already have an allocator. The new buffer goes into the list of its kind and
// pool, where requests look for room, and into the list of all buffers, which trimming and
// shutdown walk.
DxBuffer* DxBufferCreate(DxContext* context, uint32_t pool, bool vertex, uint32_t size,
                         bool dynamic) {
    ASSERT(pool == BUFFER_POOL_UNPACKED || size == s_bufferSize[pool]);
    DxBufferAllocator* allocator = context->bufferAllocator;
    // Value-initialized, so both frame fields start at 0. The frame number is never 0, so the
    // first lock of a dynamic buffer always discards, and a buffer that was never touched counts
    // as idle since frame 0.
    auto* buffer = new DxBuffer{};
    buffer->dynamic = dynamic;
    buffer->pool = pool;
    buffer->size = size;
    const HRESULT result = DxBufferCreateResource(context, buffer, vertex);
    if (FAILED(result)) {
        DxBufferReportFailure(context, result, *buffer);
        delete buffer;
        return nullptr;
    }
    DxBufferTrackResource(DxBufferResource(buffer), size);
    PpProfileEvent(PP_EVENT_DX_BUFFER_ALLOC, size);
    allocator->pools[vertex][pool].InsertTail(buffer);
    allocator->buffers.InsertTail(buffer);
    allocator->totalBytes += size;
    return buffer;
}

// Stride must be non-zero, as padding and DxBufferGetCounts divide by it. The returned memory has
// no contents yet; the owner locks it and writes.
DxBufferAlloc* DxBufferAllocate(DxContext* context, bool vertex, uint32_t stride, uint32_t count,
                                bool dynamic) {
    DxBufferAllocator* allocator = DxBufferGetAllocator(context);
    auto* alloc = new (allocator->spare.Alloc(sizeof(DxBufferAlloc), __FILE__)) DxBufferAlloc{};
    alloc->allocator = allocator;
    alloc->dynamic = dynamic;
    alloc->lastUsedFrame = allocator->frame;
    alloc->guardValue = BUFFER_GUARD_VALUE;
    alloc->stride = stride;
    alloc->bytes = count * stride;
    const uint32_t pool = DxBufferPoolFor(alloc->bytes, dynamic);
    // Cheapest first: free room, then an idle static place, then a new buffer. Dynamic data never
    // displaces static data, as it would lose the place again at the frame end.
    const bool placed =
        pool != BUFFER_POOL_UNPACKED &&
        (DxBufferFitExisting(allocator, alloc, vertex, pool) ||
         (!dynamic && DxBufferSteal(allocator, alloc, vertex, pool)));
    if (!placed && !DxBufferFitNew(context, alloc, vertex, pool)) {
        // The record is not in a list or in allocatedBytes yet, so dropping it is all there is to
        // undo.
        DxBufferDropRecord(allocator, alloc);
        return nullptr;
    }
    allocator->allocs.InsertTail(alloc);
    // Queued from the start, so the next DxBufferEndFrame frees it without a call by the owner.
    if (dynamic)
        allocator->releases.InsertTail(alloc);
    allocator->allocatedBytes += alloc->bytes;
    return alloc;
}

DxBufferAlloc* DxBufferAllocateVertices(DxContext* context, uint32_t fvf, uint32_t stride,
                                        uint32_t count, bool dynamic) {
    ASSERT(fvf);
    DxBufferAlloc* alloc = DxBufferAllocate(context, true, stride, count, dynamic);
    if (alloc)
        alloc->fvf = fvf;
    return alloc;
}

// Returns null for a freed or detached allocation and for a failed lock. Unlock only after a
// non-null result, before drawing from the buffer.
void* DxBufferLock(DxContext* context, DxBufferAlloc* alloc) {
    if (!DxBufferIsLive(alloc))
        return nullptr;
    DxBuffer* buffer = alloc->buffer;
    ASSERT(buffer);
    if (!buffer)
        return nullptr;
    const uint32_t frame = context->bufferAllocator->frame;
    uint32_t flags = D3DLOCK_NOSYSLOCK;
    // A discard throws away the whole buffer, not just this range. That is harmless only because
    // all dynamic allocations of earlier frames were freed at the frame end. No-overwrite promises
    // the driver that bytes used by pending draws are left alone.
    flags |= buffer->dynamic && buffer->lastLockedFrame != frame ? D3DLOCK_DISCARD
                                                                  : D3DLOCK_NOOVERWRITE;
    if (context->desc.compatFlags & COMPAT_PLAIN_BUFFER_LOCKS)
        flags = 0;
    void* data = nullptr;
    const HRESULT result =
        buffer->vertex ? buffer->vertex->Lock(alloc->offset, alloc->bytes, &data, flags)
                       : buffer->index->Lock(alloc->offset, alloc->bytes, &data, flags);
    if (FAILED(result)) {
        if (result == D3DERR_DRIVERINTERNALERROR)
            context->driverError = true;
        return nullptr;
    }
    // Set only after success, so after a failed first lock the next attempt in the frame still
    // discards.
    buffer->lastLockedFrame = frame;
    return data;
}

void DxBufferUnlock(DxBufferAlloc* alloc) {
    if (!DxBufferIsLive(alloc) || !alloc->buffer)
        return;
    DxBuffer* buffer = alloc->buffer;
    if (buffer->vertex)
        buffer->vertex->Unlock();
    else
        buffer->index->Unlock();
    // An upload counts as use, which keeps fresh data from being displaced before its first draw.
    DxBufferTouch(alloc);
}

// Both stamps matter: the record's decides on release, displacement and detaching, the buffer's on
// trimming. A detached record still gets its own stamp.
void DxBufferTouch(DxBufferAlloc* alloc) {
    if (!DxBufferIsLive(alloc))
        return;
    alloc->lastUsedFrame = alloc->allocator->frame;
    if (!alloc->buffer)
        return;
    alloc->buffer->lastUsedFrame = alloc->lastUsedFrame;
}

void DxBufferFree(DxBufferAlloc* alloc) {
    if (!DxBufferIsLive(alloc))
        return;
    DxBufferAllocator* allocator = alloc->allocator;
    // Counts requested bytes without pads, and a detached record stays counted until it is freed
    // here.
    allocator->allocatedBytes -= alloc->bytes;
    // Kept in a local because the detach clears the record's pointer.
    DxBuffer* buffer = alloc->buffer;
    DxBufferDetach(alloc);
    // An unpacked buffer serves a single allocation and goes with it. Pooled buffers stay, even
    // when empty, for later requests.
    if (buffer && buffer->pool == BUFFER_POOL_UNPACKED)
        DxBufferDestroy(allocator, buffer);
    DxBufferDropRecord(allocator, alloc);
}

// Only queues the record, which stays valid until a frame end. One that has lost its buffer is
// freed at the next frame end, whatever its age.
void DxBufferRelease(DxBufferAlloc* alloc) {
    if (DxBufferIsLive(alloc))
        alloc->allocator->releases.InsertTail(alloc);
}

namespace {

// Touches the allocation before a bind; its buffer, or null when it cannot
// be bound.
DxBuffer* DxBufferBindable(DxContext* context, DxBufferAlloc* alloc) {
    DxBufferTouch(alloc);
    ASSERTMSG(context->bufferAllocator, "context->bufferAllocator");
    ASSERTMSG(alloc->buffer, "alloc->buffer");
    if (!DxBufferIsLive(alloc) || !context->bufferAllocator)
        return nullptr;
    return alloc->buffer;
}

}  // namespace

// Binds the whole buffer from offset 0; the place of the allocation goes into the draw as the base
// vertex from DxBufferGetCounts. Allocations of one buffer with the same stride can thus follow
// each other without a device call.
HRESULT DxBufferSetStream(DxContext* context, DxBufferAlloc* alloc) {
    DxBuffer* vertexBuffer = DxBufferBindable(context, alloc);
    ASSERT(!vertexBuffer || vertexBuffer->vertex);
    ASSERT(alloc->fvf);
    if (!vertexBuffer || !vertexBuffer->vertex)
        return D3DERR_INVALIDCALL;
    DxBufferAllocator* allocator = context->bufferAllocator;
    if (allocator->boundVertex == vertexBuffer->vertex && allocator->boundStride == alloc->stride)
        return D3D_OK;
    const HRESULT result =
        context->device->SetStreamSource(0, vertexBuffer->vertex, 0, alloc->stride);
    // Remembered only on success, so a failed bind is tried again instead of being skipped.
    if (SUCCEEDED(result)) {
        allocator->boundVertex = vertexBuffer->vertex;
        allocator->boundStride = alloc->stride;
    }
    return result;
}

// No stride is compared, as for vertices, because index buffers here are always created with
// 16-bit indices.
HRESULT DxBufferSetIndices(DxContext* context, DxBufferAlloc* alloc) {
    DxBuffer* indexBuffer = DxBufferBindable(context, alloc);
    ASSERT(!indexBuffer || indexBuffer->index);
    if (!indexBuffer || !indexBuffer->index)
        return D3DERR_INVALIDCALL;
    DxBufferAllocator* allocator = context->bufferAllocator;
    if (allocator->boundIndex == indexBuffer->index)
        return D3D_OK;
    const HRESULT result = context->device->SetIndices(indexBuffer->index);
    if (SUCCEEDED(result))
        allocator->boundIndex = indexBuffer->index;
    return result;
}

// Null matches no later bind, because both bind functions reject a missing Direct3D buffer before
// they compare.
void DxBufferForgetBindings(DxContext* context) {
    if (DxBufferAllocator* allocator = context->bufferAllocator) {
        allocator->boundVertex = nullptr;
        allocator->boundStride = 0;
        allocator->boundIndex = nullptr;
    }
}

// The division of the offset is exact thanks to the pad: offset 72, 120 bytes and stride 24 give
// first element 3 and count 5.
void DxBufferGetCounts(const DxBufferAlloc* alloc, uint32_t* first, uint32_t* count) {
    *first = alloc->offset / alloc->stride;
    *count = alloc->bytes / alloc->stride;
}

void DxBufferEndFrame(DxContext* context) {
    DxBufferAllocator* allocator = context->bufferAllocator;
    if (!allocator)
        return;
    const uint32_t frame = allocator->frame;
    for (DxBufferAlloc* alloc = allocator->releases.Head(); alloc;) {
        // Read before the free, which destroys the record and its links.
        DxBufferAlloc* next = allocator->releases.Next(alloc);
        // A dropped static allocation last used in frame 10 survives the end of frame 13 (age 3)
        // and is freed at the end of frame 14.
        if (!alloc->buffer || alloc->buffer->dynamic ||
            frame - alloc->lastUsedFrame > DX_BUFFER_RELEASE_FRAMES)
            DxBufferFree(alloc);
        alloc = next;
    }
    for (DxBufferAlloc* alloc = allocator->allocs.Head(); alloc;
         alloc = allocator->allocs.Next(alloc)) {
        // Takes the slots away but keeps the record, which still belongs to its owner.
        if (alloc->buffer && frame - alloc->lastUsedFrame > DX_BUFFER_DETACH_FRAMES)
            DxBufferDetach(alloc);
    }
    if (allocator->totalBytes > DX_BUFFER_TRIM_TOTAL &&
        allocator->allocatedBytes < DX_BUFFER_TRIM_USED) {
        for (DxBuffer* buffer = allocator->buffers.Head(); buffer;
             buffer = allocator->buffers.Next(buffer)) {
            // Gives back at most one buffer per frame, the first in creation order that is idle.
            // Static allocations may still be in it and lose their place. The loop must stop here
            // because the buffer it stands on is gone.
            if (frame - buffer->lastUsedFrame > DX_BUFFER_STEAL_FRAMES) {
                DxBufferDestroy(allocator, buffer);
                break;
            }
        }
    }
    // Skips 0 on wraparound, since 0 in a buffer's lastLockedFrame means never locked. Ages are
    // unsigned differences and stay usable across the wrap.
    if (!++allocator->frame)
        allocator->frame = 1;
    GrPerfAddCounter(GR_COUNTER_BUFFER_BYTES, uint32_t(allocator->totalBytes));
    GrPerfAddCounter(GR_COUNTER_BUFFER_BYTES_USED, uint32_t(allocator->allocatedBytes));
    // Makes the next append start at offset 0 with a discard; the buffer and its capacity are
    // kept.
    allocator->instance.written = 0;
}

void DxBufferDestroyAll(DxContext* context) {
    // The drawing batch's entries point into the buffers.
    ASSERTMSG(!context->drawInBatch, "!context->drawInBatch");
    DxBufferAllocator* allocator = context->bufferAllocator;
    if (!allocator || context->drawInBatch)
        return;
    // Buffers go first, which detaches every allocation, so the records below can be dropped
    // without touching a buffer.
    while (DxBuffer* buffer = allocator->buffers.Head())
        DxBufferDestroy(allocator, buffer);
    while (DxBufferAlloc* alloc = allocator->allocs.Head())
        DxBufferDropRecord(allocator, alloc);
    if (IDirect3DVertexBuffer9* instance = allocator->instance.vertex)
        DxBufferReleaseResource(instance);
    delete allocator;
    // Lets DxBufferGetAllocator start afresh. Allocation pointers and instance offsets from before
    // are invalid from here on.
    context->bufferAllocator = nullptr;
}

namespace {

// Moves what was written this frame into a larger buffer; false (the old
// buffer kept) on any failure.
bool DxInstanceBufferGrow(DxContext* context, DxInstanceBuffer* instance, uint32_t capacity) {
    uint32_t usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    if (context->softwareVertexProcessing)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    IDirect3DVertexBuffer9* grown = nullptr;
    HRESULT result = context->device->CreateVertexBuffer(capacity, usage, 0, D3DPOOL_DEFAULT,
                                                         &grown, nullptr);
    // With nothing written there is nothing to keep, and on the first growth there is no old
    // buffer to read. The bytes keep their positions, so offsets handed out earlier this frame
    // stay valid, though the buffer pointer changes.
    if (SUCCEEDED(result) && instance->written) {
        void* source = nullptr;
        void* dest = nullptr;
        result = instance->vertex->Lock(0, instance->written, &source, D3DLOCK_READONLY);
        if (SUCCEEDED(result)) {
            result = grown->Lock(0, instance->written, &dest, D3DLOCK_DISCARD);
            if (SUCCEEDED(result)) {
                MemCopy(dest, source, instance->written);
                grown->Unlock();
            }
            instance->vertex->Unlock();
        }
    }
    if (FAILED(result)) {
        if (result == D3DERR_DRIVERINTERNALERROR)
            context->driverError = true;
        // A plain release, because the new buffer is tracked only once the growth has succeeded.
        if (grown)
            grown->Release();
        return false;
    }
    DxBufferTrackResource(grown, capacity);
    if (instance->vertex)
        DxBufferReleaseResource(instance->vertex);
    instance->vertex = grown;
    instance->capacity = capacity;
    return true;
}

}  // namespace

void* DxInstanceBufferAppend(DxContext* context, uint32_t bytes, uint32_t* offset) {
    DxInstanceBuffer* instance = &DxBufferGetAllocator(context)->instance;
    // Summed in 64 bits so that a large request cannot wrap and appear to fit.
    const uint64_t end = uint64_t(instance->written) + bytes;
    if (end > instance->capacity) {
        // With capacity 524288, 500000 bytes written and 100000 more, end is 600000 and the sum
        // 1124288 rounds up to 2097152. Anything above 2^31 is refused, so the result fits 32
        // bits.
        const uint64_t wanted = std::bit_ceil(instance->capacity + end);
        if (wanted > 0x80000000u)
            return nullptr;
        const uint32_t capacity = std::max(instance->minCapacity, uint32_t(wanted));
        if (!DxInstanceBufferGrow(context, instance, capacity))
            return nullptr;
    }
    void* data = nullptr;
    // The first append of a frame discards the old contents; later ones must leave earlier
    // instances of the frame untouched.
    const uint32_t flags = instance->written ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD;
    const HRESULT result = instance->vertex->Lock(instance->written, bytes, &data, flags);
    if (FAILED(result)) {
        if (result == D3DERR_DRIVERINTERNALERROR)
            context->driverError = true;
        return nullptr;
    }
    *offset = instance->written;
    // Advances only after a successful lock, so a failed append leaves no gap. Appends follow each
    // other without padding.
    instance->written += bytes;
    instance->minCapacity = std::max(instance->minCapacity, instance->capacity);
    return data;
}

void DxInstanceBufferUnlock(DxContext* context) {
    DxBufferAllocator* allocator = context->bufferAllocator;
    ASSERT(allocator && allocator->instance.vertex);
    if (allocator && allocator->instance.vertex)
        allocator->instance.vertex->Unlock();
}

namespace {

// Static initialization runs both registrations; the comma expression merely gives the constant a
// value.
const bool s_dxBufferHooked = (DxDevSetHook(DX_HOOK_RELEASE_BUFFERS, DxBufferDestroyAll),
                               DxDevSetHook(DX_HOOK_FRAME_END_BUFFERS, DxBufferEndFrame), true);

}  // namespace
