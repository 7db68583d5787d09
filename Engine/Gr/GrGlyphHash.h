#pragma once
// The per-range table from character code to glyph: home slots of code &
// mask at the front of the array, chained entries appended behind them.

#include "Engine/Gr/GrGlyph.h"

#include <utility>

class FntHash {
public:
    FntHash() { m_entries.SetGrowSize(4); }

    // The mask becomes the power of two at or above count, minus 1.
    void SetSize(uint32_t count);
    // entry's code is ignored; code must not be 0.
    void Add(uint16_t code, const FntGlyph& entry);
    const FntGlyph* Find(uint16_t code) const;
    // The next used entry in array order after entry (from the start for
    // null), or null.
    const FntGlyph* Next(const FntGlyph* entry, uint16_t* code) const;
    // The same for changing the entries (their profiles).
    FntGlyph* Find(uint16_t code) { return const_cast<FntGlyph*>(std::as_const(*this).Find(code)); }
    FntGlyph* Next(const FntGlyph* entry, uint16_t* code) {
        return const_cast<FntGlyph*>(std::as_const(*this).Next(entry, code));
    }
    // Frees every entry; the size stays.
    void Clear() { m_entries.Free(); }

private:
    TFArray<FntGlyph> m_entries;
    uint32_t m_mask = 2047;
};
