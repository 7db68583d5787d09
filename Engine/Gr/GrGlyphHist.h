#pragma once
// The coverage histogram of a range with its percentile and peak queries.

#include "Engine/Gr/GrGlyph.h"

class FntHist {
public:
    // Counts the pixels of every record in order; false (counts of the
    // records before the bad one kept) for a malformed record.
    bool Build(const FntRangeData& range);
    // The value below which percent of the counts of first..last lie.
    uint8_t Percentile(uint8_t first, uint8_t last, uint32_t percent) const;
    // The value of first..last with the largest count, the first of equals.
    uint8_t Peak(uint8_t first, uint8_t last) const;
    uint32_t Count(uint8_t value) const { return m_counts[value]; }

private:
    uint32_t m_counts[256] = {};
};
