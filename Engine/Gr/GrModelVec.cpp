/*
 * Unites boxes as minimum and maximum corners: start from the empty range, grow it, then convert
 * it back to centre and extent.
 */
#include "Engine/Gr/GrModelVec.h"

#include "Engine/Gr/GrModelMath.h"

#include <algorithm>
#include <cmath>

GrModelVecRange GrModelVecEmpty() {
    // Reversed infinities, so the first box grown in replaces them and growing by an empty range
    // changes nothing.
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

bool GrModelVecIsEmpty(const GrModelVecRange& range) {
    // Negated so that a NaN bound also counts as empty; a single point does not.
    return !(range.min.x <= range.max.x && range.min.y <= range.max.y && range.min.z <= range.max.z);
}

void GrModelVecGrowRange(GrModelVecRange* range, const GrModelVecRange& other) {
    range->min = {std::min(range->min.x, other.min.x), std::min(range->min.y, other.min.y),
                  std::min(range->min.z, other.min.z)};
    range->max = {std::max(range->max.x, other.max.x), std::max(range->max.y, other.max.y),
                  std::max(range->max.z, other.max.z)};
}

void GrModelVecGrow(GrModelVecRange* range, const GrVectorBox& box) {
    const Vec3 c = {box.centre.x, box.centre.y, box.centre.z};
    const Vec3 e = {box.extent.x, box.extent.y, box.extent.z};
    GrModelVecGrowRange(range, {c - e, c + e});
}

GrVectorBox GrModelVecBox(const GrModelVecRange& range) {
    // Infinities would turn into NaN in the conversion.
    if (GrModelVecIsEmpty(range))
        return {{0, 0, 0, 1}, {0, 0, 0, 0}};
    return GrModelBoxFromMinMax(range.min, range.max);
}

bool GrModelVecBoxEqual(const GrVectorBox& a, const GrVectorBox& b) {
    // Compares exactly and ignores the w parts.
    return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.centre.z == b.centre.z &&
           a.extent.x == b.extent.x && a.extent.y == b.extent.y && a.extent.z == b.extent.z;
}
