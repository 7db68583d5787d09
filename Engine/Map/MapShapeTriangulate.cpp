// The triangles of a polygon shape's outline, by ear clipping, with their
// running areas (spawned models pick a triangle by area).

#include "Engine/Map/MapShape.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

// A corner turns counter-clockwise by more than this cross product.
constexpr double MAP_SHAPE_EAR_TURN = 1e-10;
// A triangle whose barycentric determinant is below this contains nothing.
constexpr double MAP_SHAPE_EAR_DEGENERATE = 1e-6;

double MapShapeCross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Whether p lies strictly inside the triangle a, b, c.
bool MapShapeEarHolds(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p) {
    const double det = MapShapeCross(a, b, c);
    if (std::fabs(det) < MAP_SHAPE_EAR_DEGENERATE)
        return false;
    const double u = MapShapeCross(a, p, c) / det;
    const double v = MapShapeCross(a, b, p) / det;
    return u > 0.0 && v > 0.0 && u + v < 1.0;
}

class CMapShapeEarClipper {
public:
    CMapShapeEarClipper(const TFArray<Vec2>& points) : m_points(points), m_ring(MEM_ARENA_TEMP) {
        const unsigned count = points.Count();
        m_ring.SetCount(count);
        double twiceArea = 0.0;
        for (unsigned i = 0; i < count; ++i)
            twiceArea += MapShapeCross({0.0f, 0.0f}, points[i], points[(i + 1) % count]);
        // Counter-clockwise: in order when the signed area is positive.
        for (unsigned i = 0; i < count; ++i)
            m_ring[i] = twiceArea > 0.0 ? i : count - 1 - i;
    }

    // Appends the ears; false when a full round of corners found none.
    bool Run(TFArray<MapShapeTriangle>* out, double* total) {
        unsigned at = m_ring.Count() ? m_ring.Count() - 1 : 0;
        unsigned misses = 0;
        while (m_ring.Count() >= 3) {
            const unsigned count = m_ring.Count();
            if (misses >= 2 * count)
                return false;
            const unsigned prev = m_ring[(at + count - 1) % count];
            const unsigned next = m_ring[(at + 1) % count];
            if (!IsEar(prev, m_ring[at], next)) {
                ++misses;
                at = (at + 1) % count;
                continue;
            }
            Emit(prev, m_ring[at], next, out, total);
            m_ring.Delete(at);
            misses = 0;
            if (at >= m_ring.Count())
                at = 0;
        }
        return true;
    }

private:
    bool IsEar(unsigned prev, unsigned at, unsigned next) const {
        const Vec2& a = m_points[prev];
        const Vec2& b = m_points[at];
        const Vec2& c = m_points[next];
        if (!(MapShapeCross(a, b, c) > MAP_SHAPE_EAR_TURN))
            return false;
        for (const unsigned other : m_ring) {
            if (other != prev && other != at && other != next && MapShapeEarHolds(a, b, c, m_points[other]))
                return false;
        }
        return true;
    }

    void Emit(unsigned a, unsigned b, unsigned c, TFArray<MapShapeTriangle>* out, double* total) const {
        const MapShapeTriangle triangle = {{m_points[a], m_points[b], m_points[c]}, 0.0f};
        *total += MapShapeTriangleArea(triangle.corners[0], triangle.corners[1], triangle.corners[2]);
        out->Add(triangle);
        out->Top()->areaSum = float(*total);
    }

    const TFArray<Vec2>& m_points;
    TFArray<unsigned> m_ring;
};

double MapShapeSideSq(const Vec2& a, const Vec2& b) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return dx * dx + dy * dy;
}

}  // namespace

float MapShapeTriangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    const double sa = MapShapeSideSq(b, c);
    const double sb = MapShapeSideSq(a, c);
    const double sc = MapShapeSideSq(a, b);
    const double sum = sa + sb + sc;
    // Rounding can take a degenerate triangle's square below 0.
    const double square = sum * sum - 2.0 * (sa * sa + sb * sb + sc * sc);
    return square > 0.0 ? float(std::sqrt(square) / 4.0) : 0.0f;
}

float CMapPoly::GetTriangles(TFArray<MapShapeTriangle>* out, bool* complete) const {
    CMapShapeEarClipper clipper(m_points);
    double total = 0.0;
    const bool whole = clipper.Run(out, &total);
    if (complete)
        *complete = whole;
    return float(total);
}

}  // namespace NMap
