#pragma once
// Free lists of fixed-size objects that recycle objects without an arena
// call each. No lock: one thread, or its owner's lock.

#include <cstdint>

// Grows in blocks of more and more objects; objects are never returned to
// the arena one by one.
class CSpareList {
public:
    CSpareList(unsigned arena, unsigned category);
    ~CSpareList();
    CSpareList(const CSpareList&) = delete;
    CSpareList& operator=(const CSpareList&) = delete;

    // An object of objectSize bytes (at least a pointer; the same size on
    // every call). A new block is charged to file.
    void* Alloc(unsigned objectSize, const char* file);
    // Takes back an object of this list (its origin is not checked).
    void Free(void* object);
    // Frees every block; the next block starts small again.
    void FreeAll();

private:
    bool Grow(unsigned objectSize, const char* file);

    void* m_freeList = nullptr;
    void* m_blocks = nullptr;
    unsigned m_objectsPerBlock = 0;
    unsigned m_arena;
    unsigned m_category;
};

// A fixed set of objects in one block, allocated once; when it runs out,
// objects come from the arena one at a time.
class CSparePool {
public:
    CSparePool() = default;
    ~CSparePool();
    CSparePool(const CSparePool&) = delete;
    CSparePool& operator=(const CSparePool&) = delete;

    // count objects of objectSize bytes rounded up to 16 (at least 16), each
    // aligned to 16. Call once.
    void Init(unsigned objectSize, unsigned count, const char* file, unsigned arena,
              unsigned category);
    // An object of the block, or one of objectSize bytes from the arena.
    void* Alloc(unsigned objectSize);
    // Objects of the block go back to the pool, others to the arena.
    void Free(void* object);

private:
    uint8_t* m_start = nullptr;
    uint8_t* m_end = nullptr;
    void* m_freeList = nullptr;
    unsigned m_arena = 0;
    unsigned m_category = 0;
};
