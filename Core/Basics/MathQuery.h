#pragma once
// Intersection and distance queries, boxes and spheres. Queries that would
// divide by a value near zero answer false instead.

#include "Core/Basics/Math.h"

// The point of segment a-b closest to p.
Vec3 MathClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);

// Squared distance from p to the infinite line through linePoint along
// direction (to linePoint itself for a zero direction).
float MathDistSqPointLine(const Vec2& p, const Vec2& linePoint, const Vec2& direction);
float MathDistSqPointLine(const Vec3& p, const Vec3& linePoint, const Vec3& direction);
// Squared distance from p to segment a-b.
float MathDistSqPointSegment2D(const Vec2& p, const Vec2& a, const Vec2& b);

// t along the ray to the plane; false when the ray runs nearly parallel to
// it (|normal . direction| <= 0.01).
bool MathRayPlane(const Vec3& origin, const Vec3& direction, const Plane& plane, float* t);

// Both t of the line's crossings with the sphere, first <= second; false
// when it misses. The direction must not be zero.
bool MathLineSphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius,
                    float* first, float* second);
// The smaller non-negative t of the ray's crossings with the sphere; false
// when it misses or the sphere lies behind. The direction must not be zero.
bool MathRaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius,
                   float* t);

// The parameters with p + t u = q + s v; false for parallel lines.
bool MathLineIntersect2D(const Vec2& p, const Vec2& u, const Vec2& q, const Vec2& v, float* t,
                         float* s);
// Whether segments a-b and c-d meet, end points included; collinear segments
// meet when they overlap.
bool MathSegmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
// The parameters t on a-b and u on c-d of the lines' crossing; true when both
// lie in [0, 1]. False for parallel segments.
bool MathSegmentIntersect2D(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* t,
                            float* u);

// Whether point, projected into the triangle's plane, lies inside or on the
// triangle; false for triangles whose Gram determinant is below 1e-6.
bool MathPointInTriangle(const Vec3 (&triangle)[3], const Vec3& point);

// The parameters t1 and t2 of the closest points p1 + t1 d1 and p2 + t2 d2 of
// two lines; false when |d1 x d2|^2 < 1e-6.
bool MathLineLineParams(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2, float* t1,
                        float* t2);

// The smallest sphere holding both.
Sphere MathSphereMerge(const Vec3& c1, float r1, const Vec3& c2, float r2);

inline bool MathAabbIsValid(const Aabb& box) {
    return box.max.x >= box.min.x && box.max.y >= box.min.y && box.max.z >= box.min.z;
}

Vec3 MathAabbCentre(const Aabb& box);
// Asserts a valid box.
Vec3 MathAabbSize(const Aabb& box);
