#include "Engine/Gr/GrModelMath.h"

#include <algorithm>
#include <cmath>

float GrModelPlaneDistance(const Plane& plane, const Vec3& point) {
    return plane.normal.x * point.x + plane.normal.y * point.y + plane.normal.z * point.z + plane.d;
}

GrVectorBox GrModelBoxFromMinMax(const Vec3& min, const Vec3& max) {
    const Vec3 half = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    return {{min.x + half.x, min.y + half.y, min.z + half.z, 1.0f}, {half.x, half.y, half.z, 0.0f}};
}

GrVectorBox GrModelTransformBox(const Transform& m, const GrVectorBox& box) {
    const Vec3 centre = MathTransformPoint(m, {box.centre.x, box.centre.y, box.centre.z});
    float extent[3];
    for (unsigned k = 0; k < 3; ++k)
        extent[k] = std::fabs(m.m[k][0]) * box.extent.x + std::fabs(m.m[k][1]) * box.extent.y +
                    std::fabs(m.m[k][2]) * box.extent.z;
    return {{centre.x, centre.y, centre.z, 1.0f}, {extent[0], extent[1], extent[2], 0.0f}};
}

GrPackedBox GrModelUnionPackedBoxes(uint32_t count, const GrPackedBox* boxes) {
    if (!count)
        return {};
    Vec3 low = {INFINITY, INFINITY, INFINITY};
    Vec3 high = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 c = MathHalf3ToVec3(boxes[i].centre);
        const Vec3 e = MathHalf3ToVec3(boxes[i].extent);
        low = {std::min(low.x, c.x - e.x), std::min(low.y, c.y - e.y), std::min(low.z, c.z - e.z)};
        high = {std::max(high.x, c.x + e.x), std::max(high.y, c.y + e.y), std::max(high.z, c.z + e.z)};
    }
    const GrVectorBox box = GrModelBoxFromMinMax(low, high);
    return {MathVec3ToHalf3({box.centre.x, box.centre.y, box.centre.z}),
            MathVec3ToHalf3({box.extent.x, box.extent.y, box.extent.z})};
}
