#pragma once
// The rectangles of small portraits in the shared atlas: each request is
// placed at the first free spot of a 32-pixel grid, row by row; a freed
// rectangle makes its room free again. Rectangles are inclusive pixel
// bounds {left, top, right, bottom}. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Ui/Services/Portraits/PortraitCacheEntry.h"

#include <cstdint>

namespace Ui::Portraits {

inline constexpr uint32_t PORTRAIT_ATLAS_STEP_X = 32;
inline constexpr uint32_t PORTRAIT_ATLAS_STEP_Y = 32;

class CPortraitAtlas {
public:
    // Forgets every rectangle; the atlas is width x height pixels, with
    // room reserved for one rectangle per 4,096 of them.
    void Reset(uint32_t width, uint32_t height);
    // The first free w x h spot, kept as used; false when none is free, or
    // for an empty request or one larger than the atlas.
    bool Reserve(uint32_t w, uint32_t h, PortraitRect* out);
    // Frees the used rectangle of exactly these bounds; false for none.
    bool Free(const PortraitRect& rect);
    uint32_t UsedCount() const { return m_used.Count(); }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

private:
    bool Overlaps(const PortraitRect& rect) const;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    TFArray<PortraitRect> m_used;
};

}  // namespace Ui::Portraits
