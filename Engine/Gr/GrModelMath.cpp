/*
 * Converts between boxes kept as centre plus half extent and ranges kept as minimum plus maximum,
 * and moves boxes by matrices. Merging starts from an inverted range, grows it by the corners of
 * each box and turns the result back into centre and extent. No state is kept; the caller owns the
 * range it grows.
 */
#include "Engine/Gr/GrModelMath.h"

#include <algorithm>
#include <cmath>

GrVectorBox GrModelBoxFromMinMax(const Vec3& min, const Vec3& max) {
    const Vec3 half = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    return {{min.x + half.x, min.y + half.y, min.z + half.z, 1.0f}, {half.x, half.y, half.z, 0.0f}};
}

GrVectorBox GrModelTransformBox(const Transform& m, const GrVectorBox& box) {
    const Vec3 centre = MathTransformPoint(m, {box.centre.x, box.centre.y, box.centre.z});
    // Absolute values keep the box large enough under any turn: the row (0, -1, 0) over extents
    // (4, 5, 6) gives 5, where the signed sum would give -5.
    float extent[3];
    for (unsigned k = 0; k < 3; ++k)
        extent[k] = std::fabs(m.m[k][0]) * box.extent.x + std::fabs(m.m[k][1]) * box.extent.y +
                    std::fabs(m.m[k][2]) * box.extent.z;
    return {{centre.x, centre.y, centre.z, 1.0f}, {extent[0], extent[1], extent[2], 0.0f}};
}

GrPackedBox GrModelUnionPackedBoxes(uint32_t count, const GrPackedBox* boxes) {
    // An ungrown range would give a NaN centre (infinity minus infinity) and extents of minus
    // infinity.
    if (!count)
        return {};
    GrModelRange range = GrModelRangeEmpty();
    for (uint32_t i = 0; i < count; ++i)
        GrModelRangeGrow(&range, GrPackedBoxExpand(boxes[i]));
    const GrVectorBox box = GrModelBoxFromMinMax(range.min, range.max);
    return {MathVec3ToHalf3({box.centre.x, box.centre.y, box.centre.z}),
            MathVec3ToHalf3({box.extent.x, box.extent.y, box.extent.z})};
}
GrModelRange GrModelRangeEmpty() {
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

bool GrModelRangeIsEmpty(const GrModelRange& range) {
    // Negated as a whole so that a NaN lane also counts as empty. A flat range, with min equal to
    // max, does not.
    return !(range.min.x <= range.max.x && range.min.y <= range.max.y && range.min.z <= range.max.z);
}

void GrModelRangeGrowRange(GrModelRange* range, const GrModelRange& other) {
    range->min = {std::min(range->min.x, other.min.x), std::min(range->min.y, other.min.y),
                  std::min(range->min.z, other.min.z)};
    range->max = {std::max(range->max.x, other.max.x), std::max(range->max.y, other.max.y),
                  std::max(range->max.z, other.max.z)};
}

void GrModelRangeGrow(GrModelRange* range, const GrVectorBox& box) {
    const Vec3 c = {box.centre.x, box.centre.y, box.centre.z};
    const Vec3 e = {box.extent.x, box.extent.y, box.extent.z};
    GrModelRangeGrowRange(range, {c - e, c + e});
}

GrVectorBox GrModelRangeBox(const GrModelRange& range) {
    if (GrModelRangeIsEmpty(range))
        return {{0, 0, 0, 1}, {0, 0, 0, 0}};
    return GrModelBoxFromMinMax(range.min, range.max);
}

// Exact comparison without tolerance; w is ignored, and a NaN lane makes a box unequal even to
// itself.
bool GrModelBoxEqual(const GrVectorBox& a, const GrVectorBox& b) {
    return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.centre.z == b.centre.z &&
           a.extent.x == b.extent.x && a.extent.y == b.extent.y && a.extent.z == b.extent.z;
}
