#pragma once
// A set of non-zero 32-bit identifiers with constant-time add, find and
// remove: open addressing with linear probing over a power-of-two slot
// count, growth at 60 % load and backward-shift deletion (no deletion
// markers). Slot value 0 marks an empty slot, so 0 cannot be stored.

#include "Core/Collections/Array.h"

#include <cstdint>

class CIdCache {
public:
    explicit CIdCache(unsigned arena = MEM_ARENA_DEFAULT) : m_slots(arena) {}

    // 1 when id was added, 0 when it was already present (or is 0).
    unsigned Add(uint32_t id);
    // The slot holding id, or -1.
    int Find(uint32_t id) const;
    // id must be present; a missing one is reported and nothing changes.
    void Remove(uint32_t id);
    // The first identifier in a slot at or after *cursor, with *cursor set to
    // the slot after it; 0 when no slot remains (*cursor is then the slot count).
    uint32_t Next(unsigned& cursor) const;
    // Appends every identifier in slot order.
    void CopyTo(TFArray<uint32_t>& out) const;
    // Room for n identifiers below 60 % load.
    void Reserve(unsigned n);
    // Empties the cache and frees its slots.
    void Free();

    unsigned Count() const { return m_size; }
    unsigned SlotCount() const { return m_slots.Count(); }

private:
    unsigned Home(uint32_t id) const;
    int Probe(uint32_t id) const;
    unsigned Insert(uint32_t id);
    // Whether n identifiers would reach 60 % load.
    bool NeedsGrowth(unsigned n) const;

    unsigned m_size = 0;
    TFArray<uint32_t> m_slots;
};
