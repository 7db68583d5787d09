/*
 * Turns a river's control points, widths and curve lengths into the frame, bend and bounding box
 * of one reach. RiReachShapeAt gathers the inputs and derives the counts, RiReachGeometryCompute
 * places the ends of the straight part and the bend, and RiReachBendSection evaluates a
 * cross-section between them. The box is filled last, since its bend sections are read from the
 * geometry being computed. Nothing is kept between calls.
 */
#include "Engine/Map/River/RiverGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RIVER_NORMALIZE_EPSILON = 1e-6f;

// A vector no longer than the epsilon gives the fallback, so nothing is divided by a zero length.
Vec3 RiNormalizeOr(const Vec3& v, const Vec3& fallback) {
    const float length = MathLength(v);
    return length > RIVER_NORMALIZE_EPSILON ? v / length : fallback;
}

float RiLengthXY(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void RiBoxAddSection(Aabb* box, const RiSection& section, float halfWidth) {
    for (const float sign : {-1.0f, 1.0f}) {
        const Vec3 p = section.centre + section.side * (sign * halfWidth);
        box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z)};
        box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z)};
    }
}

}  // namespace

RiFrame RiFrameFromPoints(const Vec3& start, const Vec3& end) {
    RiFrame frame;
    frame.forward = RiNormalizeOr(end - start, {0.0f, 1.0f, 0.0f});
    // side has no z, so cross-sections stay level on a sloping river. For forward (0, 1, 0) it is
    // (1, 0, 0), and up comes out as (0, 0, -1).
    frame.side = RiNormalizeOr({frame.forward.y, -frame.forward.x, 0.0f}, {1.0f, 0.0f, 0.0f});
    frame.up = RiNormalizeOr(MathCross(frame.forward, frame.side), {0.0f, 0.0f, -1.0f});
    return frame;
}

uint32_t RiCellCount(float length) {
    const float cells = std::ceil(length / RIVER_CELL_SIZE);
    // A zero, negative or NaN length fails the test and gives 1; a width of 180 gives ceil(7.5) =
    // 8.
    return cells >= 1.0f ? uint32_t(std::min(cells, 65535.0f)) : 1u;
}

RiReachShape RiReachShapeAt(const Vec3* points, uint32_t pointCount, uint32_t index, float width,
                            float curveLength, float prevCurveLength, float nextWidth) {
    RiReachShape shape;
    shape.points = points;
    shape.pointCount = pointCount;
    shape.index = index;
    shape.width = width;
    shape.curveLength = curveLength;
    shape.prevCurveLength = prevCurveLength;
    shape.nextWidth = nextWidth;
    shape.nextAcross = RiCellCount(nextWidth);
    // The bend has two legs of curveLength, so 72 gives 144 / 24 = 6 steps.
    shape.bendSteps = RiCellCount(2.0f * curveLength);
    return shape;
}

RiReachGeometry RiReachGeometryCompute(const RiReachShape& shape) {
    RiReachGeometry g;
    const uint32_t i = shape.index;
    const Vec3& p0 = shape.points[i];
    const Vec3& p1 = shape.points[i + 1];
    g.successor = i + 2 < shape.pointCount;
    g.predecessor = i > 0;
    g.frame = RiFrameFromPoints(p0, p1);
    g.nextFrame = g.successor ? RiFrameFromPoints(p1, shape.points[i + 2]) : g.frame;
    g.width = shape.width;
    g.halfWidth = 0.5f * shape.width;
    g.nextHalfWidth = g.successor ? 0.5f * shape.nextWidth : g.halfWidth;
    g.nextAcross = shape.nextAcross;
    g.corner = p1;
    const Vec3& f = g.frame.forward;
    // The previous reach's bend ends this far past p0, so the two meet without a gap.
    g.start = g.predecessor ? p0 + f * shape.prevCurveLength : p0;
    g.straightEnd = g.successor ? p1 - f * shape.curveLength : p1;
    g.bendEnd = g.successor ? p1 + g.nextFrame.forward * shape.curveLength : p1;
    if (g.successor) {
        g.bendAngle = MathAcosClamped(MathDot(f, g.nextFrame.forward));
        const float straight = RiLengthXY(g.start, g.straightEnd);
        const float bend = RiLengthXY(g.straightEnd, g.bendEnd);
        // 300 straight and 100 over the bend give 0.75; two empty parts give 1 instead of a
        // division by zero.
        g.straightFraction = straight + bend > 0.0f ? straight / (straight + bend) : 1.0f;
    }
    // An inverted box, so that the first point added sets both corners.
    g.box = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    RiBoxAddSection(&g.box, {g.start, g.frame.side, f}, g.halfWidth);
    RiBoxAddSection(&g.box, {g.straightEnd, g.frame.side, f}, g.halfWidth);
    if (g.successor) {
        const uint32_t steps = std::max(shape.bendSteps, 1u);
        for (uint32_t k = 1; k <= steps; ++k) {
            const float t = float(k) / float(steps);
            const float halfWidth = k == steps ? g.nextHalfWidth : g.halfWidth;
            RiBoxAddSection(&g.box, RiReachBendSection(g, t), halfWidth);
        }
    }
    const Vec3 grow = {RIVER_BOX_GROWTH, RIVER_BOX_GROWTH, RIVER_BOX_GROWTH};
    g.box.min = g.box.min - grow;
    g.box.max = g.box.max + grow;
    return g;
}

RiSection RiReachBendSection(const RiReachGeometry& g, float t) {
    if (!g.successor)
        return {g.straightEnd, g.frame.side, g.frame.forward};
    if (t >= 1.0f)
        return {g.bendEnd, g.nextFrame.side, g.nextFrame.forward};
    const float s = 1.0f - t;
    // With E (0, -72), the corner (0, 0) and B (72, 0), t = 0.5 gives (18, -18).
    const Vec3 centre = g.straightEnd * (s * s) + g.corner * (2.0f * s * t) + g.bendEnd * (t * t);
    const Vec3 turning = g.frame.forward * s + g.nextFrame.forward * t;
    const Vec3 tangent = (g.corner - g.straightEnd) * s + (g.bendEnd - g.corner) * t;
    // tangent is half the curve's derivative. It vanishes when the curve length is 0; the blended
    // directions then serve, and they cancel halfway through a full reversal.
    const Vec3 forward = RiNormalizeOr(tangent, RiNormalizeOr(turning, g.frame.forward));
    const Vec3 side = RiNormalizeOr({forward.y, -forward.x, 0.0f}, g.frame.side);
    return {centre, side, forward};
}
