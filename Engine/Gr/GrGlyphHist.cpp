// The coverage histogram.

#include "Engine/Gr/GrGlyphHist.h"

#include "Core/Common/Assert.h"

#include <cstring>

bool FntHist::Build(const FntRangeData& range) {
    memset(m_counts, 0, sizeof(m_counts));
    FntRle rle;
    for (uint32_t offset = 0; offset < range.bytes;) {
        if (!rle.Init(range.data + offset, range.data + range.bytes))
            return false;
        uint8_t value;
        uint32_t count;
        while (rle.ReadSpan(&value, &count))
            m_counts[value] += count;
        // ReadSpan also stops at the normal end of a record, so Failed() has to tell the two apart
        // before End() is used as the next start.
        if (rle.Failed())
            return false;
        offset = uint32_t(rle.End() - range.data);
    }
    return true;
}

uint8_t FntHist::Percentile(uint8_t first, uint8_t last, uint32_t percent) const {
    ASSERT(first <= last);
    if (first > last)
        return first;
    uint64_t total = 0;
    // v is wider than last because a uint8_t would wrap at 255 and never leave the loop.
    for (uint32_t v = first; v <= last; ++v)
        total += m_counts[v];
    if (!total)
        return first;
    // Small totals multiply first to keep precision: 29 percent of 10 is 2, while dividing first
    // would give 0.
    uint64_t target = total < 42949672 ? percent * total / 100 : (total / 100) * percent;
    for (uint32_t v = first; v <= last; ++v) {
        if (m_counts[v] > target)
            return uint8_t(v);
        target -= m_counts[v];
    }
    return last;
}

uint8_t FntHist::Peak(uint8_t first, uint8_t last) const {
    ASSERT(first <= last);
    uint8_t peak = first;
    for (uint32_t v = first; v <= last; ++v) {
        if (m_counts[v] > m_counts[peak])
            peak = uint8_t(v);
    }
    return peak;
}
