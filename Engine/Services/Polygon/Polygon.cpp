/*
 * Computes winding numbers, tests whether a moved vertex keeps an outline simple, and crosses
 * segments with a rectangle's edges. The 2D and 3D point tests share one loop over the outline and
 * differ in the projection and in whether cross products are truncated. For clipping,
 * PolygonCrossRect fills one record per rectangle edge, and the two append functions then read
 * those records, so it has to run first for the same segment.
 */
#include "Engine/Services/Polygon/Polygon.h"

#include "Core/Basics/MathQuery.h"

#include <cmath>

namespace {

// The cross product of a->b with a->p truncated toward zero (banded), or
// its sign.
int32_t PolygonCross(const Vec2& a, const Vec2& b, const Vec2& p, bool banded) {
    // Positive when p lies left of a->b. The value is distance times edge length, so truncation
    // drops points nearer than 1 / length: 0.1 for an edge of length 10, but 2 for one of length
    // 0.5.
    const float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    return banded ? MathTruncToInt(cross) : (cross > 0) - (cross < 0);
}

// The winding number of p about the outline's points as project maps them
// into the plane.
template <class TPoint, class TProject>
int32_t PolygonWinding(const Vec2& p, const TPoint* outline, uint32_t count, TProject project, bool banded) {
    if (!count)
        return 0;
    int32_t winding = 0;
    // Starting from the last point makes the closing edge the first one tested.
    Vec2 a = project(outline[count - 1]);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2 b = project(outline[i]);
        // Upward edges own their lower end and downward edges theirs, so an outline passing
        // through a vertex level with p is counted once, not twice. Horizontal edges satisfy
        // neither branch.
        if (a.y <= p.y) {
            if (p.y < b.y && PolygonCross(a, b, p, banded) > 0)
                ++winding;
        } else if (p.y >= b.y && PolygonCross(a, b, p, banded) < 0) {
            --winding;
        }
        a = b;
    }
    return winding;
}

// The two components of a 3D point that the plane with the normal is
// tested in.
enum PolygonPlaneAxes { POLYGON_AXES_YZ, POLYGON_AXES_XZ, POLYGON_AXES_XY };

// Dropping the largest component of the normal keeps the projected outline from collapsing to a
// line. A normal of (1, 1, 0) picks x, z; a zero normal, from three collinear points, falls
// through to x, y.
PolygonPlaneAxes PolygonChooseAxes(const Vec3& normal) {
    const float nx = std::fabs(normal.x);
    const float ny = std::fabs(normal.y);
    const float nz = std::fabs(normal.z);
    if (ny < nx && nx > nz)
        return POLYGON_AXES_YZ;
    if (ny >= nx && ny > nz)
        return POLYGON_AXES_XZ;
    return POLYGON_AXES_XY;
}

Vec2 PolygonProject(const Vec3& v, PolygonPlaneAxes axes) {
    switch (axes) {
    case POLYGON_AXES_YZ:
        return {v.y, v.z};
    // The x, z pair mirrors the plane as seen from +y, so an outline counter-clockwise about +y
    // winds negatively here. The sign is therefore not comparable between planes, while zero still
    // means outside.
    case POLYGON_AXES_XZ:
        return {v.x, v.z};
    case POLYGON_AXES_XY:
        break;
    }
    return {v.x, v.y};
}

// Both directions of the vertex edge, so that rounding cannot make a
// crossing depend on which end the test starts from.
bool PolygonVertexEdgeCrosses(const Vec2& a, const Vec2& b, const Vec2& r, const Vec2& s) {
    return MathSegmentsCross(a, b, r, s) || MathSegmentsCross(b, a, r, s);
}

}  // namespace

int32_t PolygonPointInside2D(const Vec2& point, const Vec2* outline, uint32_t count) {
    return PolygonWinding(point, outline, count, [](const Vec2& v) { return v; }, true);
}

int32_t PolygonPointInside2DNoBand(const Vec2& point, const Vec2* outline, uint32_t count) {
    return PolygonWinding(point, outline, count, [](const Vec2& v) { return v; }, false);
}

int32_t PolygonPointInside3D(const Vec3& point, const Vec3* outline, uint32_t count) {
    if (count < 3)
        return 0;
    const Vec3 normal = MathCross(outline[1] - outline[0], outline[2] - outline[0]);
    const PolygonPlaneAxes axes = PolygonChooseAxes(normal);
    return PolygonWinding(PolygonProject(point, axes), outline, count,
                          [axes](const Vec3& v) { return PolygonProject(v, axes); }, true);
}

bool PolygonIsVertexSimple(uint32_t count, const Vec2* outline, uint32_t indexModified) {
    ASSERT(indexModified < count);
    if (!(indexModified < count))
        return false;
    const uint32_t cur = indexModified;
    const uint32_t prev = cur ? cur - 1 : count - 1;
    const uint32_t next = cur + 1 < count ? cur + 1 : 0;
    for (uint32_t r = 0; r < count; ++r) {
        if (r == prev || r == cur)
            continue;
        const uint32_t s = r + 1 < count ? r + 1 : 0;
        // An edge ending at prev shares that point with prev->cur, and touching counts as
        // crossing, so testing it would reject valid outlines. The same holds below for the edge
        // starting at next. Each is still tested against the other edge at the vertex.
        if (s != prev && PolygonVertexEdgeCrosses(outline[prev], outline[cur], outline[r], outline[s]))
            return false;
        if (r != next && PolygonVertexEdgeCrosses(outline[cur], outline[next], outline[r], outline[s]))
            return false;
    }
    return true;
}

// Each edge starts where the one before it ends, so the four form a closed loop around the
// rectangle.
PolygonSegment PolygonRectEdge(const AreaRect& rect, uint32_t edge) {
    switch (edge) {
    case POLYGON_EDGE_LEFT:
        return {{rect.x0, rect.y0}, {rect.x0, rect.y1}};
    case POLYGON_EDGE_FAR:
        return {{rect.x0, rect.y1}, {rect.x1, rect.y1}};
    case POLYGON_EDGE_RIGHT:
        return {{rect.x1, rect.y1}, {rect.x1, rect.y0}};
    default:
        ASSERT(edge == POLYGON_EDGE_NEAR);
        return {{rect.x1, rect.y0}, {rect.x0, rect.y0}};
    }
}

bool PolygonCrossEdge(PolygonCrossing* crossing, uint32_t* crossingCount, const PolygonSegment& segment,
                      const PolygonSegment& edge) {
    float t, u;
    if (!MathSegmentIntersect2D(segment.p0, segment.p1, edge.p0, edge.p1, &t, &u))
        return false;
    // Interpolated along the segment, not the edge. Without a crossing the point keeps its old
    // content, so readers must check found first.
    crossing->point = segment.p0 + (segment.p1 - segment.p0) * t;
    ++*crossingCount;
    return true;
}

uint32_t PolygonCrossRect(PolygonCrossing (&crossings)[POLYGON_EDGES], const PolygonSegment& segment,
                          const AreaRect& rect) {
    uint32_t count = 0;
    for (uint32_t edge = 0; edge < POLYGON_EDGES; ++edge)
        crossings[edge].found = PolygonCrossEdge(&crossings[edge], &count, segment, PolygonRectEdge(rect, edge));
    return count;
}

void PolygonAddCrossings(const PolygonCrossing (&crossings)[POLYGON_EDGES], const PolygonSegment& segment,
                         TFArray<Vec2>* outVerts) {
    const unsigned startCount = outVerts->Count();
    const bool rising = segment.p1.y > segment.p0.y;
    const uint32_t firstY = rising ? POLYGON_EDGE_NEAR : POLYGON_EDGE_FAR;
    const uint32_t secondY = rising ? POLYGON_EDGE_FAR : POLYGON_EDGE_NEAR;
    const bool rightward = segment.p1.x > segment.p0.x;
    const uint32_t firstX = rightward ? POLYGON_EDGE_LEFT : POLYGON_EDGE_RIGHT;
    const uint32_t lastX = rightward ? POLYGON_EDGE_RIGHT : POLYGON_EDGE_LEFT;
    // Entry edges come before exit edges for the segment's direction. With a rectangle from 0 to
    // 10, the segment (-2, 5) to (8, 15) goes right and up: left is met at (0, 7), then far at (3,
    // 10). Record order alone would reverse the points of a segment running the other way.
    for (const uint32_t edge : {firstX, firstY, secondY, lastX}) {
        if (crossings[edge].found)
            outVerts->Add(crossings[edge].point);
    }
    // Counted from the start value because the list may already hold points of earlier segments.
    ASSERT((outVerts->Count() - startCount) == 2);
}

void PolygonAddFirstCrossing(const PolygonCrossing (&crossings)[POLYGON_EDGES], TFArray<Vec2>* outVerts) {
    // Stops at the first hit, so one point is appended even if two records are found.
    for (const PolygonCrossing& crossing : crossings) {
        if (crossing.found) {
            outVerts->Add(crossing.point);
            return;
        }
    }
    ASSERT_ALWAYS("found");
}
