#pragma once
// The buffer pools: all vertex and index data the driver layer draws lives
// in a few large Direct3D buffers carved into allocations. Pooled buffers
// come in nine sizes of 32 equal slots each; an allocation takes a run of
// consecutive slots, padded so that its offset is a multiple of its stride.
// Larger requests get a buffer of their own. Dynamic data is rewritten every
// frame (locked with discard on a buffer's first lock in a frame, with
// no-overwrite afterwards) and freed at the next frame end; static data
// stays until its owner drops it, loses its place after long disuse, or is
// displaced by a newer request. Per-instance transforms go to a separate
// buffer that grows as needed.
//
// Driver thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9.h"
#include "Services/SpareList/SpareList.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    DX_BUFFER_POOLS = 9,          // pooled sizes
    BUFFER_POOL_UNPACKED = 9,     // a buffer of exactly the requested size
    DX_BUFFER_POOL_INDICES = 10,  // pooled sizes and the unpacked one
    DX_BUFFER_SLOTS = 32,
    DX_BUFFER_MAX_POOLED = 524288,
    BUFFER_GUARD_VALUE = 0xBFFBB0F0,  // a live allocation
    DX_BUFFER_GUARD_FREED = 0xDEADBEEF,
    DX_INSTANCE_MIN_CAPACITY = 524288,
};

// Bytes of the pooled buffers by pool index.
inline constexpr uint32_t s_bufferSize[DX_BUFFER_POOLS] = {
    2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288,
};

// Frames that age data (differences of frame numbers).
enum : uint32_t {
    DX_BUFFER_RELEASE_FRAMES = 3,    // a dropped static allocation is freed after
    DX_BUFFER_STEAL_FRAMES = 30,     // static data may be displaced after
    DX_BUFFER_DETACH_FRAMES = 1800,  // static data loses its place after
};

struct DxBuffer;
struct DxBufferAllocator;

struct DxBufferAlloc {
    DxBufferAllocator* allocator;  // the one it came from
    uint32_t bitMask;  // the slots it takes
    TLink<DxBufferAlloc> bufferLink;
    DxBuffer* buffer;  // null once detached: its owner uploads again
    bool dynamic;
    uint32_t lastUsedFrame;
    uint32_t fvf;  // the vertex code of vertex data, 0 for indices
    uint32_t guardValue;  // BUFFER_GUARD_VALUE while live
    uint32_t offset;
    uint32_t reserved;  // slot size times slot count; the whole of an unpacked buffer
    uint32_t stride;    // the vertex size, 2 for indices
    uint32_t bytes;     // element count times stride
    TLink<DxBufferAlloc> releaseLink;  // dynamic ones from their creation, static ones once dropped
    TLink<DxBufferAlloc> allLink;
};

struct DxBuffer {
    IDirect3DIndexBuffer9* index;    // 16-bit indices; exactly one of the two is set
    IDirect3DVertexBuffer9* vertex;
    uint32_t usedBytes;
    uint32_t bitMask;  // used slots
    bool dynamic;
    TLink<DxBuffer> poolLink;
    TLink<DxBuffer> allLink;
    uint32_t lastUsedFrame;
    uint32_t lastLockedFrame;
    uint32_t pool;  // 0..BUFFER_POOL_UNPACKED
    uint32_t size;
    TList<DxBufferAlloc> allocs{offsetof(DxBufferAlloc, bufferLink)};
};

struct DxInstanceBuffer {
    IDirect3DVertexBuffer9* vertex = nullptr;
    uint32_t capacity = 0;
    uint32_t written = 0;  // this frame
    uint32_t minCapacity = DX_INSTANCE_MIN_CAPACITY;  // of the next growth: the largest reached
};

// A geoset's cached upload and the vertex format it was made for.
struct DxGeosetCache {
    DxBufferAlloc* alloc;
    uint32_t fvf;
};

struct DxBufferAllocator {
    DxBufferAllocator();
    ~DxBufferAllocator();
    DxBufferAllocator(const DxBufferAllocator&) = delete;
    DxBufferAllocator& operator=(const DxBufferAllocator&) = delete;

    TList<DxBufferAlloc> allocs{offsetof(DxBufferAlloc, allLink)};
    TList<DxBuffer> buffers{offsetof(DxBuffer, allLink)};
    uint64_t totalBytes = 0;  // of all buffers
    TList<DxBuffer> pools[2][DX_BUFFER_POOL_INDICES];  // [vertex][pool]
    TList<DxBufferAlloc> releases{offsetof(DxBufferAlloc, releaseLink)};
    uint32_t frame = 1;  // never 0
    CSpareList spare;  // allocation records
    uint64_t allocatedBytes = 0;  // of all live allocations
    DxInstanceBuffer instance;
    // What is bound, so that repeated binds are skipped.
    IDirect3DVertexBuffer9* boundVertex = nullptr;
    uint32_t boundStride = 0;
    IDirect3DIndexBuffer9* boundIndex = nullptr;
    // Static geoset uploads by geoset id.
    TFArray<DxGeosetCache> geosetVertices;
    TFArray<DxGeosetCache> geosetIndices;
};

// A new allocator in the context; with metric GR_METRIC_PREALLOCATE_BUFFERS
// set and non-zero, static buffers of the smaller sizes are made at once.
DxBufferAllocator* DxBufferAllocatorCreate(DxContext* context);
// One Direct3D buffer of a pool (size s_bufferSize[pool], or any size for
// BUFFER_POOL_UNPACKED): up to three attempts, the last in system memory.
// Null on failure; running out of memory is a fatal error.
DxBuffer* DxBufferCreate(DxContext* context, uint32_t pool, bool vertex, uint32_t size,
                         bool dynamic);

// Reserves count x stride bytes, creating the allocator first when there is
// none; null when no buffer could be made.
DxBufferAlloc* DxBufferAllocate(DxContext* context, bool vertex, uint32_t stride, uint32_t count,
                                bool dynamic);
// The same for vertex data of a vertex code (non-zero), kept in the
// allocation.
DxBufferAlloc* DxBufferAllocateVertices(DxContext* context, uint32_t fvf, uint32_t stride,
                                        uint32_t count, bool dynamic);
// A write pointer to the allocation's bytes, or null.
void* DxBufferLock(DxContext* context, DxBufferAlloc* alloc);
void DxBufferUnlock(DxBufferAlloc* alloc);
// The allocation and its buffer count as used in the current frame.
void DxBufferTouch(DxBufferAlloc* alloc);
void DxBufferFree(DxBufferAlloc* alloc);
// An owner drops a static allocation: it is freed at a frame end once idle.
void DxBufferRelease(DxBufferAlloc* alloc);

// Bind vertex data to stream 0 (offset 0: draws start at the first element)
// or index data, skipping the call when the same buffer (and stride) is
// bound.
HRESULT DxBufferSetStream(DxContext* context, DxBufferAlloc* alloc);
HRESULT DxBufferSetIndices(DxContext* context, DxBufferAlloc* alloc);
// Draws that bind through the device directly (the user-memory draws leave
// stream 0 and the indices unbound) make the next binds go to the device.
void DxBufferForgetBindings(DxContext* context);
// The first element (base vertex or start index) and the element count.
void DxBufferGetCounts(const DxBufferAlloc* alloc, uint32_t* first, uint32_t* count);

// Once per presented frame: frees dropped and dynamic allocations, ages
// static ones, gives back one idle buffer when the pools are large and
// mostly empty, advances the frame and resets the instance buffer.
void DxBufferEndFrame(DxContext* context);
// Releases the allocator with all its buffers and the instance buffer;
// every allocation is gone and the next draw starts a new allocator.
void DxBufferDestroyAll(DxContext* context);

// A write pointer for bytes more of this frame's instance data and its
// offset in the instance buffer (context->bufferAllocator->instance), or
// null; the buffer grows as needed, keeping what was written.
void* DxInstanceBufferAppend(DxContext* context, uint32_t bytes, uint32_t* offset);
void DxInstanceBufferUnlock(DxContext* context);

// ---- Draw data of batch items (DxBufferPrep.cpp) ----

// Format flags (GR_FVF_*) a material's vertex requirements and the draw
// flags make of a format.
enum : uint32_t {
    DX_REQUIRE_DIFFUSE = 0x200,
    DX_REQUIRE_NORMAL = 0x800,
    DX_REQUIRE_TANGENT_FRAME = 0x1000,
    DX_DRAW_KEEP_TANGENTS = 0x40000000,
    DX_COMPAT_CPU_SKINNING = 0x20000,
};
uint32_t DxBufferAdjustFvf(uint32_t fvf, uint32_t requirements, uint32_t drawFlags);

// What a draw item needs of the pools; all zero when it cannot be drawn.
struct DxBufferPrep {
    DxBufferAlloc* vertices;
    DxBufferAlloc* indices;  // null: drawn without indices
    uint32_t vertexDecl;     // the vertex code
    // The vertices are in world space (skinned on the CPU, or a set whose
    // fill says so) and are drawn with the identity world matrix; otherwise
    // the item's first palette matrix places them.
    bool worldSpace;
    uint32_t vertexCount;
};

// A geoset's vertices in the adjusted format (skinned on the CPU when the
// device does not skin it) and its indices; static uploads are cached by
// geoset id and reused while the format stays within the cached one.
DxBufferPrep DxBufferPrepGeoset(DxContext* context, int32_t geosetId, int32_t transformId, uint32_t boneSet,
                                uint32_t requirements, uint32_t drawFlags);
// A dynamic vertex set filled into this frame's dynamic allocations, in the
// space the fill reports.
DxBufferPrep DxBufferPrepDynaset(DxContext* context, int32_t dynasetId, int32_t transformId, uint32_t boneSet,
                                 int32_t frustumId, uint32_t drawFlags);
