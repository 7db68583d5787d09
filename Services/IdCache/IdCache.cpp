#include "Services/IdCache/IdCache.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>

unsigned CIdCache::Home(uint32_t id) const {
    return HashBytes4(id) & (m_slots.Count() - 1);
}

// The slot holding id, or else the empty slot that ends its probe; -1 when
// the probe wraps round a full block. Slot indexes are masked with the slot
// count - 1, so the loop reads the block directly.
int CIdCache::Probe(uint32_t id) const {
    const uint32_t* slots = m_slots.Ptr();
    const unsigned mask = m_slots.Count() - 1;
    const unsigned start = Home(id);
    unsigned index = start;
    while (slots[index] && slots[index] != id) {
        index = (index + 1) & mask;
        if (index == start)
            return -1;
    }
    return int(index);
}

unsigned CIdCache::Insert(uint32_t id) {
    const int index = Probe(id);
    ASSERT(index >= 0);
    uint32_t* slots = m_slots.Ptr();
    if (index < 0 || slots[index])
        return 0;
    slots[index] = id;
    return 1;
}

unsigned CIdCache::Add(uint32_t id) {
    ASSERT(id);
    if (!id)
        return 0;
    if (NeedsGrowth(m_size + 1))
        Reserve(m_size + 1);
    const unsigned added = Insert(id);
    m_size += added;
    return added;
}

int CIdCache::Find(uint32_t id) const {
    if (!m_size || !id)
        return -1;
    const int index = Probe(id);
    return index >= 0 && m_slots.Ptr()[index] ? index : -1;
}

// Backward-shift deletion: each later member of the cluster moves into the
// hole when the hole lies no farther from it than its home does.
void CIdCache::Remove(uint32_t id) {
    const int found = Find(id);
    ASSERTMSG(found >= 0, "index < m_count");
    if (found < 0)
        return;
    uint32_t* slots = m_slots.Ptr();
    const unsigned mask = m_slots.Count() - 1;
    unsigned hole = unsigned(found);
    for (unsigned j = (hole + 1) & mask; slots[j] && j != unsigned(found); j = (j + 1) & mask) {
        const unsigned fromHome = (j - Home(slots[j])) & mask;
        if (fromHome >= ((j - hole) & mask)) {
            slots[hole] = slots[j];
            hole = j;
        }
    }
    slots[hole] = 0;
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

bool CIdCache::NeedsGrowth(unsigned n) const {
    return n && uint64_t(n) * 5 >= uint64_t(m_slots.Count()) * 3;
}

void CIdCache::Reserve(unsigned n) {
    if (!NeedsGrowth(n))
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
