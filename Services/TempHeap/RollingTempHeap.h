#pragma once
// Scratch heap for several threads: allocations are cut from blocks, and a
// block is freed when its last allocation is released (the current block is
// kept and reused instead).

#include "Core/Collections/Hash.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Sync.h"

#include <cstdint>

enum : unsigned { ROLLING_TEMP_MAX_ALIGN_ALLOC = 128 };

class CRollingTempHeap {
public:
    enum : unsigned { BLOCK_SIZE = 4096 };

    CRollingTempHeap(unsigned arena, unsigned category);
    ~CRollingTempHeap();
    CRollingTempHeap(const CRollingTempHeap&) = delete;
    CRollingTempHeap& operator=(const CRollingTempHeap&) = delete;

    // Requests below the block size are packed into the current block
    // without alignment; larger ones get a block of their own. Null only
    // when the arena refuses the size.
    void* Alloc(unsigned bytes);
    // align: a power of two of at most ROLLING_TEMP_MAX_ALIGN_ALLOC (0
    // counts as 1).
    void* AllocAligned(unsigned bytes, unsigned align);
    // A copy of the text with its terminator, aligned for wide characters.
    char16_t* StrDup(const char16_t* text);

    // Releases one allocation by the address that Alloc, AllocAligned or
    // StrDup answered.
    void Free(void* address);
    // Frees every block.
    void FreeAll();

private:
    // Header of a block; hashed by the 4 KiB page of its data start, which
    // no two blocks share because each holds at least BLOCK_SIZE bytes.
    struct CRollingBlock : THashKeyVal<unsigned_ptr> {
        uint8_t* start;
        uint8_t* end;
        unsigned count;      // live allocations
        unsigned bytesLeft;
    };
    using BlockTable = THashTable<CRollingBlock, THashKeyVal<unsigned_ptr>>;

    CRollingBlock* NewBlock(unsigned dataBytes);
    void DeleteBlock(CRollingBlock* block);
    CRollingBlock* FindBlock(unsigned_ptr address) const;

    unsigned m_arena;
    unsigned m_category;
    CRollingBlock* m_current = nullptr;
    CCritSect m_lock;
    BlockTable m_blocks;
};
