/*
 * Turns an outline in space into triangle indices by ear clipping. The points are first flattened
 * into two dimensions with a counter-clockwise outline, so a positive turn always means a convex
 * corner. Corners are then cut from a ring of point indices until three remain, and those form the
 * last triangle; five points give three triangles, nine indices.
 */
#include "Engine/Map/Light/LightPolygon.h"

#include <cmath>
#include <cstddef>

namespace {

// The polygon's points in the plane across its largest normal axis, turned
// so that the outline runs counter-clockwise.
std::vector<Vec2> LightPolygonFlatten(const Vec3* points, uint32_t count) {
    Vec3 normal = {};
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[(i + 1) % count];
        // Sums to a normal along the outline's winding, twice the area long: a counter-clockwise
        // unit square in x and y gives z = 2.
        normal = normal + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::vector<Vec2> flat(count);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        if (az >= ax && az >= ay)
            flat[i] = {p.x, normal.z >= 0.0f ? p.y : -p.y};
        else if (ax >= ay)
            flat[i] = {p.y, normal.x >= 0.0f ? p.z : -p.z};
        else
            flat[i] = {p.z, normal.y >= 0.0f ? p.x : -p.x};
    }
    return flat;
}

// Twice the signed area of a, b, c, positive when they turn left; computed in double so thin
// corners keep their sign.
double LightPolygonTurn(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Whether p lies inside or on the triangle a, b, c (counter-clockwise).
bool LightPolygonCovers(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p) {
    return LightPolygonTurn(a, b, p) >= 0.0 && LightPolygonTurn(b, c, p) >= 0.0 && LightPolygonTurn(c, a, p) >= 0.0;
}

}  // namespace

bool MapPolygonTriangulate(const Vec3* points, uint32_t count, std::vector<uint16_t>* out) {
    out->clear();
    if (count < 3 || count > 0xFFFF)
        return false;
    const std::vector<Vec2> flat = LightPolygonFlatten(points, count);
    std::vector<uint16_t> ring(count);
    for (uint32_t i = 0; i < count; ++i)
        ring[i] = uint16_t(i);
    size_t at = 0;
    size_t misses = 0;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        // A full round without an ear ends the search, since the ring no longer changes.
        if (misses > n) {
            out->clear();
            return false;
        }
        const uint16_t a = ring[(at + n - 1) % n], b = ring[at], c = ring[(at + 1) % n];
        bool ear = LightPolygonTurn(flat[a], flat[b], flat[c]) > 1e-9;
        for (size_t k = 0; ear && k < n; ++k) {
            const uint16_t other = ring[k];
            // Points on the triangle's border block the ear too.
            ear = other == a || other == b || other == c || !LightPolygonCovers(flat[a], flat[b], flat[c], flat[other]);
        }
        if (!ear) {
            ++misses;
            at = (at + 1) % n;
            continue;
        }
        out->insert(out->end(), {a, b, c});
        ring.erase(ring.begin() + std::ptrdiff_t(at));
        // Cutting the ring's last entry leaves the position past the end, so it wraps to 0.
        at %= ring.size();
        misses = 0;
    }
    if (!(LightPolygonTurn(flat[ring[0]], flat[ring[1]], flat[ring[2]]) > 1e-9)) {
        out->clear();
        return false;
    }
    out->insert(out->end(), {ring[0], ring[1], ring[2]});
    return true;
}
