#pragma once
// Scratch heap: allocations are cut from blocks of one arena and freed all
// at once. No lock: one thread, or its owner's lock.

#include "Core/Common/CoreTypes.h"

#include <cstdint>

class CTempHeap {
public:
    enum : unsigned { DEFAULT_BLOCK_SIZE = 4096 };

    CTempHeap(unsigned arena, unsigned category);
    CTempHeap(unsigned blockSize, unsigned arena, unsigned category);
    ~CTempHeap();
    CTempHeap(const CTempHeap&) = delete;
    CTempHeap& operator=(const CTempHeap&) = delete;

    // Requests below the block size are packed into the current block
    // without alignment; larger ones get a block of their own. Null only
    // when the arena refuses the size.
    void* Alloc(unsigned bytes);
    void* AllocZero(unsigned bytes);
    // align: a power of two of at most 128 (0 counts as 1).
    void* AllocAligned(unsigned bytes, unsigned align);

    // Frees every block; nothing is freed one by one.
    void FreeAll();

private:
    struct Block {
        Block* next;
    };

    Block* NewBlock(unsigned dataBytes);
    static uint8_t* Data(Block* block) { return reinterpret_cast<uint8_t*>(block + 1); }

    unsigned m_blockSize;
    unsigned m_arena;
    unsigned m_category;
    Block* m_chain = nullptr;    // every block, the current one first
    Block* m_current = nullptr;  // the block that small requests are cut from
    unsigned m_bytesLeft = 0;
};

// The address rounded up to align (a power of two; 0 counts as 1).
inline void* TempHeapAlignUp(void* address, unsigned align) {
    const unsigned_ptr mask = align ? unsigned_ptr(align) - 1 : 0;
    return reinterpret_cast<void*>((reinterpret_cast<unsigned_ptr>(address) + mask) & ~mask);
}

// Bytes for a request of `bytes` plus `extra`, saturated so that an
// impossible size fails in the arena instead of wrapping to a small one.
inline unsigned TempHeapBytes(unsigned bytes, uint64_t extra) {
    const uint64_t total = uint64_t(bytes) + extra;
    return total > UINT32_MAX ? UINT32_MAX : unsigned(total);
}
