#pragma once
// The discovery mask's polygon fill: an 8-bit image in which every pixel
// whose centre lies inside a polygon (even-odd rule) becomes 255. Points
// are whole mask pixels; any value is safe (the fill clips to the image).

#include <cstdint>

namespace WorldMap {

struct WorldMapMaskPoint {
    int32_t x, y;
};

// Points of the mask beyond this many pixels off the image are moved to it
// (their rows and columns are clipped anyway).
inline constexpr int32_t WORLD_MAP_MASK_COORD_LIMIT = 1 << 20;

// rows x pitch bytes; the polygon's last point joins its first.
void WorldMapMaskFillPolygon(uint8_t* image, uint32_t width, uint32_t height, uint32_t pitch,
                             const WorldMapMaskPoint* points, uint32_t count);

}  // namespace WorldMap
