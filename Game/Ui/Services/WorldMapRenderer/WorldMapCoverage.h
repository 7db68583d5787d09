#pragma once
// The coverage grid of the four detail levels: which chunks of each level
// are fully shown, so that a level fades out only where another covers it.
// Chunk (x, y) of level L spans 512 x 2^L floor pixels from the floor's
// bottom-left corner.

#include "Core/Basics/MathRect.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include <cstdint>
#include <vector>

namespace WorldMap {

inline constexpr uint32_t WORLD_MAP_NO_COVERING_LEVEL = WORLD_MAP_ZOOM_LEVELS;

class CWorldMapCoverage {
public:
    void Init(uint32_t floorWidth, uint32_t floorHeight, uint32_t chunkSize);
    // Out-of-range levels and chunks assert and change nothing.
    void Mark(uint32_t level, int32_t x, int32_t y, bool on);
    bool IsMarked(uint32_t level, int32_t x, int32_t y) const;
    // The other level (3 down to 0) whose chunks under the chunk's
    // rectangle clipped to clipRect are all marked (an empty clipped
    // rectangle counts as covered); WORLD_MAP_NO_COVERING_LEVEL for none.
    uint32_t FindCoveringLevel(uint32_t level, int32_t x, int32_t y, const MathRect& clipRect) const;

private:
    struct Level {
        uint32_t chunkSize = 0;
        uint32_t countX = 0;
        uint32_t countY = 0;
        std::vector<bool> bits;  // y x countX + x
    };
    bool AllMarked(uint32_t level, const MathRect& rect) const;

    Level m_coverage[WORLD_MAP_ZOOM_LEVELS];
};

}  // namespace WorldMap
