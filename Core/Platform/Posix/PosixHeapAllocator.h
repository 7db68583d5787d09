#pragma once
// The allocator of arena "Fallback", over the C library heap.

#include "Core/Platform/Common/MemAllocator.h"

namespace Platform {

// Set of block addresses on the C heap (open addressing); needs no arena.
class CHeapBlockSet {
public:
    CHeapBlockSet() = default;
    ~CHeapBlockSet();
    CHeapBlockSet(const CHeapBlockSet&) = delete;
    CHeapBlockSet& operator=(const CHeapBlockSet&) = delete;

    // False when the set cannot grow.
    bool Add(const void* address);
    void Remove(const void* address);
    bool Contains(const void* address) const;
    void Clear();

private:
    unsigned Slot(const void* address) const;
    bool Grow();

    const void** m_slots = nullptr;
    unsigned m_capacity = 0;  // a power of two, or 0
    unsigned m_count = 0;
};

// Each block carries a 16-byte header in front of the user pointer: the
// address the heap returned (8 bytes), then the usable size (4 bytes).
// The allocator of arena "Fallback" claims every address it is asked about,
// since Fallback is asked last; an allocator of any other arena claims only
// the blocks it handed out.
class CWin32HeapAllocator : public CBaseAllocator {
public:
    enum : unsigned { ALIGNMENT = 16 };

    CWin32HeapAllocator(unsigned arena, unsigned parentArena);
    ~CWin32HeapAllocator() override;

    // Any power-of-two alignment; 0 means ALIGNMENT.
    void* Alloc(unsigned bytes, unsigned alignment, bool zeroFill, const char* file, int line,
                unsigned category, unsigned flags) override;
    void Free(void* address) override;
    bool TryFree(void* address) override;
    // Only within the bytes the heap already gave the block.
    bool ResizeInPlace(void* address, unsigned bytes) override;
    unsigned GetSize(const void* address) override;
    bool Owns(const void* address) override;

private:
    bool ClaimsAll() const;

    CHeapBlockSet m_blocks;
};

}  // namespace Platform

// Creates arena 0, "Fallback".
void MemArenaCreateWin32Heap(unsigned memArena, unsigned parent);
