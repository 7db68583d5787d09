#pragma once
// Box ranges of the model bounds: minimum and maximum grown by vector
// boxes, which may stay empty. The boxes themselves are GrModelMath's.

#include "Engine/Gr/GrBound.h"

// A box as lane-wise minimum and maximum; empty while min > max.
struct GrModelVecRange {
    Vec3 min;
    Vec3 max;
};

// Minimum +infinity, maximum -infinity.
GrModelVecRange GrModelVecEmpty();
bool GrModelVecIsEmpty(const GrModelVecRange& range);
// Grows the range by centre +- half extent.
void GrModelVecGrow(GrModelVecRange* range, const GrVectorBox& box);
void GrModelVecGrowRange(GrModelVecRange* range, const GrModelVecRange& other);
// Centre (w = 1) and half extent (w = 0); the zero box for an empty range.
GrVectorBox GrModelVecBox(const GrModelVecRange& range);
// Vector boxes equal in x, y and z of centre and half extent.
bool GrModelVecBoxEqual(const GrVectorBox& a, const GrVectorBox& b);
