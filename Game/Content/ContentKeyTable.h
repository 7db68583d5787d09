#pragma once
// A pool's tables of definitions by a value key: a type's Uids and data ids
// (32-bit) and the GUIDs. Open addressing with linear probing over a
// power-of-two capacity kept at most three quarters full. The home slot is
// the top bits of one 64-bit multiplication of the key (Fibonacci hashing),
// which spreads runs and strides of ids evenly; an entry holds the key with
// its definition, so a probe reads one 16- or 24-byte entry, and a null
// definition marks an empty one. These tables are looked up and never
// walked, so their slot order is their own.

#include "Core/Collections/Allocator.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <cstring>

namespace Content {

class IContentDef;

inline constexpr uint64_t CONTENT_KEY_MULTIPLIER = 0x9E3779B97F4A7C15ull;

inline uint64_t ContentKeyHash(uint32_t key) {
    return key * CONTENT_KEY_MULTIPLIER;
}

// Both halves take part: the upper one through its own multiplication, so
// that GUIDs which differ only there still part.
inline uint64_t ContentKeyHash(const Guid& guid) {
    uint64_t words[2];
    memcpy(words, &guid, sizeof(words));
    return (words[0] ^ words[1] * 0xC2B2AE3D27D4EB4Full) * CONTENT_KEY_MULTIPLIER;
}

inline bool ContentKeyEqual(uint32_t a, uint32_t b) {
    return a == b;
}
inline bool ContentKeyEqual(const Guid& a, const Guid& b) {
    return !memcmp(&a, &b, sizeof(Guid));
}

template <class K>
class TContentKeyTable {
public:
    enum : unsigned {
        FIRST_CAPACITY_BITS = 4,
        MAX_CAPACITY_BITS = 30,
    };

    TContentKeyTable() = default;
    TContentKeyTable(const TContentKeyTable&) = delete;
    TContentKeyTable& operator=(const TContentKeyTable&) = delete;
    ~TContentKeyTable() { MemFree(m_entries); }

    unsigned Count() const { return m_count; }

    const IContentDef* Find(const K& key) const {
        if (!m_entries)
            return nullptr;
        for (unsigned slot = Home(key);; slot = (slot + 1) & m_mask) {
            const Entry& entry = m_entries[slot];
            if (!entry.def || ContentKeyEqual(entry.key, key))
                return entry.def;
        }
    }

    // Inserts or replaces. A null definition is not stored (it would read as
    // an empty entry).
    void Set(const K& key, const IContentDef* def) {
        ASSERT(def);
        if (!def)
            return;
        if ((uint64_t(m_count) + 1) * 4 > uint64_t(m_mask + 1) * 3 && !Grow())
            return;
        Entry& entry = m_entries[Probe(m_entries, m_mask, m_shift, key)];
        if (!entry.def) {
            entry.key = key;
            ++m_count;
        }
        entry.def = def;
    }

private:
    struct Entry {
        K key;
        const IContentDef* def;
    };

    unsigned Home(const K& key) const { return unsigned(ContentKeyHash(key) >> m_shift); }

    // The entry of key, or the empty one where it would go.
    static unsigned Probe(const Entry* entries, unsigned mask, unsigned shift, const K& key) {
        unsigned slot = unsigned(ContentKeyHash(key) >> shift);
        while (entries[slot].def && !ContentKeyEqual(entries[slot].key, key))
            slot = (slot + 1) & mask;
        return slot;
    }

    // Doubles the capacity (the first table has 16 entries); false when the
    // table cannot grow.
    bool Grow() {
        const unsigned bits = m_entries ? 64 - m_shift + 1 : unsigned(FIRST_CAPACITY_BITS);
        ASSERT(bits <= MAX_CAPACITY_BITS);
        if (bits > MAX_CAPACITY_BITS)
            return false;
        const unsigned capacity = 1u << bits;
        auto* entries = static_cast<Entry*>(MemAlloc(MEM_ARENA_DEFAULT, ArrayBytes(capacity, sizeof(Entry)), 0,
                                                     true, __FILE__, __LINE__, MEM_CATEGORY_DICTIONARY, 0));
        if (!entries)
            return false;
        const unsigned mask = capacity - 1;
        const unsigned shift = 64 - bits;
        if (m_entries) {
            for (unsigned slot = 0; slot <= m_mask; ++slot) {
                if (m_entries[slot].def)
                    entries[Probe(entries, mask, shift, m_entries[slot].key)] = m_entries[slot];
            }
            MemFree(m_entries);
        }
        m_entries = entries;
        m_mask = mask;
        m_shift = shift;
        return true;
    }

    Entry* m_entries = nullptr;
    unsigned m_mask = 0;
    unsigned m_shift = 64;
    unsigned m_count = 0;
};

}  // namespace Content
