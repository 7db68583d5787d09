/*
 * Maps a serial to slot serial % capacity, so Find needs no search: it goes to that one slot and
 * compares the stored id. Removal by id, ended lives, Clear and reuse in Create meet in
 * RemoveSlot.
 */
#include "Engine/Decal/DecalRing.h"

#include "Core/Common/Assert.h"

CDecalRing::CDecalRing(uint32_t capacity, IDecalListener* listener)
    : m_slots(capacity), m_capacity(capacity), m_listener(listener) {
    ASSERT(capacity);
}

CDecalRing::~CDecalRing() = default;

DecalId CDecalRing::Create(const DecalArgs& args) {
    ASSERT(m_capacity);
    ASSERT(args.materialIndex != DECAL_MATERIAL_NONE);
    if (!m_capacity || args.materialIndex == DECAL_MATERIAL_NONE)
        return DECAL_ID_INVALID;
    const DecalId id = DecalIdFromU64(m_nextSerial);
    CDecal& decal = m_slots[m_nextSerial % m_capacity];
    if (decal.IsInUse())
        RemoveSlot(decal);
    decal.Init(args, id);
    if (m_listener)
        m_listener->OnDecalAdded(&decal);
    // Counted only after success, so a refused creation uses up no serial.
    ++m_nextSerial;
    return id;
}

void CDecalRing::Remove(DecalId id) {
    if (CDecal* decal = Find(id))
        RemoveSlot(*decal);
}

void CDecalRing::Advance(float frameTime) {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        // An empty slot is always alive.
        if (!m_slots[i].CountDownLife(frameTime))
            RemoveSlot(m_slots[i]);
    }
}

void CDecalRing::Clear() {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_slots[i].IsInUse())
            RemoveSlot(m_slots[i]);
    }
}

CDecal* CDecalRing::Find(DecalId id) {
    if (!m_capacity)
        return nullptr;
    CDecal& decal = m_slots[DecalIdToU64(id) % m_capacity];
    // With 100 slots, ids 0 and 100 both lead to slot 0; only the comparison tells them apart.
    return decal.IsInUse() && decal.GetId() == id ? &decal : nullptr;
}

void CDecalRing::RemoveSlot(CDecal& decal) {
    // The listener hears first because Reset wipes the id it may read.
    if (m_listener)
        m_listener->OnDecalRemoved(&decal);
    decal.Reset();
}
