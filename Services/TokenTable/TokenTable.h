#pragma once
// A fixed set of strings mapped to values and back, compared without case.
// Strings are borrowed from the caller's table and must outlive it.

#include "Core/Platform/Common/Mem.h"

#include <cstdint>

template <class C>
struct TTokenPair {
    const C* str;
    int value;
};

template <class C>
class TTokenTable {
public:
    // The hash slots live in arena; the value slots always in "Default".
    // Every string must be non-empty; an empty table or an empty string
    // leaves the table empty.
    TTokenTable(unsigned count, const TTokenPair<C>* pairs, unsigned arena);
    TTokenTable(unsigned count, const TTokenPair<C>* pairs);
    ~TTokenTable();
    TTokenTable(const TTokenTable&) = delete;
    TTokenTable& operator=(const TTokenTable&) = delete;

    // The value of the string equal to text; false with -1 when absent.
    bool Find(const C* text, int* value) const;
    // A string that starts *text (the earliest inserted of those sharing
    // the probe sequence, not necessarily the longest): advances *text past
    // it. False with -1 when there is none.
    bool ParseToken(const C** text, int* value) const;
    // The string stored for value; false with null when absent.
    bool FindString(int value, const C** str) const;

    unsigned SlotCount() const { return m_mask ? m_mask + 1 : 0; }
    unsigned HashLength() const { return m_hashLength; }

private:
    struct HashSlot {
        const C* str;
        int value;
        uint32_t hash;
        unsigned length;
    };
    struct ValueSlot {
        const C* str;
        int value;
    };

    void Build(unsigned count, const TTokenPair<C>* pairs, unsigned arena);
    // The first slot, in probe order from the hash of text, whose string
    // equals text (whole) or the start of text; null when there is none.
    const HashSlot* Probe(const C* text, bool whole) const;

    HashSlot* m_hashSlots = nullptr;
    ValueSlot* m_valueSlots = nullptr;
    unsigned m_mask = 0;
    unsigned m_hashLength = 0;
};

extern template class TTokenTable<char>;
extern template class TTokenTable<char16_t>;
