#pragma once
// The dynamic decals: a fixed ring of slots filled in creation order, so
// that a new decal takes the slot of the one made capacity creations
// earlier. Ids are creation serials; a stale id names a reused slot and is
// ignored. Every decal created is part of the world until its life ends,
// it is removed or its slot is reused. Client context thread only.

#include "Engine/Decal/Decal.h"

#include <vector>

class CDecalRing {
public:
    // capacity slots, all empty; a capacity of 0 asserts and makes a ring
    // that creates nothing. A null listener hears nothing.
    CDecalRing(uint32_t capacity, IDecalListener* listener);
    // Frees the slots without telling the listener.
    ~CDecalRing();
    CDecalRing(const CDecalRing&) = delete;
    CDecalRing& operator=(const CDecalRing&) = delete;

    // A decal from args in the slot of the next serial, replacing the
    // decal there; the listener hears of it even when it is hidden. Answers
    // its id (the serial); an empty ring or a material index of
    // DECAL_MATERIAL_NONE asserts and answers DECAL_ID_INVALID.
    DecalId Create(const DecalArgs& args);
    // An id whose slot holds another decal does nothing.
    void Remove(DecalId id);
    // Counts the decals' lives down by frameTime; ended ones are removed.
    void Advance(float frameTime);
    // Removes every decal.
    void Clear();

    // The decal of id, or null when its slot is empty or reused.
    CDecal* Find(DecalId id);
    uint32_t GetCapacity() const { return m_capacity; }
    uint64_t GetNextSerial() const { return m_nextSerial; }

private:
    void RemoveSlot(CDecal& decal);

    std::vector<CDecal> m_slots;
    uint32_t m_capacity;
    uint64_t m_nextSerial = 0;
    IDecalListener* m_listener;
};
