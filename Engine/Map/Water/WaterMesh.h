#pragma once
// The water mesh, built once per model: the 64 x 64 inner grid that the
// jobs move every frame, the outer ring of 252 vertices around it, and the
// index list of the grid's quads and the four skirts joining it to the ring.

#include "Engine/Map/Water/WaterWorks.h"

#include <cstdint>

namespace NWater {

// WATER_VERTICES vertices at rest: the grid around (0, 0), the ring, normals
// (0, 0, -1), colour 0.
void WaterMeshBuildVertices(WaterVertex* vertices, const WaterVertex* term);
// WATER_INDICES 16-bit indices.
void WaterMeshBuildIndices(uint16_t* indices, const uint16_t* term);

}  // namespace NWater
