#pragma once
// The static decals: each placed with the caller's id and kept until it is
// removed or the pool is cleared. Decals enter and leave the world through
// the listener; a hidden decal is not part of the world. Client context
// thread only.

#include "Core/Collections/Dictionary.h"
#include "Engine/Decal/Decal.h"

class CDecalPool {
public:
    // A null listener hears nothing.
    explicit CDecalPool(IDecalListener* listener);
    // Frees the decals without telling the listener.
    ~CDecalPool();
    CDecalPool(const CDecalPool&) = delete;
    CDecalPool& operator=(const CDecalPool&) = delete;

    // A decal from args with id; the listener hears of it unless it is
    // hidden. DECAL_ID_INVALID asserts and creates nothing. An id the pool
    // holds already replaces that decal. Answers the id.
    DecalId Create(const DecalArgs& args, DecalId id);
    // Removes and frees the decal; an id the pool does not hold does
    // nothing.
    void Remove(DecalId id);
    // Hides or shows the decal, telling the listener when that changes; an
    // unknown id does nothing.
    void SetVisible(DecalId id, uint32_t visible);
    // The listener hears of every visible decal leaving; all are freed.
    void Clear();

    // Null for an unknown id.
    CDecal* Find(DecalId id);
    unsigned Count() const { return m_table.Count(); }

private:
    void FreeAll();

    TDictionary<DecalId, CDecal*> m_table;
    IDecalListener* m_listener;
};
