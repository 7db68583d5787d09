// The glyph table.

#include "Engine/Gr/GrGlyphHash.h"

#include "Core/Common/Assert.h"

#include <cstring>

// Count 5 gives size 8 and mask 7; 0 and 1 give a single slot. Call it before the first Add, which
// allocates mask + 1 home slots: entries already placed would not be found under another mask.
void FntHash::SetSize(uint32_t count) {
    uint32_t size = 1;
    while (size < count && size < 0x80000000u)
        size <<= 1;
    m_mask = size - 1;
}

void FntHash::Add(uint16_t code, const FntGlyph& entry) {
    ASSERT(code);
    if (!code)
        return;
    if (!m_entries.Count()) {
        m_entries.SetCount(m_mask + 1);
        memset(m_entries.Ptr(), 0, sizeof(FntGlyph) * m_entries.Count());
    }
    const uint32_t slot = code & m_mask;
    // The old head moves to the end with its own next, and the new entry takes the home slot and
    // links to it. With mask 15, adding 3 and then 19 leaves 19 in slot 3 and 3 at index 16. Index
    // 0 is a home slot, so next 0 can end a chain.
    if (m_entries[slot].code) {
        const FntGlyph moved = m_entries[slot];
        m_entries[slot].next = m_entries.Add(moved);
    }
    FntGlyph& home = m_entries[slot];
    home.offset = entry.offset;
    home.profile = entry.profile;
    home.rangeIndex = entry.rangeIndex;
    home.code = code;
}

const FntGlyph* FntHash::Find(uint16_t code) const {
    if (!code || !m_entries.Count())
        return nullptr;
    for (uint32_t index = code & m_mask;;) {
        const FntGlyph& entry = m_entries[index];
        if (entry.code == code)
            return &entry;
        if (!entry.next)
            return nullptr;
        index = entry.next;
    }
}

const FntGlyph* FntHash::Next(const FntGlyph* entry, uint16_t* code) const {
    const FntGlyph* end = m_entries.end();
    for (const FntGlyph* it = entry ? entry + 1 : m_entries.begin(); it < end; ++it) {
        if (it->code) {
            *code = it->code;
            return it;
        }
    }
    return nullptr;
}
