#pragma once
// Memory for the variable parts of unpacked messages. In block mode it hands
// out pieces of blocks of at least MSG_ALLOC_BLOCK_BYTES, rounded up to the
// pointer width, and its owner resets it (keeping the blocks) instead of
// freeing. In append mode it hands out consecutive, unrounded bytes
// appended to a byte array, never beyond the array's capacity, so the
// array never moves while it fills.

#include "Core/Collections/Array.h"

#include <cstdint>

class CMsgUnpackAllocator {
public:
    enum : unsigned { MSG_ALLOC_BLOCK_BYTES = 4096 };

    // A position to rewind to.
    struct Mark {
        unsigned block;
        unsigned used;
    };

    CMsgUnpackAllocator() = default;
    explicit CMsgUnpackAllocator(TFArray<uint8_t>* appendTo) : m_append(appendTo) {}
    ~CMsgUnpackAllocator();
    CMsgUnpackAllocator(const CMsgUnpackAllocator&) = delete;
    CMsgUnpackAllocator& operator=(const CMsgUnpackAllocator&) = delete;

    // bytes of memory; null for 0 bytes and, in append mode, when the
    // array's capacity is exhausted.
    void* Alloc(unsigned bytes);
    // Everything handed out becomes free again; blocks stay for reuse.
    void Reset();
    Mark GetMark() const;
    // Frees what was handed out after the mark.
    void Rewind(const Mark& mark);

    unsigned BlockCount() const { return m_blocks.Count(); }

private:
    struct Block {
        uint8_t* data;
        unsigned bytes;
    };

    void* AllocFromBlocks(unsigned bytes);

    TFArray<uint8_t>* m_append = nullptr;
    TFArray<Block> m_blocks;
    unsigned m_block = 0;  // current block
    unsigned m_used = 0;   // bytes handed out from it
};
