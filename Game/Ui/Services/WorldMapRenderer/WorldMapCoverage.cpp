/*
 * Keeps one grid of flags per zoom level and answers which other level already covers a chunk's
 * visible area. Init sizes the grids and must come first, since a level without chunks covers
 * nothing. An image item marks a chunk once it has faded in and clears the mark when it starts to
 * fade out. FindCoveringLevel then turns a chunk into a floor rectangle, clips it and tests it
 * against the other grids through AllMarked.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>

namespace WorldMap {

// The side doubles with each level: 512 gives 512, 1024, 2048 and 4096. Division drops a partial
// chunk at the far edge, so a floor 5000 wide has 9, 4, 2 and 1 columns. A repeated call clears
// all marks.
void CWorldMapCoverage::Init(uint32_t floorWidth, uint32_t floorHeight, uint32_t chunkSize) {
    for (uint32_t level = 0; level < WORLD_MAP_ZOOM_LEVELS; ++level) {
        Level& l = m_coverage[level];
        l.chunkSize = chunkSize << level;
        l.countX = l.chunkSize ? std::min<uint32_t>(floorWidth / l.chunkSize, WORLD_MAP_CHUNKS_PER_AXIS_MAX) : 0;
        l.countY = l.chunkSize ? std::min<uint32_t>(floorHeight / l.chunkSize, WORLD_MAP_CHUNKS_PER_AXIS_MAX) : 0;
        l.bits.assign(static_cast<size_t>(l.countX) * l.countY, false);
    }
}

void CWorldMapCoverage::Mark(uint32_t level, int32_t x, int32_t y, bool on) {
    ASSERTMSG(level < WORLD_MAP_ZOOM_LEVELS, "zoom < arrsize(m_coverage)");
    if (level >= WORLD_MAP_ZOOM_LEVELS) {
        return;
    }
    Level& l = m_coverage[level];
    ASSERTMSG(x >= 0 && static_cast<uint32_t>(x) < l.countX, "chunk.x < static_cast<int>(m_coverage[zoom].chunkCount.x)");
    ASSERTMSG(y >= 0 && static_cast<uint32_t>(y) < l.countY, "chunk.y < static_cast<int>(m_coverage[zoom].chunkCount.y)");
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= l.countX || static_cast<uint32_t>(y) >= l.countY) {
        return;
    }
    // Row by row: with 9 columns, chunk (2, 1) is bit 1 x 9 + 2 = 11.
    l.bits[static_cast<size_t>(y) * l.countX + static_cast<uint32_t>(x)] = on;
}

bool CWorldMapCoverage::IsMarked(uint32_t level, int32_t x, int32_t y) const {
    if (level >= WORLD_MAP_ZOOM_LEVELS) {
        return false;
    }
    const Level& l = m_coverage[level];
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= l.countX || static_cast<uint32_t>(y) >= l.countY) {
        return false;
    }
    return l.bits[static_cast<size_t>(y) * l.countX + static_cast<uint32_t>(x)];
}

bool CWorldMapCoverage::AllMarked(uint32_t level, const MathRect& rect) const {
    const Level& l = m_coverage[level];
    if (!l.chunkSize || !l.countX || !l.countY) {
        return false;  // a level without chunks covers nothing
    }
    const float size = static_cast<float>(l.chunkSize);
    // Every chunk the rectangle touches, even partly.
    const auto first = [&](float v, uint32_t count) {
        return static_cast<int64_t>(std::clamp(std::floor(v / size), 0.0f, static_cast<float>(count)));
    };
    // Rounding the end up makes the range half-open: with a side of 1024, the span 1000 to 2100
    // gives 0 to 3, so chunks 0, 1 and 2 are tested. Clamping before the conversion keeps the
    // integers within the grid.
    const auto end = [&](float v, uint32_t count) {
        return static_cast<int64_t>(std::clamp(std::ceil(v / size), 0.0f, static_cast<float>(count)));
    };
    const int64_t x0 = first(rect.x0, l.countX), x1 = end(rect.x1, l.countX);
    const int64_t y0 = first(rect.y0, l.countY), y1 = end(rect.y1, l.countY);
    if (x0 >= x1 || y0 >= y1) {
        return false;  // the area lies off the level's chunks
    }
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            if (!l.bits[static_cast<size_t>(y) * l.countX + static_cast<size_t>(x)]) {
                return false;
            }
        }
    }
    return true;
}

uint32_t CWorldMapCoverage::FindCoveringLevel(uint32_t level, int32_t x, int32_t y, const MathRect& clipRect) const {
    if (level >= WORLD_MAP_ZOOM_LEVELS) {
        return WORLD_MAP_NO_COVERING_LEVEL;
    }
    const float size = static_cast<float>(m_coverage[level].chunkSize);
    const MathRect chunk{static_cast<float>(x) * size, static_cast<float>(y) * size, static_cast<float>(x + 1) * size,
                         static_cast<float>(y + 1) * size};
    const MathRect clipped = MathRectIntersect(chunk, clipRect);
    // Written as a negated test so that a NaN edge also counts as empty.
    const bool empty = !(clipped.x0 < clipped.x1 && clipped.y0 < clipped.y1);
    // Runs 3, 2, 1, 0 without wrapping below zero, so the coarsest covering level wins.
    for (uint32_t other = WORLD_MAP_ZOOM_LEVELS; other-- > 0;) {
        if (other != level && (empty || AllMarked(other, clipped))) {
            return other;
        }
    }
    return WORLD_MAP_NO_COVERING_LEVEL;
}

}  // namespace WorldMap
