// Intersection and distance queries, boxes and spheres.

#include "Core/Basics/MathQuery.h"

namespace {

// Shared by the 2D and 3D queries. Both ends are tested before the division, so the quotient stays
// between 0 and 1.
template <typename TVec>
TVec MathSegmentClosest(const TVec& p, const TVec& a, const TVec& b) {
    const TVec ab = b - a;
    // The position along the segment, still multiplied by |ab|^2. For p = (1, 7, 7), a = (0, 0, 0)
    // and b = (4, 0, 0) it is 4 against a lengthSq of 16, a quarter of the way, giving (1, 0, 0).
    const float along = MathDot(p - a, ab);
    // A segment of zero length ends here too: ab is zero, so along is 0 and the division is not
    // reached.
    if (along <= 0.0f)
        return a;
    const float lengthSq = MathLengthSq(ab);
    if (along >= lengthSq)
        return b;
    return a + ab * (along / lengthSq);
}

template <typename TVec>
float MathLineDistSq(const TVec& p, const TVec& linePoint, const TVec& direction) {
    const TVec offset = p - linePoint;
    const float directionSq = MathLengthSq(direction);
    // Written as a negated comparison so that a NaN also takes this exit.
    if (!(directionSq > 0.0f))
        return MathLengthSq(offset);
    // Subtracting the part of offset along the line leaves the perpendicular part. For offset (-9,
    // 4) and direction (3, 0) the factor is -27 / 9 = -3, which leaves (0, 4) and a squared
    // distance of 16.
    return MathLengthSq(offset - direction * (MathDot(offset, direction) / directionSq));
}

// Whether [min(a0, a1), max(a0, a1)] and [min(b0, b1), max(b0, b1)] meet.
bool MathRangesOverlap(float a0, float a1, float b0, float b1) {
    // The larger lower bound must not exceed the smaller upper one. Equality counts, so [0, 2] and
    // [2, 3] meet.
    return std::fmax(std::fmin(a0, a1), std::fmin(b0, b1)) <=
           std::fmin(std::fmax(a0, a1), std::fmax(b0, b1));
}

}  // namespace

Vec3 MathClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    return MathSegmentClosest(p, a, b);
}

float MathDistSqPointLine(const Vec2& p, const Vec2& linePoint, const Vec2& direction) {
    return MathLineDistSq(p, linePoint, direction);
}

float MathDistSqPointLine(const Vec3& p, const Vec3& linePoint, const Vec3& direction) {
    return MathLineDistSq(p, linePoint, direction);
}

float MathDistSqPointSegment2D(const Vec2& p, const Vec2& a, const Vec2& b) {
    return MathLengthSq(p - MathSegmentClosest(p, a, b));
}

bool MathRayPlane(const Vec3& origin, const Vec3& direction, const Plane& plane, float* t) {
    const float approach = MathDot(plane.normal, direction);
    // The bound applies to the raw dot product, so the lengths of the direction and the normal
    // count as well as the angle. On this exit *t keeps its old value.
    if (!(std::fabs(approach) > 0.01f))
        return false;
    *t = -(MathDot(plane.normal, origin) + plane.d) / approach;
    // The result may be negative when the plane lies behind the origin, so a caller that wants
    // forward hits must check the sign.
    return true;
}

bool MathLineSphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius,
                    float* first, float* second) {
    const float a = MathLengthSq(direction);
    ASSERT(a > 0.00001f);
    // Repeats the asserted condition so that execution continuing past the assertion still avoids
    // the division by a.
    if (!(a > 0.00001f))
        return false;
    // a t^2 + 2 b t + c = 0.
    const Vec3 offset = origin - centre;
    // Half the usual linear coefficient, which removes the factors 4 and 2 from the root formula.
    // From (0, 0, -5) along (0, 0, 1) to the unit sphere: a = 1, b = -5, c = 24, discriminant 1,
    // crossings 4 and 6.
    const float b = MathDot(direction, offset);
    const float c = MathLengthSq(offset) - radius * radius;
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return false;
    // A grazing line has discriminant 0 and gets two equal crossings. Since a is positive, the
    // minus root is the smaller one, and MathRaySphere relies on that order.
    const float root = std::sqrt(discriminant);
    *first = (-b - root) / a;
    *second = (-b + root) / a;
    return true;
}

bool MathRaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius,
                   float* t) {
    float first = 0.0f, second = 0.0f;
    // With first <= second, a negative second puts both crossings behind the origin.
    if (!MathLineSphere(origin, direction, centre, radius, &first, &second) || second < 0.0f)
        return false;
    *t = first >= 0.0f ? first : second;
    return true;
}

bool MathLineIntersect2D(const Vec2& p, const Vec2& u, const Vec2& q, const Vec2& v, float* t,
                         float* s) {
    const float cross = MathCross(u, v);
    // An exact test: lines that are merely close to parallel pass and can give very large
    // parameters.
    if (cross == 0.0f)
        return false;
    // Crossing p + t u = q + s v with v removes s, and crossing it with u removes t, which leaves
    // one division for each parameter.
    const Vec2 offset = q - p;
    *t = MathCross(offset, v) / cross;
    *s = MathCross(offset, u) / cross;
    return true;
}

bool MathSegmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    // The crossing parameters scaled by the denominator, so no division.
    const Vec2 ab = b - a;
    const Vec2 cd = d - c;
    const Vec2 ac = c - a;
    float denom = MathCross(ab, cd);
    float tScaled = MathCross(ac, cd);
    float uScaled = MathCross(ac, ab);
    if (denom == 0.0f) {
        // Both products are needed because a segment of zero length makes one of them zero by
        // itself. For the point (1, 2) against (0, 0)-(2, 2), uScaled is 0 and tScaled shows that
        // the point is off the line.
        if (tScaled != 0.0f || uScaled != 0.0f)
            return false;
        // On a common line, comparing the extents on each axis is enough. Both axes are needed:
        // two vertical segments on one line share their x and differ in y alone.
        return MathRangesOverlap(a.x, b.x, c.x, d.x) && MathRangesOverlap(a.y, b.y, c.y, d.y);
    }
    // Changing all three signs leaves the ratios alone and lets one set of comparisons serve both
    // orientations.
    if (denom < 0.0f) {
        denom = -denom;
        tScaled = -tScaled;
        uScaled = -uScaled;
    }
    return tScaled >= 0.0f && tScaled <= denom && uScaled >= 0.0f && uScaled <= denom;
}

bool MathSegmentIntersect2D(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* t,
                            float* u) {
    // The outputs are written before the range test, so a false result may still come with
    // parameters outside [0, 1]. For parallel lines they are left alone.
    if (!MathLineIntersect2D(a, b - a, c, d - c, t, u))
        return false;
    return *t >= 0.0f && *t <= 1.0f && *u >= 0.0f && *u <= 1.0f;
}

bool MathPointInTriangle(const Vec3 (&triangle)[3], const Vec3& point) {
    const Vec3 e0 = triangle[1] - triangle[0];
    const Vec3 e1 = triangle[2] - triangle[0];
    const Vec3 w = point - triangle[0];
    // Solves point - triangle[0] = u e0 + v e1 through dot products with the edges. An offset
    // normal to the plane has zero dot product with both edges, so it drops out.
    const float d00 = MathDot(e0, e0);
    const float d01 = MathDot(e0, e1);
    const float d11 = MathDot(e1, e1);
    const float d20 = MathDot(w, e0);
    const float d21 = MathDot(w, e1);
    // Equals the squared length of e0 x e1, that is, four times the squared area. Right-angled
    // legs of 0.03 give 8.1e-7 and are refused; legs of 0.04 give 2.56e-6 and pass.
    const float det = d00 * d11 - d01 * d01;
    if (!(det >= 1e-6f))
        return false;
    const float u = (d11 * d20 - d01 * d21) / det;
    const float v = (d00 * d21 - d01 * d20) / det;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

bool MathLineLineParams(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2, float* t1,
                        float* t2) {
    const Vec3 n = MathCross(d1, d2);
    // This is |d1|^2 |d2|^2 sin^2 of the angle between the lines, so short directions can fall
    // under the bound as well as nearly parallel ones.
    const float nSq = MathLengthSq(n);
    if (!(nSq >= 1e-6f))
        return false;
    const Vec3 offset = p2 - p1;
    *t1 = MathDeterminant(offset, d2, n) / nSq;
    *t2 = MathDeterminant(offset, d1, n) / nSq;
    return true;
}

Sphere MathSphereMerge(const Vec3& c1, float r1, const Vec3& c2, float r2) {
    const Vec3 offset = c2 - c1;
    const float distance = MathLength(offset);
    // These two tests also guard the division below: with equal centres the distance is 0 and one
    // radius is at least the other, so one of them returns.
    if (distance + r2 <= r1)
        return {c1, r1};
    if (distance + r1 <= r2)
        return {c2, r2};
    // The new diameter runs between the far sides of both spheres. Radii 1 and 3 at distance 6
    // give radius 5, and the centre moves 5 - 1 = 4 from c1 towards c2.
    const float radius = (distance + r1 + r2) * 0.5f;
    return {c1 + offset * ((radius - r1) / distance), radius};
}

Vec3 MathAabbCentre(const Aabb& box) {
    return (box.min + box.max) * 0.5f;
}

Vec3 MathAabbSize(const Aabb& box) {
    ASSERT(MathAabbIsValid(box));
    return box.max - box.min;
}
