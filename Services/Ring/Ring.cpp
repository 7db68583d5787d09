#include "Services/Ring/Ring.h"

#include "Core/Collections/Allocator.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstddef>

namespace {

enum : unsigned { RING_ALIGN = 16 };

struct RingBlock {
    uint8_t* ptr;
    uint32_t size;
    volatile uint32_t inUse;
    RingBlock* next;
};

// Listed blocks lie in ring order from get, oldest first; the free space
// runs from put around to get. put equals get when nothing is free while
// blocks are listed, and when nothing is listed.
struct RingState {
    uint8_t* buffer;
    uint8_t* end;
    uint8_t* put;
    uint8_t* get;
    RingBlock* records;
    RingBlock* usedHead;
    RingBlock* usedTail;
    unsigned usedCount;
    RingBlock* freeList;
};

RingState s_ring;

bool RingBlockInUse(const RingBlock* block) {
    return __atomic_load_n(&block->inUse, __ATOMIC_ACQUIRE) != 0;
}

// The buffer start when address is exactly the end.
uint8_t* RingWrap(uint8_t* address) {
    return address == s_ring.end ? s_ring.buffer : address;
}

// Where a block of size bytes can start, or null.
uint8_t* RingFindSpace(size_t size) {
    uint8_t* put = s_ring.put;
    uint8_t* get = s_ring.get;
    if (!s_ring.freeList || (s_ring.usedHead && put == get))
        return nullptr;
    if (get > put)
        return size < size_t(get - put) ? put : nullptr;
    if (size <= size_t(s_ring.end - put))
        return put;
    return size < size_t(get - s_ring.buffer) ? s_ring.buffer : nullptr;
}

void* RingTake(uint8_t* start, size_t size, volatile uint32_t** inUse) {
    RingBlock* block = s_ring.freeList;
    s_ring.freeList = block->next;
    block->ptr = start;
    block->size = uint32_t(size);
    block->inUse = 1;
    block->next = nullptr;
    if (s_ring.usedTail)
        s_ring.usedTail->next = block;
    else
        s_ring.usedHead = block;
    s_ring.usedTail = block;
    ++s_ring.usedCount;
    if (s_ring.usedCount == 1)
        s_ring.get = start;
    s_ring.put = RingWrap(start + size);
    *inUse = &block->inUse;
    return start;
}

// Takes the oldest block, which is free, off the used list.
void RingReclaimOldest() {
    RingBlock* oldest = s_ring.usedHead;
    s_ring.usedHead = oldest->next;
    if (!s_ring.usedHead)
        s_ring.usedTail = nullptr;
    --s_ring.usedCount;
    oldest->next = s_ring.freeList;
    s_ring.freeList = oldest;
    s_ring.get = s_ring.usedHead ? s_ring.usedHead->ptr : s_ring.put;
}

// Moves the oldest block, still in use, behind the newest one and goes on
// searching just behind it.
void RingPassOldest() {
    RingBlock* oldest = s_ring.usedHead;
    s_ring.usedHead = oldest->next;
    oldest->next = nullptr;
    s_ring.usedTail->next = oldest;
    s_ring.usedTail = oldest;
    s_ring.put = RingWrap(oldest->ptr + oldest->size);
    s_ring.get = s_ring.usedHead->ptr;
}

void RingClear() {
    s_ring = RingState{};
}

}  // namespace

void RingInit(const RingSetup* setup) {
    ASSERT(!s_ring.buffer);
    if (s_ring.buffer)
        return;
    const RingSetup defaults;
    if (!setup)
        setup = &defaults;
    s_ring.buffer =
        static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, setup->bufferBytes, RING_ALIGN, false,
                                       __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    s_ring.end = s_ring.buffer + setup->bufferBytes;
    s_ring.put = s_ring.buffer;
    s_ring.get = s_ring.buffer;
    s_ring.records = static_cast<RingBlock*>(
        MemAlloc(MEM_ARENA_DEFAULT, ArrayBytes(setup->blockCount, sizeof(RingBlock)), 0, true,
                 __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    for (unsigned i = setup->blockCount; i-- > 0;) {
        s_ring.records[i].next = s_ring.freeList;
        s_ring.freeList = &s_ring.records[i];
    }
}

void* RingAlloc(unsigned bytes, volatile uint32_t** inUse) {
    ASSERT(inUse);
    ASSERT(s_ring.buffer);
    if (!inUse || !s_ring.buffer)
        return nullptr;
    *inUse = nullptr;
    const size_t size = (size_t(bytes ? bytes : 1) + RING_ALIGN - 1) & ~size_t(RING_ALIGN - 1);
    // Larger than the buffer, or no block records at all.
    if (size > size_t(s_ring.end - s_ring.buffer) || (!s_ring.freeList && !s_ring.usedHead)) {
        ASSERT_ALWAYS("Allocation will not fit in ring buffer.");
        return nullptr;
    }
    // Blocks passed over in a row; after a whole round of them without one
    // freed, no space can be taken back.
    unsigned passed = 0;
    for (;;) {
        if (uint8_t* start = RingFindSpace(size))
            return RingTake(start, size, inUse);
        RingBlock* used = s_ring.usedHead;
        if (!used) {
            // Nothing listed: the whole buffer is free.
            s_ring.put = s_ring.get = s_ring.buffer;
            continue;
        }
        const uint8_t* get = s_ring.get;
        ASSERT(get == used->ptr);
        if (!RingBlockInUse(used)) {
            RingReclaimOldest();
            passed = 0;
            continue;
        }
        if (!used->next || passed == s_ring.usedCount) {
            ASSERT_ALWAYS("Allocation will not fit in ring buffer because it is fragmented.");
            return nullptr;
        }
        RingPassOldest();
        ++passed;
    }
}

void RingFinalize() {
    for (const RingBlock* block = s_ring.usedHead; block; block = block->next) {
        if (RingBlockInUse(block))
            ASSERT_ALWAYS(
                "Cannot finalize shared ring buffer because not all blocks have been freed.");
    }
    MemFree(s_ring.records);
    MemFree(s_ring.buffer);
    RingClear();
}
