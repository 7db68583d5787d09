#pragma once
// Fixed tables of ground-cover placement: fade scale by quality, the seed
// mixing table and the offsets of 2, 3 and 4 instances in a filled cell.
// They fix what grows where, so they never change (docs/map-zones.md names
// the generator that made them).

#include <cstdint>

namespace MapZone {

inline constexpr uint32_t PLACEMENT_QUALITIES = 3;
inline constexpr uint32_t RANDOM_TABLE_COUNT = 256;
inline constexpr uint32_t FILL_PATTERN_COUNT = 25;

// An offset in world units from a cell's centre.
struct ZnFillOffset {
    float x, y;
};

extern const float QualityFadeScale[PLACEMENT_QUALITIES];
extern const uint32_t RandomTable[RANDOM_TABLE_COUNT];
extern const ZnFillOffset FillPattern2[FILL_PATTERN_COUNT][2];
extern const ZnFillOffset FillPattern3[FILL_PATTERN_COUNT][3];
extern const ZnFillOffset FillPattern4[FILL_PATTERN_COUNT][4];

}  // namespace MapZone
