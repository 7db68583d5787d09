#include "Services/IdCache/IdCache.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>

unsigned CIdCache::Home(uint32_t id) const {
    return HashValue(id) & (m_slots.Count() - 1);
}

// Slot indexes are masked with the slot count - 1, so the loops read the
// block directly.
unsigned CIdCache::Insert(uint32_t id) {
    uint32_t* slots = m_slots.Ptr();
    const unsigned mask = m_slots.Count() - 1;
    const unsigned start = Home(id);
    unsigned index = start;
    while (slots[index]) {
        if (slots[index] == id)
            return 0;
        index = (index + 1) & mask;
        ASSERT(index != start);
        if (index == start)
            return 0;
    }
    slots[index] = id;
    return 1;
}

unsigned CIdCache::Add(uint32_t id) {
    ASSERT(id);
    if (!id)
        return 0;
    Reserve(m_size + 1);
    const unsigned added = Insert(id);
    m_size += added;
    return added;
}

int CIdCache::Find(uint32_t id) const {
    const unsigned count = m_slots.Count();
    if (!m_size || !id)
        return -1;
    const uint32_t* slots = m_slots.Ptr();
    const unsigned mask = count - 1;
    const unsigned start = Home(id);
    unsigned index = start;
    while (slots[index]) {
        if (slots[index] == id)
            return int(index);
        index = (index + 1) & mask;
        if (index == start)
            break;
    }
    return -1;
}

void CIdCache::Remove(uint32_t id) {
    const int found = Find(id);
    ASSERTMSG(found >= 0, "index < m_count");
    if (found < 0)
        return;
    uint32_t* slots = m_slots.Ptr();
    const unsigned mask = m_slots.Count() - 1;
    unsigned i = unsigned(found);
    for (unsigned j = (i + 1) & mask; slots[j] && j != unsigned(found); j = (j + 1) & mask) {
        const unsigned h = Home(slots[j]);
        const bool move = i < j ? (h <= i || h > j) : (h <= i && h > j);
        if (move) {
            slots[i] = slots[j];
            i = j;
        }
    }
    slots[i] = 0;
    --m_size;
}

uint32_t CIdCache::Next(unsigned& cursor) const {
    const unsigned count = m_slots.Count();
    for (; cursor < count; ++cursor) {
        if (m_slots[cursor])
            return m_slots[cursor++];
    }
    cursor = count;
    return 0;
}

void CIdCache::CopyTo(TFArray<uint32_t>& out) const {
    unsigned index = out.Count();
    out.SetCount(index + m_size);
    for (uint32_t id : m_slots) {
        if (id)
            out[index++] = id;
    }
}

void CIdCache::Reserve(unsigned n) {
    if (!n || uint64_t(n) * 5 < uint64_t(m_slots.Count()) * 3)
        return;
    const uint64_t wanted = std::bit_ceil(uint64_t(n) * 2);
    ASSERT(wanted <= 0x80000000u);
    if (wanted > 0x80000000u)
        return;
    TFArray<uint32_t> old(m_slots.GetArena());
    old.Swap(m_slots);
    m_slots.SetAlloc(unsigned(wanted), unsigned(wanted));
    MemZero(m_slots.Ptr(), size_t(wanted) * sizeof(uint32_t));
    for (uint32_t id : old) {
        if (id)
            Insert(id);
    }
}

void CIdCache::Free() {
    m_slots.Free();
    m_size = 0;
}
