#pragma once
// Level colours: how hard a foe or a level-restricted thing is, as a
// category from 0 (far below the player) through 6 (the same level) to
// 12 (far above), and the colour the interface shows each in.

#include <cstdint>

enum : uint32_t {
    CONFIDENCE_LEVELS = 13,
    CONFIDENCE_EVEN = 6,
};

// The opaque ARGB colour of the category; a category past 12 is asserted
// and answers the colour of an even match.
uint32_t ConfidenceGetColor(uint32_t confidence);
// The category of the other level against one's own (differences past
// ten either way count as ten).
uint32_t ConfidenceFromLevels(int32_t ownLevel, int32_t otherLevel);
