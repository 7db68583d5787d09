#include "Engine/Services/Polygon/Polygon.h"

#include "Core/Basics/MathQuery.h"

#include <vector>

namespace {

// The working list of the ear clipper: point indices, counter-clockwise.
std::vector<uint32_t> PolygonEarList(const Vec3* points, uint32_t count) {
    std::vector<uint32_t> list(count);
    const bool forward = PolygonSignedArea(points, count) > 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        list[i] = forward ? i : count - 1 - i;
    return list;
}

// Whether the corners at list positions a, b, c cut off an ear: a triangle
// of some extent that turns the list's way (a reflex corner would cut a
// triangle outside the outline) and holds no other remaining point.
bool PolygonIsEar(const Vec3* points, const std::vector<uint32_t>& list, size_t a, size_t b, size_t c) {
    const Vec3 triangle[3] = {points[list[a]], points[list[b]], points[list[c]]};
    const Vec3 cross = MathCross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
    if (MathLength(cross) < 1e-10f || !(cross.z > 0.0f))
        return false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i != a && i != b && i != c && MathPointInTriangle(triangle, points[list[i]]))
            return false;
    }
    return true;
}

}  // namespace

float PolygonSignedArea(const Vec3* points, uint32_t count) {
    float sum = 0.0f;
    for (uint32_t j = 0; j < count; ++j) {
        const Vec3& p = points[j];
        const Vec3& q = points[j + 1 < count ? j + 1 : 0];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum * 0.5f;
}

bool PolygonTriangulate(const Vec3* points, uint32_t count, TFArray<uint32_t>* triangles) {
    if (count < 3)
        return false;
    std::vector<uint32_t> list = PolygonEarList(points, count);
    const unsigned start = triangles->Count();
    size_t budget = 2 * size_t(count);
    size_t cursor = count - 1;
    while (list.size() > 2) {
        if (budget < 1) {
            triangles->Trim(start);
            return false;
        }
        const size_t a = cursor < list.size() ? cursor : 0;
        const size_t b = a + 1 < list.size() ? a + 1 : 0;
        const size_t c = b + 1 < list.size() ? b + 1 : 0;
        if (PolygonIsEar(points, list, a, b, c)) {
            const uint32_t triangle[3] = {list[a], list[b], list[c]};
            triangles->Add(triangle, 3);
            list.erase(list.begin() + std::ptrdiff_t(b));
            budget = 2 * list.size();
        } else {
            --budget;
        }
        cursor = b;
    }
    return true;
}
