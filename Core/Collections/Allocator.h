#pragma once
// Storage of the growable containers: blocks in one memory arena, resized in
// place when the arena can, else moved to a new block with raw byte copies.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>

// Copies count elements between ranges that must not overlap; answers false
// (copying nothing) when they do.
template <class T>
inline bool ArrayCopy(T* dest, const T* source, unsigned count) {
    ASSERT((dest + count <= source) || (source + count <= dest));
    if (!((dest + count <= source) || (source + count <= dest)))
        return false;
    if (count)
        MemCopy(dest, source, size_t(count) * sizeof(T));
    return true;
}

// Byte size of count elements, saturated so that an impossible size fails
// in the allocator instead of wrapping to a small block.
inline unsigned ArrayBytes(uint64_t count, size_t elementSize) {
    const uint64_t bytes = count * elementSize;
    return bytes > UINT32_MAX ? UINT32_MAX : unsigned(bytes);
}

// Allocator policy: the arena of a container's block (category
// "Uncategorized").
class CArenaAllocator {
public:
    explicit CArenaAllocator(unsigned arena = MEM_ARENA_DEFAULT) : m_arena(arena) {}

    unsigned GetArena() const { return m_arena; }

    // Storage of `bytes` bytes for block, whose first keepBytes bytes
    // (at most bytes) are kept: none for 0 (the block is freed), the same
    // block when it can be resized in place, else a new block.
    void* Reallocate(void* block, unsigned keepBytes, unsigned bytes) const {
        if (!bytes) {
            MemFree(block);
            return nullptr;
        }
        if (block && MemResize(block, bytes))
            return block;
        auto* fresh = static_cast<uint8_t*>(
            MemAlloc(m_arena, bytes, 0, false, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
        if (block)
            ArrayCopy(fresh, static_cast<const uint8_t*>(block), keepBytes);
        MemFree(block);
        return fresh;
    }

private:
    unsigned m_arena;
};
