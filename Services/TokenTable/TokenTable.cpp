/*
 * Builds two open-addressed hash tables over one list of pairs, one keyed by string and one by
 * value, and answers lookups by linear probing. Building happens once, in the constructor, and
 * nothing is added or removed later, so a probe may stop at the first empty slot. Whole-string and
 * prefix lookups share one probe and differ only in how much they compare.
 */
#include "Services/TokenTable/TokenTable.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"

#include <climits>

template <class C>
TTokenTable<C>::TTokenTable(unsigned count, const TTokenPair<C>* pairs, unsigned arena) {
    Build(count, pairs, arena);
}

template <class C>
TTokenTable<C>::TTokenTable(unsigned count, const TTokenPair<C>* pairs)
    : TTokenTable(count, pairs, MEM_ARENA_DEFAULT) {}

template <class C>
TTokenTable<C>::~TTokenTable() {
    MemFree(m_hashSlots);
    MemFree(m_valueSlots);
}

template <class C>
void TTokenTable<C>::Build(unsigned count, const TTokenPair<C>* pairs, unsigned arena) {
    ASSERT(count);
    if (!count)
        return;
    TFArray<unsigned> lengths(MEM_ARENA_TEMP, count);
    // The shortest length becomes the number of characters hashed. Each stored string has at least
    // that many, so a text that starts with a stored string gets the same hash whatever follows.
    m_hashLength = UINT_MAX;
    for (unsigned i = 0; i < count; ++i) {
        lengths[i] = StrLen(pairs[i].str);
        if (lengths[i] < m_hashLength)
            m_hashLength = lengths[i];
    }
    ASSERT(m_hashLength);
    if (!m_hashLength)
        return;

    // At least half the slots stay empty, which is what ends the probe loops on a miss. A power of
    // two lets m_mask replace a division: 5 pairs need 10 slots and get 16.
    uint64_t slotCount = 1;
    while (slotCount < uint64_t(count) * 2)
        slotCount <<= 1;
    m_hashSlots = static_cast<HashSlot*>(
        MEM_ALLOC_ZERO(arena, ArrayBytes(slotCount, sizeof(HashSlot)), MEM_CATEGORY_HASHTABLE));
    m_valueSlots = static_cast<ValueSlot*>(MEM_ALLOC_ZERO(
        MEM_ARENA_DEFAULT, ArrayBytes(slotCount, sizeof(ValueSlot)), MEM_CATEGORY_HASHTABLE));
    m_mask = unsigned(slotCount - 1);

    for (unsigned i = 0; i < count; ++i) {
        const uint32_t hash = StrHashI(pairs[i].str, m_hashLength);
        unsigned index = hash & m_mask;
        while (m_hashSlots[index].str)
            index = (index + 1) & m_mask;
        m_hashSlots[index] = {pairs[i].str, pairs[i].value, hash, lengths[i]};
    }
    // Pairs with equal values each take a slot, and the earliest one is met first by FindString.
    for (unsigned i = 0; i < count; ++i) {
        unsigned index = unsigned(pairs[i].value) & m_mask;
        while (m_valueSlots[index].str)
            index = (index + 1) & m_mask;
        m_valueSlots[index] = {pairs[i].str, pairs[i].value};
    }
}

template <class C>
const typename TTokenTable<C>::HashSlot* TTokenTable<C>::Probe(const C* text, bool whole) const {
    if (!m_hashSlots)
        return nullptr;
    const uint32_t hash = StrHashI(text, m_hashLength);
    for (unsigned index = hash & m_mask; m_hashSlots[index].str; index = (index + 1) & m_mask) {
        const HashSlot& slot = m_hashSlots[index];
        // The stored hash spares most string comparisons. For a prefix only slot.length characters
        // are compared, so text may run on past the match.
        if (slot.hash == hash && !StrCmpI(slot.str, text, whole ? UINT_MAX : slot.length))
            return &slot;
    }
    return nullptr;
}

template <class C>
bool TTokenTable<C>::Find(const C* text, int* value) const {
    const HashSlot* slot = Probe(text, true);
    *value = slot ? slot->value : -1;
    return slot != nullptr;
}

template <class C>
bool TTokenTable<C>::ParseToken(const C** text, int* value) const {
    const HashSlot* slot = Probe(*text, false);
    *value = slot ? slot->value : -1;
    if (slot)
        *text += slot->length;
    return slot != nullptr;
}

template <class C>
bool TTokenTable<C>::FindString(int value, const C** str) const {
    *str = nullptr;
    if (!m_valueSlots)
        return false;
    for (unsigned index = unsigned(value) & m_mask; m_valueSlots[index].str;
         index = (index + 1) & m_mask) {
        if (m_valueSlots[index].value == value) {
            *str = m_valueSlots[index].str;
            return true;
        }
    }
    return false;
}

// The member bodies are visible only here, so the character types in use are instantiated here.
template class TTokenTable<char>;
template class TTokenTable<char16_t>;
