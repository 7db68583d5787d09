#pragma once
// Two-level segregated-fit allocator over one fixed range: constant-time
// allocation and free, free blocks in 768 size-class lists found through two
// levels of bitmaps, neighbours merged at once, 8 bytes of header per block.
// It takes no lock; the memory lock serialises every call but GetSize of a
// live block and GetRange, which the thread caches ask without it.

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/MemAllocator.h"

namespace MemAllocTlsf {

constexpr unsigned MEM_ALIGNMENT = 16;
constexpr unsigned_ptr MEM_ALIGNMENT_SUB_MASK = 15;
constexpr unsigned_ptr MEM_ALIGNMENT_CROP_MASK = ~MEM_ALIGNMENT_SUB_MASK;
constexpr unsigned TLSF_FIRST_LEVEL_COUNT = 24;
constexpr unsigned TLSF_SECOND_LEVEL_COUNT = 32;
constexpr unsigned TLSF_LIST_COUNT = TLSF_FIRST_LEVEL_COUNT * TLSF_SECOND_LEVEL_COUNT;

constexpr size_t MEM_ROUNDUP_TO_ALIGNMENT(size_t bytes) {
    return (bytes + MEM_ALIGNMENT_SUB_MASK) & MEM_ALIGNMENT_CROP_MASK;
}

// Every block starts with this header, 8 bytes before a 16-byte boundary.
// Blocks refer to each other by their offset from the start of the range,
// so the header stays 8 bytes with 64-bit pointers.
struct SignatureBlockHeader {
    uint32_t size;               // bytes including the header; bit 0 set while free
    uint32_t prevPhysicalBlock;  // the block just before; 0 for the start sentinel
};

// List index of a block size (a multiple of 16, not 0): sizes below 512 have
// an exact list each; class f >= 1 splits [2^(f+8), 2^(f+9)) into 32 lists.
unsigned TlsfListIndex(uint32_t value);

// Block size that serves a request of `bytes`.
constexpr uint64_t TlsfBlockSize(uint64_t bytes) {
    return (bytes + 23) & ~uint64_t{15};
}

class CTLSFAllocator : public Platform::CBaseAllocator {
public:
    // The range is one block of the parent arena, or reserved address space
    // when parentArena is MEM_ARENA_NONE.
    CTLSFAllocator(unsigned arena, unsigned parentArena, unsigned bytes);
    ~CTLSFAllocator() override;

    void* Alloc(unsigned bytes, unsigned alignment, bool zeroFill, const char* file, int line,
                unsigned category, unsigned flags) override;
    void Free(void* memory) override;
    bool TryFree(void* memory) override;
    // Grows or shrinks into a free successor only, never absorbing it whole.
    bool ResizeInPlace(void* memory, unsigned bytes) override;
    unsigned GetSize(const void* memory) override;
    // Whether the address lies within the range, table included.
    bool Owns(const void* memory) override;
    unsigned GetFootprint() const override;
    // The addresses that Owns claims; false without a range. They stay the
    // same for the allocator's life.
    bool GetRange(unsigned_ptr* first, unsigned_ptr* last) const;

private:
    struct AllocationTable;
    using Block = SignatureBlockHeader;

    bool SetUpTable();
    void GiveBackRange();

    Block* BlockAt(uint32_t offset) const;
    uint32_t OffsetOf(const Block* block) const;
    Block* PrevBlock(const Block* block) const;
    uint32_t* FreeLinks(Block* block) const;
    Block* Carve(Block* block, uint32_t size);

    Block* FindFree(uint32_t size) const;
    void InsertFree(Block* block);
    void RemoveFree(Block* block);
    void Absorb(Block* block, Block* next);
    void MergeAndInsert(Block* block);
    void SplitTail(Block* block, uint32_t size, bool merge);

    Block* TakeBlock(uint64_t size, unsigned bytes, unsigned alignment, const char* file,
                     int line, unsigned category, unsigned flags);
    Block* TakeAligned(unsigned bytes, unsigned align, const char* file, int line,
                       unsigned category, unsigned flags);
    bool CheckFree(const void* memory, const Block* activeBlock) const;

    AllocationTable* m_allocTable = nullptr;
    unsigned m_addressableRange;
    unsigned m_requestedBytes;
};

}  // namespace MemAllocTlsf
