/*
 * Builds a band of triangles from a polygon out to a circle of the given reach, white at the
 * polygon and black at the circle. Each corner gives one inner vertex and two outer ones,
 * projected from the corner and from the middle of its edge, so n corners make 3n vertices and 9n
 * indices. The circle lies around the origin, so corners must be given relative to the centre.
 */
#include "Game/WorldMapModel/WmmBoundaryMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WorldMapModel {
namespace {

constexpr float WMM_BOUNDARY_EDGE_MIN_SQUARED = 1e-12f;
// In radians, a little under six degrees.
constexpr float WMM_BOUNDARY_STRAIGHT_OUT = 0.1f;
constexpr float WMM_BOUNDARY_PI = std::numbers::pi_v<float>;

// A vector shorter than about 1e-6 becomes zero instead of being divided by its tiny length; its
// real length is still reported.
Vec3 WmmBoundaryUnit(const Vec3& v, float* length = nullptr) {
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float size = std::sqrt(lengthSquared);
    if (length)
        *length = size;
    if (lengthSquared < WMM_BOUNDARY_EDGE_MIN_SQUARED)
        return {0, 0, 0};
    return {v.x / size, v.y / size, v.z / size};
}

// Texture coordinates come from the position, so the pattern runs on across neighbouring
// triangles.
WmmBoundaryVertex WmmBoundaryVertexAt(const Vec3& p, uint8_t shade) {
    return {p.x, p.y, p.z, {shade, shade, shade, shade}, p.x / WMM_BOUNDARY_TILE, p.y / WMM_BOUNDARY_TILE};
}

Vec3 WmmBoundarySub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// True when the corners run one way round, which puts the edge normals on
// the outer side.
bool WmmBoundaryWinding(const Vec2* corners, uint32_t count) {
    // The sign of the cross product at corner 0 speaks for the whole polygon. Corners (0, 0), (1,
    // 0), (0, 1) give 0 * 0 - 1 * 1 = -1, so false.
    const Vec2& v0 = corners[0];
    const Vec2& v1 = corners[1];
    const Vec2& last = corners[count - 1];
    return (v1.y - v0.y) * (last.x - v0.x) - (last.y - v0.y) * (v1.x - v0.x) > 0;
}

}  // namespace

// The centre is the average of the corners, and the radius reaches the farthest one: a 4 by 2
// rectangle from (0, 0) gives (2, 1) and about 2.24.
void WmmBoundaryCentre(const Vec2* points, uint32_t count, Vec2* centre, float* radius) {
    *centre = {0, 0};
    *radius = 0;
    if (!count)
        return;
    for (uint32_t i = 0; i < count; ++i)
        centre->x += points[i].x, centre->y += points[i].y;
    centre->x /= float(count);
    centre->y /= float(count);
    float largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float dx = points[i].x - centre->x;
        const float dy = points[i].y - centre->y;
        largest = std::max(largest, dx * dx + dy * dy);
    }
    *radius = std::sqrt(largest);
}

// Solves the triangle of centre, origin and target by the law of sines, with h the angle at the
// origin. From (3, 0) along (0, 1) with reach 5, h is 90 degrees, beta about 36.9 and gamma 53.1,
// so along is 4 and the result (3, 4) lies on the circle.
Vec3 WmmBoundaryProject(const Vec3& origin, const Vec3& direction, float reach) {
    const Vec3 d = WmmBoundaryUnit(direction);
    float g = 0;
    const Vec3 inward = WmmBoundaryUnit({-origin.x, -origin.y, -origin.z}, &g);
    // Rounding can push the product just past 1, where acos has no value.
    const float cosine = std::clamp(inward.x * d.x + inward.y * d.y + inward.z * d.z, -1.0f, 1.0f);
    const float h = std::acos(cosine);
    // From the centre itself, or straight away from it: out along d.
    if (g * g < WMM_BOUNDARY_EDGE_MIN_SQUARED || std::fabs(WMM_BOUNDARY_PI - h) < WMM_BOUNDARY_STRAIGHT_OUT)
        return {d.x * reach, d.y * reach, d.z * reach};
    const float sinH = std::sin(h);
    // Straight through the centre: the far side of the circle.
    const float along = sinH < 1e-6f ? g + reach : [&] {
        const float beta = std::asin(std::clamp(g * sinH / reach, -1.0f, 1.0f));
        const float gamma = WMM_BOUNDARY_PI - beta - h;
        // The -1 marks a direction that meets no circle ahead, such as from outside it and heading
        // away; the result is then the centre.
        return gamma < 0 ? -1.0f : reach * std::sin(gamma) / sinH;
    }();
    if (along < 0)
        return {0, 0, 0};
    return {origin.x + d.x * along, origin.y + d.y * along, origin.z + d.z * along};
}

void WmmBoundaryMeshBuild(const Vec2* corners, uint32_t count, float reach, TFArray<WmmBoundaryVertex>* vertices,
                          TFArray<uint16_t>* indices) {
    vertices->SetCount(0);
    indices->SetCount(0);
    if (count < WMM_BOUNDARY_POINTS_MIN)
        return;
    // Inner vertices come first, at 0 to n - 1; the outer pair of corner i follows at n + 2i and n
    // + 2i + 1, which the index loop relies on.
    for (uint32_t i = 0; i < count; ++i)
        vertices->Add(WmmBoundaryVertexAt({corners[i].x, corners[i].y, 0}, 0xFF));
    const bool winding = WmmBoundaryWinding(corners, count);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 here = {corners[i].x, corners[i].y, 0};
        const Vec2& next = corners[(i + 1) % count];
        const Vec2& prev = corners[(i + count - 1) % count];
        float edgeLength = 0;
        const Vec3 alongEdge = WmmBoundaryUnit(WmmBoundarySub({next.x, next.y, 0}, here), &edgeLength);
        const Vec3 towardPrev = WmmBoundaryUnit(WmmBoundarySub({prev.x, prev.y, 0}, here));
        // Opposite to the sum of the directions to both neighbours, which points outward at a
        // convex corner.
        const Vec3 corner = {-(towardPrev.x + alongEdge.x), -(towardPrev.y + alongEdge.y), 0};
        const Vec3 normal = winding ? Vec3{-alongEdge.y, alongEdge.x, 0} : Vec3{alongEdge.y, -alongEdge.x, 0};
        const Vec3 middle = {here.x + alongEdge.x * edgeLength / 2, here.y + alongEdge.y * edgeLength / 2, 0};
        vertices->Add(WmmBoundaryVertexAt(WmmBoundaryProject(here, corner, reach), 0));
        vertices->Add(WmmBoundaryVertexAt(WmmBoundaryProject(middle, normal, reach), 0));
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t next = (i + 1) % count;
        const uint32_t outerCorner = count + 2 * i;
        const uint32_t outerMiddle = outerCorner + 1;
        const uint32_t nextCorner = count + 2 * next;
        // With 4 corners, corner 1 gives (1, 6, 7), (1, 7, 2) and (2, 7, 8); corner 3 wraps round
        // to 0 and 4. Indices are 16 bits wide, which covers up to 21845 corners.
        const uint16_t triangles[9] = {uint16_t(i),    uint16_t(outerCorner), uint16_t(outerMiddle),
                                       uint16_t(i),    uint16_t(outerMiddle), uint16_t(next),
                                       uint16_t(next), uint16_t(outerMiddle), uint16_t(nextCorner)};
        indices->Add(triangles, 9);
    }
}

}  // namespace WorldMapModel
