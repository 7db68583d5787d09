#pragma once
// Triangle collection: a geoset appends its triangles, as positions moved by
// a transform, to a caller's collector (collision and placement builders
// gather the static triangles of models this way). Client context thread
// only.

#include "Core/Basics/MathTransform.h"

#include <cstdint>

class CIGrGeoset;

// Receives triangles as positions, three a triangle, in order.
class ITriangleCollector {
public:
    // Room for count more positions at the end, or null when the collector
    // takes no more.
    virtual Vec3* AppendPositions(uint32_t count) = 0;
    // The positions collected so far and their count.
    virtual Vec3* GetPositions(uint32_t* outCount) = 0;

protected:
    ~ITriangleCollector() = default;
};

// Appends every whole triangle of the index list with its positions moved by
// transform; nothing for a bad handle, a geoset without positions or a
// collector that refuses the room.
void GrGeosetAppendTriangles(CIGrGeoset* geoset, const Transform& transform, ITriangleCollector* collector);
