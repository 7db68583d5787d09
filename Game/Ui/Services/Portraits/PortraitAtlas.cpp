/*
 * Places rectangles by trying grid positions in turn and testing each against the list of used
 * ones; no map of free space is kept. Reset must give the size before Reserve can succeed, since a
 * fresh atlas is 0 x 0. Free takes back the bounds that Reserve handed out.
 */
#include "Game/Ui/Services/Portraits/PortraitAtlas.h"

namespace {

constexpr unsigned PORTRAIT_ATLAS_GROW_SIZE = 16;
constexpr uint32_t PORTRAIT_ATLAS_PIXELS_PER_RECT = 4096;

bool PortraitRectsOverlap(const Ui::Portraits::PortraitRect& a, const Ui::Portraits::PortraitRect& b) {
    // The bounds are inclusive, so equal edges share a pixel and overlap: 0 to 63 meets 63 to 126
    // but not 64 to 127.
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

namespace Ui::Portraits {

void CPortraitAtlas::Reset(uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
    m_used.Free();
    m_used.SetGrowSize(PORTRAIT_ATLAS_GROW_SIZE);
    // Multiplied in 64 bits, since a 65536 x 65536 atlas would wrap to 0 in 32. A 256 x 256 atlas
    // reserves 16 elements.
    m_used.SetAlloc(unsigned(uint64_t(width) * height / PORTRAIT_ATLAS_PIXELS_PER_RECT), 0);
}

bool CPortraitAtlas::Overlaps(const PortraitRect& rect) const {
    for (const PortraitRect& used : m_used)
        if (PortraitRectsOverlap(rect, used))
            return true;
    return false;
}

bool CPortraitAtlas::Reserve(uint32_t w, uint32_t h, PortraitRect* out) {
    // Keeps empty requests out of the "- 1" below, which would wrap at position 0. On failure *out
    // is left as it was.
    if (w == 0 || h == 0 || w > m_width || h > m_height)
        return false;
    for (uint32_t y = 0; y + h <= m_height; y += PORTRAIT_ATLAS_STEP_Y) {
        for (uint32_t x = 0; x + w <= m_width; x += PORTRAIT_ATLAS_STEP_X) {
            const PortraitRect candidate = {float(x), float(y), float(x + w - 1), float(y + h - 1)};
            if (Overlaps(candidate))
                continue;
            m_used.Add(candidate);
            *out = candidate;
            return true;
        }
    }
    return false;
}

bool CPortraitAtlas::Free(const PortraitRect& rect) {
    for (unsigned i = 0; i < m_used.Count(); ++i) {
        const PortraitRect& used = m_used[i];
        if (used.x0 == rect.x0 && used.y0 == rect.y0 && used.x1 == rect.x1 && used.y1 == rect.y1) {
            // The order of the list has no meaning, as Overlaps looks through all of it; the loop
            // ends here, so the moved element is not skipped.
            m_used.DeleteUnordered(i);
            return true;
        }
    }
    return false;
}

}  // namespace Ui::Portraits
