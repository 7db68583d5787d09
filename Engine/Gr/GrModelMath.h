#pragma once
// Vector boxes of model data: built from corners, moved by palette
// matrices, merged from packed group boxes, and grown as ranges that may
// stay empty. A point moved by a 3x4
// matrix is MathTransformPoint; the 4x4 product is MathMatrixMultiply.

#include "Engine/Gr/GrBound.h"

#include "Core/Basics/MathTransform.h"

#include <cstdint>

// Centre (w = 1) and half extents of the box from min to max.
GrVectorBox GrModelBoxFromMinMax(const Vec3& min, const Vec3& max);
// The centre moved as a point; half extent k = sum over a of |m[k][a]| e[a].
GrVectorBox GrModelTransformBox(const Transform& m, const GrVectorBox& box);
// The box around count packed boxes (each centre +- half extent), packed
// again; all zeros for none.
GrPackedBox GrModelUnionPackedBoxes(uint32_t count, const GrPackedBox* boxes);

// A box as lane-wise minimum and maximum; empty while min > max.
struct GrModelRange {
    Vec3 min;
    Vec3 max;
};

// Minimum +infinity, maximum -infinity.
GrModelRange GrModelRangeEmpty();
bool GrModelRangeIsEmpty(const GrModelRange& range);
// Grows the range by centre +- half extent.
void GrModelRangeGrow(GrModelRange* range, const GrVectorBox& box);
void GrModelRangeGrowRange(GrModelRange* range, const GrModelRange& other);
// Centre (w = 1) and half extent (w = 0); the zero box for an empty range.
GrVectorBox GrModelRangeBox(const GrModelRange& range);
// Vector boxes equal in x, y and z of centre and half extent.
bool GrModelBoxEqual(const GrVectorBox& a, const GrVectorBox& b);
