#pragma once
// Triangles of a flat polygon in space (a portal light's outline).

#include "Core/Basics/Math.h"

#include <cstdint>
#include <vector>

// Appends three 16-bit indices per triangle of the polygon of count points
// (at most 65,535), in the plane it mostly lies in; false, with out
// emptied, when it has fewer than three points or no ear can be cut (a
// self-crossing or degenerate outline).
bool MapPolygonTriangulate(const Vec3* points, uint32_t count, std::vector<uint16_t>* out);
