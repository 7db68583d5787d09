#pragma once
// The discovery mask of a floor: 1024 x 1024 bytes over the whole floor (row
// 0 the floor's top edge), 255 where a discovered sector lies. Sectors are
// drawn by the engine's polygon rasterizer; these functions need no device
// (the renderer makes the mask's texture). Also the conversions from map
// points that need only the floor and map records.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Engine/Services/Polygon/PolygonRasterizer.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"

#include <cstdint>

namespace WorldMap {

// Map point to continent pixels (y up) over the floor; false for an empty
// map rectangle.
bool WorldMapMapToContinent(Vec2* out, const Vec2& point, const WorldMapFloorRecord& floor, const MathRect& mapRect,
                            const MathRectU& continentRect);
// Map point to its nearest mask pixel; false for an empty map rectangle or
// a floor without size.
bool WorldMapMapToMaskPixel(PolygonRasterPoint* out, const Vec2& point, const WorldMapFloorRecord& floor,
                            const WorldMapMapRecord& map);
// Whether bit index of the words is set (false beyond them).
bool WorldMapIsBitSet(const TFArray<uint32_t>& bits, uint32_t index);

struct WorldMapMaskUpdate {
    uint32_t drawn;    // sectors drawn
    MathRect changed;  // continent rectangle of the sectors whose bit changed; x0 > x1 when none
};

// Brings the floor's mask (WORLD_MAP_MASK_SIZE squared bytes) from the
// previous bits to bits: cleared and every discovered sector drawn when
// fresh is set, when there were no previous bits or when a bit was cleared;
// else only the newly discovered sectors are added.
WorldMapMaskUpdate WorldMapMaskDraw(const WorldMapFloorRecord& floor, const TFArray<uint32_t>& bits,
                                    const TFArray<uint32_t>& previousBits, bool fresh, CPolygonRasterizer* raster,
                                    uint8_t* image);

}  // namespace WorldMap
