// The world-map layout's computed accessors: a region's rectangle from its
// corner and size, a map's continent rectangle as 64-bit integers, and the
// load check that reports continent rectangles below 0.

#include "Game/Content/ContentMapLayout.h"

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentPool.h"

#include "Core/Platform/Common/Log.h"

#include <cstdint>
#include <limits>

namespace Content {

namespace {

enum : uint32_t { CONTENT_TYPE_MAP_LAYOUT = 21 };

int32_t MapLayoutSaturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A value below 0 (or not a number) reads as 0; one beyond the 64-bit range
// as its largest value.
int64_t MapLayoutRectValue(float value) {
    // Written as a negation so that NaN, for which every ordered comparison is false, is caught
    // here and never reaches the cast.
    if (!(value > 0.0f))
        return 0;
    // As a float the constant rounds up to 2^63, the first value an int64_t cannot hold. Equality
    // must therefore be caught too, since casting such a float is undefined.
    if (value >= 9223372036854775807.0f)
        return std::numeric_limits<int64_t>::max();
    // The cast drops the fraction: 12.75 gives 12.
    return int64_t(value);
}

bool MapLayoutRectIsValid(const ContentFloat4& rect) {
    for (float value : rect.v) {
        // Also false for NaN. Zero passes, and so does a value too large for 64 bits, which is not
        // reported.
        if (!(value >= 0.0f))
            return false;
    }
    return true;
}

void MapLayoutCheckFloor(const IContentDef& layout, const CMapLayoutContinentFloor& floor) {
    for (uint32_t r = 0; r < floor.m_Region.m_count; ++r) {
        const auto* region = static_cast<const CMapLayoutRegion*>(floor.m_Region.m_data[r]);
        // The null test sits in the loop condition, so an empty region slot ends the inner loop
        // before its first step.
        for (uint32_t m = 0; region && m < region->m_Map.m_count; ++m) {
            const auto* map = static_cast<const CMapLayoutMap*>(region->m_Map.m_data[m]);
            // The rectangle is tested as a whole, so two negative values in one map give one line.
            if (map && !MapLayoutRectIsValid(map->m_ContinentRectColor))
                LogMsg(LOG_SEVERITY_ERROR,
                       u"Content: Map layout '%s' floor %d: continent rectangle below 0 reads as 0",
                       layout.GetFullName().m_str, floor.m_Floor);
        }
    }
}

}  // namespace

ContentInt4 CMapLayoutRegion::GetRegionRect() const {
    const int32_t left = m_CoordCorner.v[0];
    const int32_t top = m_CoordCorner.v[1];
    // The sums are made in 64 bits, where two 32-bit values cannot overflow, and are clamped
    // afterwards. A corner of 10 and a size of 100 give 110.
    return {{left, top, MapLayoutSaturate(int64_t(left) + m_DimsRegion.v[0]),
             MapLayoutSaturate(int64_t(top) + m_DimsRegion.v[1])}};
}

// A caller that needs two rectangles at once must copy the first before asking for the second.
const int64_t* CMapLayoutMap::GetContinentRectColor() const {
    // One array per thread; the next call overwrites it.
    thread_local int64_t s_rect[4];
    for (unsigned i = 0; i < 4; ++i)
        s_rect[i] = MapLayoutRectValue(m_ContinentRectColor.v[i]);
    return s_rect;
}

CStrPtr CMapDetailsInstanceEntryCreature::GetCreature() const {
    return CStrPtr::Make(u"");
}

void ContentMapLayoutCheck(const CPool& pool) {
    uint32_t slot = 0;
    // The slot carries the position from one call to the next, so it must start at 0 and stay
    // untouched in the loop.
    while (const IContentDef* def = pool.GetNext(CONTENT_TYPE_MAP_LAYOUT, &slot)) {
        const auto* layout = static_cast<const CMapLayoutDef*>(def);
        for (uint32_t c = 0; c < layout->m_Continent.m_count; ++c) {
            const auto* continent = static_cast<const CMapLayoutContinent*>(layout->m_Continent.m_data[c]);
            for (uint32_t f = 0; continent && f < continent->m_Floor.m_count; ++f) {
                if (const auto* floor = static_cast<const CMapLayoutContinentFloor*>(continent->m_Floor.m_data[f]))
                    MapLayoutCheckFloor(*def, *floor);
            }
        }
    }
}

}  // namespace Content
