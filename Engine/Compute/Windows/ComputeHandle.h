#pragma once
// Typed integer handles of the compute module's objects. A handle is
// (type << TYPE_SHIFT) | index into the type's table; index 0 is reserved,
// so 0 is never a handle and stands for failure. Entries hold the driver's
// pointers at their full size. Renderer thread only.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"

#include <cstdint>

// Table types. Memory (1) and a fifth kind (5) are numbered but have no
// table: no operation allocates them.
enum EComputeHandleType : uint32_t {
    COMPUTE_HANDLE_MEMORY = 1,
    COMPUTE_HANDLE_KERNEL = 2,
    COMPUTE_HANDLE_MODULE = 3,
    COMPUTE_HANDLE_STREAM = 4,
};

template <class TEntry>
class TComputeHandleTable {
public:
    static constexpr uint32_t TYPE_SHIFT = 16;
    static constexpr uint32_t INDEX_MASK = (1u << TYPE_SHIFT) - 1;

    explicit TComputeHandleTable(EComputeHandleType type) : m_type(type) {}

    // A handle on a zeroed entry (*entry, valid until the next Alloc): the
    // first free index from 1, else a new one at the end; 0 once every index
    // of the handle's 16 bits is taken.
    uint32_t Alloc(TEntry** entry) {
        *entry = nullptr;
        if (!m_data.Count())
            m_data.Add(Slot{});  // the reserved index 0
        unsigned index = m_firstFree;
        while (index < m_data.Count() && m_data[index].used)
            ++index;
        ASSERT(index <= INDEX_MASK);
        if (index > INDEX_MASK)
            return 0;
        if (index == m_data.Count())
            m_data.Add(Slot{});
        m_data[index] = Slot{TEntry{}, true};
        m_firstFree = index + 1;
        *entry = &m_data[index].entry;
        return (m_type << TYPE_SHIFT) | index;
    }

    // The handle's entry; null for a handle of another type, index 0 or an
    // index past the table (each asserted).
    TEntry* Lookup(uint32_t rawIndex) {
        const unsigned index = rawIndex & INDEX_MASK;
        ASSERT((rawIndex >> TYPE_SHIFT) == m_type);
        ASSERT(index > 0 && index < m_data.Count());
        return IsValid(rawIndex) ? &m_data[index].entry : nullptr;
    }

    // Zeroes the entry and frees its index; a bad handle (asserted as in
    // Lookup) changes nothing.
    void Free(uint32_t rawIndex) {
        const unsigned index = rawIndex & INDEX_MASK;
        ASSERT((rawIndex >> TYPE_SHIFT) == m_type);
        ASSERTMSG(index > 0 && index < m_data.Count(),
                  "index > 0 && (unsigned)index < m_data.Count()");
        if (!IsValid(rawIndex))
            return;
        m_data[index] = Slot{};
        if (index < m_firstFree)
            m_firstFree = index;
    }

    // Frees every handle.
    void Clear() {
        m_data.Free();
        m_firstFree = 1;
    }

private:
    // An entry belongs to a live handle from Alloc to Free, whatever it holds.
    struct Slot {
        TEntry entry;
        bool used;
    };

    bool IsValid(uint32_t rawIndex) const {
        const unsigned index = rawIndex & INDEX_MASK;
        return (rawIndex >> TYPE_SHIFT) == m_type && index > 0 && index < m_data.Count();
    }

    TFArray<Slot> m_data;
    uint32_t m_type;
    unsigned m_firstFree = 1;  // no free index lies below it
};
