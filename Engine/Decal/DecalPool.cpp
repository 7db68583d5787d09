/*
 * Owns heap-allocated decals through a table from id to pointer. The listener is told of a visible
 * decal after it enters the table and before it is freed, so the pointer it gets is live during
 * the call. Changes to hidden decals stay silent.
 */
#include "Engine/Decal/DecalPool.h"

#include "Core/Common/Assert.h"

CDecalPool::CDecalPool(IDecalListener* listener) : m_listener(listener) {}

CDecalPool::~CDecalPool() {
    FreeAll();
}

DecalId CDecalPool::Create(const DecalArgs& args, DecalId id) {
    ASSERTMSG(id != DECAL_ID_INVALID, "decalId != DECAL_ID_INVALID");
    if (id == DECAL_ID_INVALID)
        return id;
    // Replacing goes through Remove, so the listener drops the old pointer before the new one
    // arrives.
    Remove(id);
    CDecal* decal = new CDecal;
    decal->Init(args, id);
    m_table.Set(id, decal);
    if (decal->IsVisible() && m_listener)
        m_listener->OnDecalAdded(decal);
    return id;
}

void CDecalPool::Remove(DecalId id) {
    CDecal** entry = m_table.Find(id);
    if (!entry)
        return;
    CDecal* decal = *entry;
    if (decal->IsVisible() && m_listener)
        m_listener->OnDecalRemoved(decal);
    m_table.Remove(id);
    delete decal;
}

void CDecalPool::SetVisible(DecalId id, uint32_t visible) {
    CDecal* decal = Find(id);
    // Compares as booleans: going from 1 to 5 is no change and sends no second add.
    if (!decal || decal->IsVisible() == (visible != 0))
        return;
    decal->SetVisible(visible);
    if (!m_listener)
        return;
    if (visible)
        m_listener->OnDecalAdded(decal);
    else
        m_listener->OnDecalRemoved(decal);
}

void CDecalPool::Clear() {
    for (unsigned i = 0; i < m_table.Capacity(); ++i) {
        if (m_table.IsUsed(i) && m_table.ValueAt(i)->IsVisible() && m_listener)
            m_listener->OnDecalRemoved(m_table.ValueAt(i));
    }
    // Frees only after the whole walk, with every visible decal already reported.
    FreeAll();
}

CDecal* CDecalPool::Find(DecalId id) {
    CDecal** entry = m_table.Find(id);
    return entry ? *entry : nullptr;
}

void CDecalPool::FreeAll() {
    for (unsigned i = 0; i < m_table.Capacity(); ++i) {
        if (m_table.IsUsed(i))
            delete m_table.ValueAt(i);
    }
    // The slots still hold freed pointers until this.
    m_table.Clear();
}
