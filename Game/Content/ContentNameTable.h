#pragma once
// A pool's tables of definitions by namespace and short name: one per type,
// which a pool's GetNext walks slot by slot, and the global one over every
// type, which is only looked up. The slots follow the dictionary's rules
// (TDictionary keyed by the two names): the hash is the two names' hashes
// combined, 0 stored as TDictionary's ZERO_HASH; linear probing over a power
// of two from 8 entries, doubling before two thirds full with the entries
// moved in slot order; a replaced definition keeps its slot. So a walk meets
// the definitions in the order such a dictionary gives.
//
// A type's table (TContentNameTable<true>) keeps the names in its 32-byte
// entries (the dictionary's are 48, and half of them straddle two cache
// lines): the combined hash, the short name's hash (the namespace's is the
// combined one with the short name's taken out), the two texts and the
// definition, so that a lookup reads one entry before the short name's
// text. The global table (TContentNameTable<false>) holds only the combined
// hash and the definition, 16 bytes, and compares the names of the
// definition's header, which it was given them from: its entries are all
// the definitions, and the load's insertions into it miss the caches less.
// A null definition marks an empty entry.
//
// The hashes are of the exact characters, so names that differ in case
// never meet although the texts are compared without regard to ASCII case.

#include "Core/Basics/Str.h"
#include "Core/Collections/Allocator.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {

template <bool TKeepsNames>
struct TContentNameEntry;

template <>
struct TContentNameEntry<true> {
    uint32_t mixed;  // the namespace's hash ^ the short name's
    uint32_t shortHash;
    const char16_t* nameSpace;
    const char16_t* shortName;
    const IContentDef* def;

    static TContentNameEntry Make(uint32_t mixed, const ContentName& name, const IContentDef* def) {
        return {mixed, name.m_short.m_hash, name.m_namespace.m_str, name.m_short.m_str, def};
    }
    CStrPtr NameSpace() const { return {nameSpace, mixed ^ shortHash}; }
    CStrPtr ShortName() const { return {shortName, shortHash}; }
};

template <>
struct TContentNameEntry<false> {
    uint32_t mixed;
    const IContentDef* def;

    static TContentNameEntry Make(uint32_t mixed, const ContentName&, const IContentDef* def) {
        return {mixed, def};
    }
    CStrPtr NameSpace() const { return ContentDefHeaderOf(def)->m_name.m_namespace; }
    CStrPtr ShortName() const { return ContentDefHeaderOf(def)->m_name.m_short; }
};

template <bool TKeepsNames>
class TContentNameTable {
public:
    enum : unsigned { FIRST_CAPACITY = 8 };

    TContentNameTable() = default;
    TContentNameTable(const TContentNameTable&) = delete;
    TContentNameTable& operator=(const TContentNameTable&) = delete;
    ~TContentNameTable() { MemFree(m_entries); }

    unsigned Count() const { return m_count; }
    unsigned Capacity() const { return m_capacity; }
    // The definition of a slot, null for an empty one.
    const IContentDef* At(unsigned slot) const {
        return m_entries && slot < m_capacity ? m_entries[slot].def : nullptr;
    }

    // def under name (a short name and its namespace, the names of def's
    // header); a later definition of the same names replaces the earlier,
    // answering true.
    bool Add(const ContentName& name, const IContentDef* def) {
        ASSERT(def);
        if (!def || (!m_entries && !Allocate()))
            return false;
        const uint32_t mixed = name.m_namespace.m_hash ^ name.m_short.m_hash;
        unsigned slot = Probe(mixed, name.m_namespace, name.m_short);
        if (m_entries[slot].def) {
            m_entries[slot].def = def;
            return true;
        }
        if ((uint64_t(m_count) + 1) * 3 >= uint64_t(m_capacity) * 2) {
            if (!Grow())
                return false;
            slot = Probe(mixed, name.m_namespace, name.m_short);
        }
        m_entries[slot] = Entry::Make(mixed, name, def);
        ++m_count;
        return false;
    }

    const IContentDef* Find(CStrPtr nameSpace, CStrPtr shortName) const {
        if (!m_count)
            return nullptr;
        return m_entries[Probe(nameSpace.m_hash ^ shortName.m_hash, nameSpace, shortName)].def;
    }

private:
    using Entry = TContentNameEntry<TKeepsNames>;

    static uint32_t Home(uint32_t mixed) { return mixed ? mixed : TDictionary<uint32_t, uint32_t>::ZERO_HASH; }

    static bool SameText(CStrPtr a, CStrPtr b) {
        return a.m_hash == b.m_hash && (a.m_str == b.m_str || !StrCmpI(a.m_str, b.m_str));
    }

    static bool Holds(const Entry& entry, uint32_t mixed, CStrPtr nameSpace, CStrPtr shortName) {
        return entry.mixed == mixed && SameText(entry.ShortName(), shortName) &&
               SameText(entry.NameSpace(), nameSpace);
    }

    // The slot of the names, or the empty one where they would go.
    unsigned Probe(uint32_t mixed, CStrPtr nameSpace, CStrPtr shortName) const {
        const unsigned mask = m_capacity - 1;
        unsigned slot = Home(mixed) & mask;
        while (m_entries[slot].def && !Holds(m_entries[slot], mixed, nameSpace, shortName))
            slot = (slot + 1) & mask;
        return slot;
    }

    static Entry* NewEntries(unsigned capacity) {
        return static_cast<Entry*>(MemAlloc(MEM_ARENA_DEFAULT, ArrayBytes(capacity, sizeof(Entry)), 0, true,
                                            __FILE__, __LINE__, MEM_CATEGORY_DICTIONARY, 0));
    }

    bool Allocate() {
        m_entries = NewEntries(m_capacity);
        return m_entries != nullptr;
    }

    // Doubles the capacity, moving the entries in slot order.
    bool Grow() {
        if (m_capacity >= 0x80000000u)
            return false;
        const unsigned capacity = m_capacity * 2;
        Entry* entries = NewEntries(capacity);
        if (!entries)
            return false;
        const unsigned mask = capacity - 1;
        for (unsigned slot = 0; slot < m_capacity; ++slot) {
            if (!m_entries[slot].def)
                continue;
            unsigned index = Home(m_entries[slot].mixed) & mask;
            while (entries[index].def)
                index = (index + 1) & mask;
            entries[index] = m_entries[slot];
        }
        MemFree(m_entries);
        m_entries = entries;
        m_capacity = capacity;
        return true;
    }

    Entry* m_entries = nullptr;
    unsigned m_capacity = FIRST_CAPACITY;
    unsigned m_count = 0;
};

using CContentTypeNameTable = TContentNameTable<true>;
using CContentGlobalNameTable = TContentNameTable<false>;

}  // namespace Content
