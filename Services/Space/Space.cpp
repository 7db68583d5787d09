/*
 * Hands out buffers and keeps the smaller released ones for reuse. Each buffer has a CSpace record
 * that stays in the table m_spaces, keyed by address, for as long as the buffer exists; while
 * released it is also in the queue m_released. Alloc pops the largest from that queue or creates a
 * new space, and Free finds the record by address and either queues or deletes it. One lock covers
 * both containers.
 */
#include "Services/Space/Space.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Space/SpaceManager.h"

#include <new>

namespace {

// Built on first use, so that other static initialisers may use spaces.
CSpaceManager& SpaceGetManager() {
    static CSpaceManager s_manager;
    return s_manager;
}

}  // namespace

CSpaceManager::CSpaceManager() : m_released(PriQBaseOffset<CSpace, TPriorityNumeric<CSpace>>()) {
    m_spaces.Init();
}

CSpaceManager::~CSpaceManager() {
    CCritSectScope hold(m_lock);
    // Reports each space still in use; the loop below frees them all the same.
    for (CSpace* space = m_spaces.Head(); space; space = m_spaces.Next(space)) {
        const bool spaceReleased = space->IsLinked();
        ASSERT(spaceReleased);
    }
    // DeleteSpace takes the head out of the table, which moves the loop on.
    while (CSpace* space = m_spaces.Head()) {
        MemFree(space->buffer);
        DeleteSpace(space);
    }
}

// Sets both the queue priority and the table key, so the space must be in neither container during
// the call.
void CSpaceManager::SetBuffer(CSpace* space, void* buffer, unsigned bytes) {
    space->buffer = buffer;
    space->size = bytes;
    space->SetPriority(bytes);
    space->SetKey(reinterpret_cast<unsigned_ptr>(buffer));
}

void CSpaceManager::DeleteSpace(CSpace* space) {
    space->~CSpace();  // leaves the queue and the table
    MemFree(space);
}

CSpaceManager::CSpace* CSpaceManager::NewSpace(unsigned bytes, unsigned category,
                                               unsigned arena) {
    void* buffer = MemAlloc(arena, bytes, 0, false, __FILE__, __LINE__, category, 0);
    if (!buffer)
        return nullptr;
    auto* space = new (MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CSpace), MEM_CATEGORY_SERVICES)) CSpace;
    space->category = category;
    space->arena = arena;
    SetBuffer(space, buffer, bytes);
    m_spaces.Add(space);
    return space;
}

// The space is already off the queue. It leaves the table too, because its address may change. Old
// contents need not survive: if resizing fails, the old buffer is freed before a new one is
// requested. If that fails as well, the record is deleted.
bool CSpaceManager::Grow(CSpace* space, unsigned bytes) {
    m_spaces.Remove(space);
    void* buffer = space->buffer;
    if (!MemResize(buffer, bytes)) {
        MemFree(buffer);
        buffer = MemAlloc(space->arena, bytes, 0, false, __FILE__, __LINE__, space->category, 0);
    }
    if (!buffer) {
        DeleteSpace(space);
        return false;
    }
    SetBuffer(space, buffer, bytes);
    m_spaces.Add(space);
    return true;
}

void* CSpaceManager::Alloc(unsigned bytes, bool zeroFill, unsigned category, unsigned arena) {
    ASSERT(bytes > 0);
    if (category == MEM_CATEGORY_UNCATEGORIZED)
        category = MEM_CATEGORY_SERVICES;
    CCritSectScope hold(m_lock);
    CSpace* space;
    if (m_released.Count() && bytes <= SPACE_MAX_KEPT_BYTES) {
        space = m_released.PopTop();
        // The top is the largest, so when it is too small no other released buffer would fit
        // either.
        if (space->size < bytes && !Grow(space, bytes))
            return nullptr;
    } else {
        space = NewSpace(bytes, category, arena);
        if (!space)
            return nullptr;
    }
    // Clears the requested bytes only; the rest of a larger reused buffer keeps its old contents.
    if (zeroFill)
        MemZero(space->buffer, bytes);
    return space->buffer;
}

void CSpaceManager::Free(void* buffer) {
    CCritSectScope hold(m_lock);
    CSpace* space = m_spaces.Find(reinterpret_cast<unsigned_ptr>(buffer));
    ASSERT(space);
    if (!space)
        return;
    // The size of the buffer counts, not that of the last request: 65536 is kept, 65537 is freed.
    if (space->size <= SPACE_MAX_KEPT_BYTES) {
        m_released.Add(space);
        return;
    }
    MemFree(space->buffer);
    DeleteSpace(space);
}

unsigned CSpaceManager::GetSpaceCount() const {
    CCritSectScope hold(m_lock);
    unsigned count = 0;
    for (CSpace* space = m_spaces.Head(); space; space = m_spaces.Next(space))
        ++count;
    return count;
}

unsigned CSpaceManager::GetReleasedCount() const {
    CCritSectScope hold(m_lock);
    return m_released.Count();
}

void* SpaceAlloc(unsigned bytes, bool zeroFill, unsigned category, unsigned arena) {
    return SpaceGetManager().Alloc(bytes, zeroFill, category, arena);
}

void SpaceFree(void* buffer) {
    SpaceGetManager().Free(buffer);
}
