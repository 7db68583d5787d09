#pragma once
// Planar polygon tests on float outlines: winding numbers in 2D and for
// planar polygons in 3D, the test that a vertex keeps an outline simple, and
// the crossing operations with which an outline is clipped against an
// axis-aligned rectangle. Outlines are closed implicitly: the last point
// joins the first.

#include "Engine/Services/Polygon/AreaRect.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

// The rectangle's edges in the order the crossing records keep them: left
// (x = x0, y0 to y1), far (y = y1, x0 to x1), right (x = x1, y1 to y0), near
// (y = y0, x1 to x0).
enum : uint32_t {
    POLYGON_EDGE_LEFT,
    POLYGON_EDGE_FAR,
    POLYGON_EDGE_RIGHT,
    POLYGON_EDGE_NEAR,
    POLYGON_EDGES,
};

struct PolygonSegment {
    Vec2 p0, p1;
};

struct PolygonCrossing {
    Vec2 point;
    uint32_t found;
};

// The winding number of the point (0 outside). Each edge's cross product is
// truncated toward zero to an integer, so points within a unit-scale band of
// an edge count as on its line and cross nothing.
int32_t PolygonPointInside2D(const Vec2& point, const Vec2* outline, uint32_t count);
// The same from the cross products' own signs, without the band.
int32_t PolygonPointInside2DNoBand(const Vec2& point, const Vec2* outline, uint32_t count);
// The winding number in the plane of the first three points, tested in the
// two components other than the largest of that plane's normal (y before x
// on a tie); 0 for fewer than three points.
int32_t PolygonPointInside3D(const Vec3& point, const Vec3* outline, uint32_t count);

// Half the sum of x_j y_(j+1) - x_(j+1) y_j over consecutive points, the
// last joining the first: positive for outlines counter-clockwise in x, y.
float PolygonSignedArea(const Vec3* points, uint32_t count);
// Ear clipping of a simple outline in x, y: appends three point indices per
// triangle, each triangle counter-clockwise in x, y. False, with nothing
// appended, for fewer than three points or when no ear is found within the
// retry budget of twice the remaining points.
bool PolygonTriangulate(const Vec3* points, uint32_t count, TFArray<uint32_t>* triangles);

// Whether the two edges at the vertex cross no other edge of the outline
// (touching end points count as crossing). False, after an assertion, for an
// index past the outline.
bool PolygonIsVertexSimple(uint32_t count, const Vec2* outline, uint32_t index);

// The rectangle's edge (POLYGON_EDGE_*) as a segment in its record order.
PolygonSegment PolygonRectEdge(const AreaRect& rect, uint32_t edge);
// On a crossing of the segment with the edge: writes the point, counts it
// and answers true (the caller stores the answer as the found flag).
bool PolygonCrossEdge(PolygonCrossing* crossing, uint32_t* crossingCount, const PolygonSegment& segment,
                      const PolygonSegment& edge);
// The segment crossed with each of the rectangle's edges; the number found.
uint32_t PolygonCrossRect(PolygonCrossing (&crossings)[POLYGON_EDGES], const PolygonSegment& segment,
                          const AreaRect& rect);
// Appends the two found crossings of the segment in the order it meets them;
// asserts that exactly two were found.
void PolygonAddCrossings(const PolygonCrossing (&crossings)[POLYGON_EDGES], const PolygonSegment& segment,
                         TFArray<Vec2>* outVerts);
// Appends the first found crossing in edge order; asserts that one was.
void PolygonAddFirstCrossing(const PolygonCrossing (&crossings)[POLYGON_EDGES], TFArray<Vec2>* outVerts);

// The outline clipped to the half-open rectangle (x0 <= x < x1, y0 <= y < y1)
// into outVerts (emptied first): inside starts of edges and their crossings
// with the rectangle, then the rectangle's corners inside the outline (by
// the winding test without its band, which would drop a corner near a short
// edge and with it up to half the rectangle) where they keep the result
// simple. Exact for convex outlines; a concave outline that leaves and
// re-enters yields one outline joined along its crossings.
void PolygonClipToRect(const Vec2* outline, uint32_t count, const AreaRect& rect, TFArray<Vec2>* outVerts);
