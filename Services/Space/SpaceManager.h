#pragma once
// The bookkeeping behind SpaceAlloc and SpaceFree: every space by buffer
// address, and the released ones by size, largest first.

#include "Core/Collections/Hash.h"
#include "Core/Collections/PriQ.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Sync.h"

class CSpaceManager {
public:
    CSpaceManager();
    // Every space must have been released; all buffers are freed.
    ~CSpaceManager();
    CSpaceManager(const CSpaceManager&) = delete;
    CSpaceManager& operator=(const CSpaceManager&) = delete;

    void* Alloc(unsigned bytes, bool zeroFill, unsigned category, unsigned arena);
    void Free(void* buffer);

    // Spaces in all, and those released.
    unsigned GetSpaceCount() const;
    unsigned GetReleasedCount() const;

private:
    // One buffer; queued while released, with its size as priority.
    struct CSpace : TPriorityNumeric<CSpace>, THashKeyVal<unsigned_ptr> {
        void* buffer;
        unsigned size;
        unsigned category;
        unsigned arena;
    };
    using SpaceQueue = TPriQ<CSpace, TPriorityNumeric<CSpace>>;
    using SpaceTable = THashTable<CSpace, THashKeyVal<unsigned_ptr>>;

    CSpace* NewSpace(unsigned bytes, unsigned category, unsigned arena);
    bool Grow(CSpace* space, unsigned bytes);
    static void SetBuffer(CSpace* space, void* buffer, unsigned bytes);
    static void DeleteSpace(CSpace* space);

    SpaceQueue m_released;
    SpaceTable m_spaces;
    mutable CCritSect m_lock;
};
