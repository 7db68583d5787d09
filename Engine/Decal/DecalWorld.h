#pragma once
// What the decals ask of the world they lie on (the map's decal module):
// the triangles to cut a decal from, the scene its models go into, and
// whether a decal refused earlier is to be built now. The meaning of the
// answers and of a decal's world data belongs to the world.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>
#include <vector>

class CIGrScene;

class IDecalWorld {
public:
    virtual ~IDecalWorld() = default;
    // Appends the triangles (3 points each) near the decal whose frame
    // (axes scaled by the half extents, centre as translation) is given.
    // Non-zero when the decal may be built, 0 when it is refused for now.
    virtual uint32_t GatherTriangles(const Vec3& centre, float radius, const Transform& frame,
                                     const uint64_t* worldData, uint32_t worldDataCount, uint32_t decalFlags,
                                     std::vector<Vec3>* triangles) = 0;
    virtual CIGrScene* GetScene() = 0;
    // Non-zero when a decal refused earlier is to be built again.
    virtual uint32_t ShouldRebuild(const uint64_t* worldData, uint32_t worldDataCount) = 0;
};
