#pragma once
// What markers ask of the map layout: the world position of a continent
// position on the current map, and the floor at a world position. Until
// the map layout's queries are in, every position is its own world
// position and lies on floor 0.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace MarkerClient {

Vec3 MkrCliContinentToMap(const Vec3& continentPosition);
int32_t MkrCliFloorAt(const Vec3& worldPosition);

}  // namespace MarkerClient
