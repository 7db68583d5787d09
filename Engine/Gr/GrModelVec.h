#pragma once
// Box arithmetic of the model bounds: min/max ranges grown by boxes,
// vector boxes made from ranges and moved by 3x4 transforms.

#include "Engine/Gr/GrBound.h"

#include "Core/Basics/MathTransform.h"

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
// The box moved by m: its centre as a point, its half extent on row k the
// sum of |m[k][a]| e[a].
GrVectorBox GrModelVecTransformBox(const GrVectorBox& box, const Transform& m);
// Vector boxes equal in x, y and z of centre and half extent.
bool GrModelVecBoxEqual(const GrVectorBox& a, const GrVectorBox& b);
