#pragma once
// Open-addressing table from keys K to values V: linear probing over a
// power-of-two capacity, growth before it is two thirds full, deletion by
// backward shifting. A stored hash of 0 marks an empty entry. Keys and values
// must be relocatable; keys hash their bytes with the value hash.

#include "Core/Collections/Allocator.h"
#include "Core/Collections/Hash.h"

#include <cstdint>
#include <memory>
#include <new>

template <class K, class V>
class TDictionary {
public:
    enum : unsigned { DEFAULT_CAPACITY = 8 };
    // Stored for a key whose hash computes to 0.
    static constexpr uint32_t ZERO_HASH = 0x3ADE68B1;

    // Capacity: the power of two at or above sizeHint; the table is
    // allocated at its first use.
    explicit TDictionary(unsigned sizeHint = DEFAULT_CAPACITY, unsigned arena = MEM_ARENA_DEFAULT)
        : m_capacity(CapacityFor(sizeHint)), m_arena(arena) {}
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;
    ~TDictionary() {
        Clear();
        ASSERT(m_count == 0);
        MemFree(m_table);
    }

    unsigned Count() const { return m_count; }
    unsigned Capacity() const { return m_capacity; }

    // Index of key's entry, or of the empty entry where it would go.
    unsigned FindSlot(const K& key) { return Probe(key, KeyHash(key)); }

    // Entries by index, for iteration over 0 .. Capacity() - 1.
    bool IsUsed(unsigned index) const { return m_table && index < m_capacity && m_table[index].hash; }
    const K& KeyAt(unsigned index) const { return CheckUsed(index) ? m_table[index].key : Blank<K>(); }
    // The value of a used entry; an empty one answers a zeroed value.
    V& ValueAt(unsigned index) { return CheckUsed(index) ? m_table[index].value : Blank<V>(); }

    V* Find(const K& key) {
        const unsigned index = FindSlot(key);
        return m_table[index].hash ? &m_table[index].value : nullptr;
    }
    bool Contains(const K& key) { return Find(key) != nullptr; }

    // Inserts or replaces. key and value may be read from this dictionary.
    void Set(const K& key, const V& value) {
        const uint32_t hash = KeyHash(key);
        unsigned index = Probe(key, hash);
        if (m_table[index].hash) {
            m_table[index].value = value;
            return;
        }
        Entry* old = nullptr;
        if ((uint64_t(m_count) + 1) * 3 >= uint64_t(m_capacity) * 2) {
            old = Grow();
            index = Probe(key, hash);
        }
        Entry& entry = m_table[index];
        new (&entry.key) K(key);
        new (&entry.value) V(value);
        entry.hash = hash;
        ++m_count;
        MemFree(old);  // only now: key or value may have lived there
    }

    // Whether key was there.
    bool Remove(const K& key) {
        unsigned index = FindSlot(key);
        if (!m_table[index].hash)
            return false;
        DestroyEntry(m_table[index]);
        const unsigned mask = m_capacity - 1;
        for (unsigned next = (index + 1) & mask; m_table[next].hash; next = (next + 1) & mask) {
            // Shift back every entry whose home slot does not lie in (index, next].
            const unsigned home = m_table[next].hash & mask;
            if ((next > index && (home <= index || home > next)) ||
                (next < index && home <= index && home > next)) {
                MemCopy(&m_table[index], &m_table[next], sizeof(Entry));
                index = next;
            }
        }
        MemZero(&m_table[index], sizeof(Entry));
        --m_count;
        return true;
    }

    // Every entry empty (values released); the capacity stays.
    void Clear() {
        if (!m_table)
            return;
        for (unsigned i = 0; i < m_capacity; ++i) {
            if (m_table[i].hash)
                DestroyEntry(m_table[i]);
        }
        MemZero(m_table, size_t(m_capacity) * sizeof(Entry));
        m_count = 0;
    }

private:
    struct Entry {
        K key;
        V value;
        uint32_t hash;
    };

    static unsigned CapacityFor(unsigned sizeHint) {
        unsigned capacity = 1;
        while (capacity < sizeHint && capacity < 0x80000000u)
            capacity <<= 1;
        return capacity;
    }

    static uint32_t KeyHash(const K& key) {
        const uint32_t hash = HashValue(key);
        return hash ? hash : ZERO_HASH;
    }

    template <class X>
    static X& Blank() {
        alignas(X) static unsigned char s_blank[sizeof(X)];
        MemZero(s_blank, sizeof(X));
        return *reinterpret_cast<X*>(s_blank);
    }

    bool CheckUsed(unsigned index) const {
        ASSERTMSG(IsUsed(index), "m_table[index].hash != 0");
        return IsUsed(index);
    }

    static void DestroyEntry(Entry& entry) {
        std::destroy_at(&entry.key);
        std::destroy_at(&entry.value);
    }

    Entry* AllocTable(unsigned capacity) const {
        ASSERT(capacity);
        return static_cast<Entry*>(MemAlloc(m_arena, ArrayBytes(capacity, sizeof(Entry)), 0, true,
                                            __FILE__, __LINE__, MEM_CATEGORY_DICTIONARY, 0));
    }

    unsigned Probe(const K& key, uint32_t hash) {
        if (!m_table)
            m_table = AllocTable(m_capacity);
        const unsigned mask = m_capacity - 1;
        unsigned index = hash & mask;
        while (m_table[index].hash && !(m_table[index].hash == hash && m_table[index].key == key))
            index = (index + 1) & mask;
        return index;
    }

    // Doubles the capacity, moving every entry to its new slot; answers the
    // old table for the caller to free.
    Entry* Grow() {
        Entry* old = m_table;
        const unsigned oldCapacity = m_capacity;
        m_capacity *= 2;
        m_table = AllocTable(m_capacity);
        const unsigned mask = m_capacity - 1;
        for (unsigned i = 0; i < oldCapacity; ++i) {
            if (!old[i].hash)
                continue;
            unsigned index = old[i].hash & mask;
            while (m_table[index].hash)
                index = (index + 1) & mask;
            MemCopy(&m_table[index], &old[i], sizeof(Entry));
        }
        return old;
    }

    unsigned m_capacity;
    unsigned m_count = 0;
    Entry* m_table = nullptr;
    unsigned m_arena;
};
