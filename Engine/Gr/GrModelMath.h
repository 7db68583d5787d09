#pragma once
// Vector boxes of model data: built from corners, moved by palette
// matrices and merged from packed group boxes. A point moved by a 3x4
// matrix is MathTransformPoint; the 4x4 product is MathMatrixMultiply.

#include "Engine/Gr/GrBound.h"

#include "Core/Basics/MathTransform.h"

#include <cstdint>

// n . p + d.
float GrModelPlaneDistance(const Plane& plane, const Vec3& point);
// Centre (w = 1) and half extents of the box from min to max.
GrVectorBox GrModelBoxFromMinMax(const Vec3& min, const Vec3& max);
// The centre moved as a point; half extent k = sum over a of |m[k][a]| e[a].
GrVectorBox GrModelTransformBox(const Transform& m, const GrVectorBox& box);
// The box around count packed boxes (each centre +- half extent), packed
// again; all zeros for none.
GrPackedBox GrModelUnionPackedBoxes(uint32_t count, const GrPackedBox* boxes);
