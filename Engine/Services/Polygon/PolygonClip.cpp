#include "Engine/Services/Polygon/Polygon.h"

namespace {

bool PolygonClipInside(const AreaRect& rect, const Vec2& p) {
    return rect.x0 <= p.x && p.x < rect.x1 && rect.y0 <= p.y && p.y < rect.y1;
}

float PolygonClipDistSq(const Vec2& a, const Vec2& b) {
    const Vec2 d = b - a;
    return MathDot(d, d);
}

// Of more than two found crossings (a segment through a corner meets both of
// its edges, rounding may place the two points apart) the two farthest apart
// stay found.
void PolygonClipKeepOuterPair(PolygonCrossing (&crossings)[POLYGON_EDGES]) {
    uint32_t keepA = 0, keepB = 0;
    float farthest = -1.0f;
    for (uint32_t a = 0; a < POLYGON_EDGES; ++a) {
        for (uint32_t b = a + 1; b < POLYGON_EDGES; ++b) {
            if (!crossings[a].found || !crossings[b].found)
                continue;
            const float distSq = PolygonClipDistSq(crossings[a].point, crossings[b].point);
            if (distSq > farthest) {
                farthest = distSq;
                keepA = a;
                keepB = b;
            }
        }
    }
    for (uint32_t edge = 0; edge < POLYGON_EDGES; ++edge)
        crossings[edge].found = crossings[edge].found && (edge == keepA || edge == keepB);
}

// The segment's crossings with the rectangle, at most two found.
uint32_t PolygonClipCrossRect(const AreaRect& rect, const PolygonSegment& segment,
                              PolygonCrossing (&crossings)[POLYGON_EDGES]) {
    const uint32_t count = PolygonCrossRect(crossings, segment, rect);
    if (count <= 2)
        return count;
    PolygonClipKeepOuterPair(crossings);
    return 2;
}

void PolygonClipEdge(const AreaRect& rect, const PolygonSegment& segment, TFArray<Vec2>* outVerts) {
    const bool startInside = PolygonClipInside(rect, segment.p0);
    if (startInside && PolygonClipInside(rect, segment.p1)) {
        outVerts->Add(segment.p0);
        return;
    }
    PolygonCrossing crossings[POLYGON_EDGES];
    const uint32_t count = PolygonClipCrossRect(rect, segment, crossings);
    if (startInside)
        outVerts->Add(segment.p0);
    if (count == 1)
        PolygonAddFirstCrossing(crossings, outVerts);
    else if (count == 2)
        PolygonAddCrossings(crossings, segment, outVerts);
}

// Drops each point equal to the one before it, the last compared with the
// first: a crossing at a vertex or a corner is found twice.
void PolygonClipDropRepeats(TFArray<Vec2>* outVerts) {
    unsigned kept = 0;
    for (unsigned i = 0; i < outVerts->Count(); ++i) {
        if (!kept || (*outVerts)[i] != (*outVerts)[kept - 1])
            (*outVerts)[kept++] = (*outVerts)[i];
    }
    if (kept > 1 && (*outVerts)[kept - 1] == (*outVerts)[0])
        --kept;
    outVerts->Trim(kept);
}

// Each corner of the rectangle inside the outline goes where it keeps the
// result simple (the first such place); a corner already in the result
// touches itself everywhere and stays out.
void PolygonClipAddCorners(const Vec2* outline, uint32_t count, const AreaRect& rect, TFArray<Vec2>* outVerts) {
    const Vec2 corners[POLYGON_EDGES] = {
        {rect.x0, rect.y0}, {rect.x0, rect.y1}, {rect.x1, rect.y1}, {rect.x1, rect.y0}};
    for (const Vec2& corner : corners) {
        if (!PolygonPointInside2DNoBand(corner, outline, count))
            continue;
        for (unsigned at = 0; at <= outVerts->Count(); ++at) {
            outVerts->Insert(at, corner);
            if (PolygonIsVertexSimple(outVerts->Count(), outVerts->Ptr(), at))
                break;
            outVerts->Delete(at);
        }
    }
}

}  // namespace

void PolygonClipToRect(const Vec2* outline, uint32_t count, const AreaRect& rect, TFArray<Vec2>* outVerts) {
    outVerts->Trim(0);
    if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1))
        return;
    for (uint32_t i = 0; i < count; ++i)
        PolygonClipEdge(rect, {outline[i], outline[i + 1 < count ? i + 1 : 0]}, outVerts);
    // Crossings found on a rectangle thinner than the rounding of their
    // computation can fall beside it: every result point lies in it.
    for (Vec2& p : *outVerts) {
        p.x = MathClamp(p.x, rect.x0, rect.x1);
        p.y = MathClamp(p.y, rect.y0, rect.y1);
    }
    PolygonClipDropRepeats(outVerts);
    PolygonClipAddCorners(outline, count, rect, outVerts);
}
