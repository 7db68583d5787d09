#pragma once
// Where the water's grid lies: its origin ahead of the camera on the 96-unit
// lattice, its offsets into the wave tile, the depth attenuation read from
// the terrain under it, and the surface query over it.

#include "Core/Basics/MathRect.h"
#include "Engine/Map/Water/WaterWorks.h"

class ITerrain;

namespace NWater {

// The attenuation's cache key and the grid rectangle of its last update.
struct WaterGridCache {
    float lastDepthScale = 0.0f;
    int32_t lastCellX = 0x7FFFFFFF;
    int32_t lastCellY = 0x7FFFFFFF;
    MathRect rect = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Sets params' origin (3072 units ahead of the camera along the view's
// ground direction, on the lattice) and its tile offsets. False, after the
// assertion, when an offset would be negative.
bool WaterGridPlace(WaterJobParams* params);

// When the grid moved by a cell against the map rectangle or the depth
// scale changed: stores the grid rectangle and refills the attenuation
// from the terrain's depths (sample / depth scale, raw when the scale is 0)
// where the terrain lies under the grid; where it does not the old values
// stay. No terrain: only the rectangle and the key change.
void WaterGridUpdateAttenuation(WaterGridCache* cache, const WaterJobParams& params, const MathRect& mapRect,
                                ITerrain* terrain);

// The water surface at x, y: position and (unit) upward normal; flat water
// at height 0 outside the grid.
void WaterSurfaceAt(const WaterJobParams& params, const MathRect& grid, float x, float y, Vec3* position,
                    Vec3* normal);

}  // namespace NWater
